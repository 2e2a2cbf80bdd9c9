#pragma once

#include <QString>
#include <QWidget>

#include <optional>

#include "dashboard/dashboard_data.h"
#include "store/db.h"
#include "ui/widgets/navigator.h"

class QGridLayout;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace bunkhold::ui {

// The home dashboard: one vertically scrolling page of figure cards, the day's snapshot, quick links to
// other pages, the occupancy pie, the revenue chart ("Admin" only), three panels, alerts and recent
// activity, all read afresh from the database at every build. The role of the login state decides what
// is shown: "Staff" sees no money, "Manager" no revenue chart.
//
// While the page exists the mouse wheel scrolls the page wherever the pointer is on it, its alert and
// activity lists included (those move by their own scroll bars).
//
// Object names for tests: "dashboardScroll", "dashboardContent", "refreshButton", "metricCard" (one per
// card, its title in the property "title", its icon in the child "cardIcon", its value in the child
// "cardValue"), "collectionBand", "openVisualizationButton", "quickRefreshButton", "quickBookingsButton",
// "quickPaymentsButton", "quickChargesButton", "pieBox", "revenueChartBox", "feeSummaryPanel",
// "bookingBreakdownPanel", "topRoomsPanel", and the two card lists "alertsPanel" and "activitiesPanel"
// (CardList: their heads keyed by section, their cards by the section they belong to).
class DashboardUI : public QWidget {
    Q_OBJECT
public:
    // Without a navigator the quick links say that the dashboard is not in the main window.
    DashboardUI(QWidget* parent, const QString& username, Navigator* navigator = nullptr);

    QScrollArea* scroll_area() const { return scroll_; }
    QWidget* content() const { return content_; }

    // Builds the content again from fresh figures, in place; the scroll area stays.
    void refresh_dashboard();

    // The quick links: each replaces the dashboard in the main window with its page.
    void open_visualization();
    void open_bookings();
    void open_payments();
    void open_charges();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_dashboard();
    void build_title_row(QVBoxLayout* column);
    void build_cards(QVBoxLayout* column, const dashboard::Metrics& m, const std::string& role);
    void build_snapshot_row(QVBoxLayout* column, const dashboard::Metrics& m, const std::string& role);
    void build_charts_row(QVBoxLayout* column, const dashboard::Metrics& m, const std::string& role);
    void build_panels_row(QVBoxLayout* column, const std::string& role);
    void build_lists_row(QVBoxLayout* column, const dashboard::Metrics& m, const std::string& role,
                         dashboard::Activities& activities);
    QWidget* create_metric_card(QWidget* parent, const QString& title, const QString& value,
                                const QString& color, const QString& icon, QGridLayout* grid, int row,
                                int col);
    void open_page(const QString& entry);
    SQLite::Database* db();

    QString username_;
    Navigator* navigator_ = nullptr;
    std::optional<store::Connection> db_;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    int wheel_rest_ = 0;  // wheel turn short of a notch, kept for the next event
};

}  // namespace bunkhold::ui
