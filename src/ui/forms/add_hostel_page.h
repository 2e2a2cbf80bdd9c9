#pragma once

#include <QWidget>

#include <functional>

namespace bunkhold::ui {

// Hostel registration.
class AddHostelPage : public QWidget {
    Q_OBJECT
public:
    AddHostelPage(QWidget* parent, std::function<void()> on_success);

private:
    std::function<void()> on_success_;
};

}  // namespace bunkhold::ui
