#pragma once

#include <QFrame>
#include <QHash>
#include <QString>

#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>
#include <string>

class QChartView;
class QLabel;
class QStackedWidget;
class QTabWidget;

namespace bunkhold::analytics {
struct PaymentFigures;
}

namespace bunkhold::ui {

class DateField;
class ReportTableModel;

// "Reports & Analytics": the hostel's figures on screen in five tabs (dashboard, financial, occupancy,
// students, payments) with four tables and two charts. The period sets the months of the revenue chart
// only; every other figure covers the whole database. "Admin" only. Reads through its own connection,
// held for the page's life; writes nothing but activity-log entries.
class ReportPage : public QFrame {
    Q_OBJECT
public:
    explicit ReportPage(QWidget* parent, const QString& username = {});
    ~ReportPage() override;

    // Recomputes every tab for the period in the date fields ("Apply Date Range").
    void refresh_all_reports();
    void set_this_month();
    void set_last_month();
    void set_this_year();
    void log_tab_change();

    // The figure shown under a tab's title ("financial", "Total Revenue:"); for tests.
    QLabel* figure(const QString& tab, const QString& title) const;

private:
    void build();
    QWidget* build_dashboard_tab();
    QWidget* build_financial_tab();
    QWidget* build_occupancy_tab();
    QWidget* build_student_tab();
    QWidget* build_payment_tab();
    QWidget* figure_frame(QWidget* parent, const QString& title, const QString& tab,
                          const QStringList& titles, const QString& initial);
    void set_figure(const QString& tab, const QString& title, const QString& text);
    void compute_student_term_figures();
    void refresh_dashboard(const analytics::PaymentFigures& payments);
    void refresh_financial();
    void refresh_occupancy();
    void refresh_students();
    void refresh_payments(analytics::PaymentFigures payments);
    void apply_preset(const std::string& details);
    SQLite::Database& db();
    void log(const std::string& action, const std::string& details) const;

    QString username_;
    std::unique_ptr<SQLite::Database> db_;
    QHash<QString, QLabel*> figures_;

    QLabel* status_ = nullptr;
    DateField* from_ = nullptr;
    DateField* to_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QChartView* revenue_chart_ = nullptr;
    QChartView* pie_chart_ = nullptr;
    QStackedWidget* pie_stack_ = nullptr;
    ReportTableModel* breakdown_ = nullptr;
    ReportTableModel* rooms_ = nullptr;
    ReportTableModel* students_ = nullptr;
    ReportTableModel* payments_ = nullptr;
};

}  // namespace bunkhold::ui
