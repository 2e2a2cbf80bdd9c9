#pragma once

#include <QString>
#include <QWidget>

#include <utility>

class QTabWidget;

namespace bunkhold::ui {

// The administrator's settings page: the hostel record and currency, user accounts, application
// settings and maintenance, backup and restore. Other roles see only "⛔ Access Restricted".
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    SettingsPage(QWidget* parent, const QString& username = {});

    // Adds one scrollable tab and returns (outer frame, inner frame); the tab's sections go into the inner.
    std::pair<QWidget*, QWidget*> create_scrollable_tab(const QString& tab_title);

    QTabWidget* notebook() const { return notebook_; }

private:
    QString username_;
    QTabWidget* notebook_ = nullptr;
};

}  // namespace bunkhold::ui
