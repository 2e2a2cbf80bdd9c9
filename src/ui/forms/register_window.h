#pragma once

#include <QWidget>

#include <functional>

namespace bunkhold::ui {

// First-administrator registration.
class RegisterWindow : public QWidget {
    Q_OBJECT
public:
    RegisterWindow(QWidget* parent, std::function<void()> on_success);

private:
    std::function<void()> on_success_;
};

}  // namespace bunkhold::ui
