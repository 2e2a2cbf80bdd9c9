#pragma once

#include <QString>
#include <QWidget>

#include <utility>

#include "ui/widgets/navigator.h"

class QTabWidget;

namespace bunkhold::ui {

// The administrator's settings page: the hostel record and currency, user accounts, application
// settings and maintenance, backup and restore. Other roles see only "⛔ Access Restricted".
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    // The maintenance tabs ask the navigator for the first screen once the database was replaced or wiped.
    SettingsPage(QWidget* parent, const QString& username = {}, Navigator* navigator = nullptr);

    // Adds one scrollable tab and returns (outer frame, inner frame); the tab's sections go into the inner.
    std::pair<QWidget*, QWidget*> create_scrollable_tab(const QString& tab_title);

    QTabWidget* notebook() const { return notebook_; }

private:
    QString username_;
    QTabWidget* notebook_ = nullptr;
};

}  // namespace bunkhold::ui
