#pragma once

#include <QString>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace bunkhold::ui {

// The home dashboard: a page scrollable as a whole, built and filled from the database when made.
class DashboardUI : public QWidget {
    Q_OBJECT
public:
    DashboardUI(QWidget* parent, const QString& username);

    QScrollArea* scroll_area() const { return scroll_; }
    // The column the dashboard's panels go into.
    QVBoxLayout* body() const { return body_; }

private:
    QString username_;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* body_ = nullptr;
};

}  // namespace bunkhold::ui
