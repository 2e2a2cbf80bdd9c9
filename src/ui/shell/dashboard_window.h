#pragma once

#include <QString>
#include <QWidget>

namespace bunkhold::ui {

// The main window shown after a login.
class DashboardWindow : public QWidget {
    Q_OBJECT
public:
    DashboardWindow(QWidget* parent, const QString& username);

private:
    QString username_;
};

}  // namespace bunkhold::ui
