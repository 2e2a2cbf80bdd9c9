/*
 * Builds the reports page for an administrator and fills its five tabs from analytics queries. The
 * constructor checks the role, opens the database, lays out the widgets, then loads the figures;
 * the period buttons later run the same refresh_all_reports. Labels are found through figures_,
 * keyed by tab and title, so a refresh writes text by key and leaves the layout alone. The lists
 * get rows, or a function that fetches them, plus a function that formats one cell. Of the figures
 * shown, only the monthly revenue bars follow the chosen period; the other queries get no range.
 */
#include "ui/reports/report_page.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string_view>

#include "activity/log_store.h"
#include "analytics/analytics.h"
#include "session/currency.h"
#include "session/state.h"
#include "store/db.h"
#include "ui/payments/payment_tables.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/reports/report_table_model.h"
#include "ui/widgets/access_restricted.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/charts.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/table_columns.h"
#include "ui/widgets/theme.h"
#include "util/date.h"
#include "util/error.h"
#include "util/money.h"
#include "util/real_text.h"

namespace bunkhold::ui {

namespace {

// The dashboard's pending-payments card.
const char* const PENDING_CARD = theme::PENDING;

// These prefixes form the keys of figures_ and the object names of the value labels, as in
// "financial.Net Profit:", so a search by object name depends on them too.
const QString DASHBOARD = "dashboard";
const QString FINANCIAL = "financial";
const QString OCCUPANCY = "occupancy";
const QString STUDENTS = "students";
const QString PAYMENTS = "payments";

// The order has to match the addTab calls in build, because log_tab_change looks a name up by tab
// index.
const QStringList TAB_NAMES = {"Dashboard", "Financial Reports", "Occupancy Reports", "Student Reports",
                               "Payment Reports"};

// Each title is both the visible text and part of the key in figures_. The refresh methods repeat
// it letter by letter, colon included; a title that differs finds no label and its value is
// dropped without a message. The order sets the place in figure_frame's grid.
const QStringList FINANCIAL_FIGURES = {"Total Revenue:",  "Total Expenses:",       "Net Profit:",
                                       "Revenue Growth:", "Avg. Monthly Revenue:", "Collection Rate:"};
const QStringList OCCUPANCY_FIGURES = {"Total Rooms:", "Occupied Rooms:", "Room Occupancy Rate:",
                                       "Total Beds:",  "Occupied Beds:",  "Bed Occupancy Rate:"};
const QStringList STUDENT_FIGURES = {"Total Students:", "Active Students:",    "Inactive Students:",
                                     "New This Month:", "Avg. Stay Duration:", "Completion Rate:"};
const QStringList PAYMENT_FIGURES = {"Total Payments:",  "Total Amount:", "Pending Payments:",
                                     "Collection Rate:", "Avg. Payment:", "Most Used Method:"};

// Reads the currency on each call, so a change of currency shows in the labels from the next
// refresh on.
QString money(double amount) {
    return qs(util::money(session::get_currency(), amount));
}

// A text the core read, for a cell.
QString text(std::string_view t) {
    // The length is passed along because a string_view need not end in a zero byte.
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

// The value is taken as a percentage already: 62.5 stands for 62.5%, and 0.625 would not be scaled
// up.
QString percent(double value, int decimals) {
    return qs(util::fixed_text(value, decimals)) + "%";
}

QString count(long long n) {
    return QString::number(n);
}

QGroupBox* group(QWidget* parent, const QString& title, const QString& name) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    box->setFont(platform::font("Arial", 11, true));
    return box;
}

// A titled list of `rows` rows over a model of its own; the second column takes the spare width.
ReportTableModel* list_in(QWidget* parent, QVBoxLayout* column, const QString& title, const QString& name,
                          const QStringList& headings, std::vector<int> widths, int rows) {
    // The callers pass one width per heading, in the same order. The box takes the list's name
    // with "Box" added, so the two can be told apart by object name.
    auto* box = group(parent, title, name + "Box");
    auto* layout = new QVBoxLayout(box);
    auto* tree = make_list_view(box, name);
    auto* model = new ReportTableModel(headings, tree);
    tree->setModel(model);
    tree->setFont(platform::font("Arial", 10));
    fit_columns(tree, std::move(widths), 1);
    set_rows_high(tree, rows);
    layout->addWidget(tree);
    column->addWidget(box);
    return model;
}

// Gives back two things: the page for addTab and, through column, the layout the caller fills. The
// layout belongs to the page.
QWidget* tab_page(QTabWidget* tabs, QVBoxLayout** column) {
    auto* page = new QWidget(tabs);
    fill_background(page, theme::BACKGROUND);
    *column = new QVBoxLayout(page);
    (*column)->setContentsMargins(10, 10, 10, 10);
    return page;
}

}  // namespace

ReportPage::ReportPage(QWidget* parent, const QString& username) : QFrame(parent), username_(username) {
    setObjectName("reportPage");
    fill_background(this, theme::BACKGROUND);
    // Anyone but an administrator gets a notice in place of the reports. Returning here leaves the
    // database unopened and the fields, tabs and lists unmade, so the steps below run for an
    // administrator only.
    if (session::current_role() != session::ROLE_ADMIN) {
        log("Access Denied", "Attempted to open Reports Page");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(access_restricted_label(this), 0, Qt::AlignHCenter | Qt::AlignTop);
        layout->addStretch(1);
        return;
    }
    // When connect_direct throws, db_ stays empty and db() throws on each later use. build itself
    // makes no query, so it does not depend on the opening.
    guarded(this, "Error", [this] { db_ = std::make_unique<SQLite::Database>(store::connect_direct()); });
    build();
    // Has to follow build, which puts the labels into figures_. refresh_students leaves these
    // three figures alone, so the refresh below does not overwrite them.
    guarded_quiet([this] { compute_student_term_figures(); },
                  [](const QString& e) { std::cout << "[Reports] Student figures: " << ss(e) << std::endl; });
    // Connected after build because adding the first tab to a QTabWidget changes the current
    // index, which would be logged as a switch of tabs.
    connect(tabs_, &QTabWidget::currentChanged, this,
            [this] { guarded(this, "Error", [this] { log_tab_change(); }); });
    refresh_all_reports();
    // The name comes from the session, then from username_, then "Unknown"; log skips the middle
    // step.
    const std::string opener = !session::current_user().empty() ? session::current_user() : ss(username_);
    activity::log_action(opener.empty() ? "Unknown" : opener, "Open Reports Page",
                         "Reports & Analytics page loaded");
}

// Defined here, where SQLite::Database is a complete type, which the unique_ptr needs to destroy
// it.
ReportPage::~ReportPage() = default;

// Queries go through this accessor rather than db_, so a database that did not open turns into an
// exception with a message instead of a null dereference.
SQLite::Database& ReportPage::db() {
    if (!db_) throw Error("The database is not open.");
    return *db_;
}

void ReportPage::log(const std::string& action, const std::string& details) const {
    const std::string& user = session::current_user();
    activity::log_action(user.empty() ? "Unknown" : user, action, details);
}

QLabel* ReportPage::figure(const QString& tab, const QString& title) const {
    return figures_.value(tab + "." + title, nullptr);
}

// figure gives null for an unknown key, and the value is then dropped silently; the refresh
// methods can therefore run without checking each label.
void ReportPage::set_figure(const QString& tab, const QString& title, const QString& text) {
    if (QLabel* l = figure(tab, title)) l->setText(text);
}

// ---- layout ----

void ReportPage::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 8);
    outer->setSpacing(6);
    PageHeader header = page_header(this, "Reports & Analytics", "titleLabel", "statusLabel");
    status_ = header.status;
    outer->addWidget(header.widget);

    auto* period = group(this, "Report Period", "periodBox");
    auto* row = new QHBoxLayout(period);
    // The starting period runs from 30 days ago to today, 31 dates with both ends counted.
    // refresh_all_reports reads both fields, so they must exist before the constructor calls it.
    from_ = new DateField(period);
    from_->setObjectName("fromDate");
    from_->set_date(util::Date::today().add_days(-30));
    to_ = new DateField(period);
    to_->setObjectName("toDate");
    to_->set_date(util::Date::today());
    auto* from_label = new QLabel("From:", period);
    from_label->setBuddy(from_);
    auto* to_label = new QLabel("To:", period);
    to_label->setBuddy(to_);
    row->addWidget(from_label);
    row->addWidget(from_);
    row->addWidget(to_label);
    row->addWidget(to_);
    const struct {
        const char* text;
        const char* name;
        ButtonRole role;
        void (ReportPage::*action)();
    } buttons[] = {{"Apply Date Range", "applyButton", ButtonRole::Primary, &ReportPage::refresh_all_reports},
                   {"This Month", "thisMonthButton", ButtonRole::Period, &ReportPage::set_this_month},
                   {"Last Month", "lastMonthButton", ButtonRole::Period, &ReportPage::set_last_month},
                   {"This Year", "thisYearButton", ButtonRole::Period, &ReportPage::set_this_year}};
    for (const auto& b : buttons) {
        auto* button = ui::button(period, b.text, b.name, b.role);
        // Copied out of the array because buttons is local to build, while the lambda runs on
        // clicks after build has returned.
        const auto action = b.action;
        connect(button, &QPushButton::clicked, this,
                [this, action] { guarded(this, "Error", [this, action] { (this->*action)(); }); });
        row->addWidget(button);
    }
    row->addStretch(1);
    outer->addWidget(period);

    // tabs_ is set before the tab builders run, since they pass it to tab_page as the parent of
    // their page.
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("reportTabs");
    tabs_->addTab(build_dashboard_tab(), TAB_NAMES[0]);
    tabs_->addTab(build_financial_tab(), TAB_NAMES[1]);
    tabs_->addTab(build_occupancy_tab(), TAB_NAMES[2]);
    tabs_->addTab(build_student_tab(), TAB_NAMES[3]);
    tabs_->addTab(build_payment_tab(), TAB_NAMES[4]);
    outer->addWidget(tabs_, 1);
}

// Makes a title label and a value label per title and registers the value in figures_ under tab
// and title. The text in initial is what a figure shows until a refresh writes it, and it stays
// when a query yields nothing for that figure.
QWidget* ReportPage::figure_frame(QWidget* parent, const QString& title, const QString& tab,
                                  const QStringList& titles, const QString& initial) {
    auto* box = group(parent, title, tab + "Figures");
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(16);
    // Two columns of three: the first three titles down the left, the rest down the right.
    for (int i = 0; i < titles.size(); ++i) {
        auto* name = new QLabel(titles[i], box);
        name->setFont(platform::font("Arial", 10, true));
        set_text_role(name, TextRole::Secondary);
        auto* value = text_label(initial, box);
        value->setObjectName(tab + "." + titles[i]);
        value->setFont(platform::font("Arial", 11, true));
        set_text_role(value, TextRole::Title);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        name->setBuddy(value);
        // Index 4 gives r = 1 and c = 2: the title goes in grid column 2 of the second row, its
        // value in column 3.
        const int r = i % 3, c = (i / 3) * 2;
        grid->addWidget(name, r, c);
        grid->addWidget(value, r, c + 1);
        figures_.insert(tab + "." + titles[i], value);
    }
    // Columns 1 and 3, the values, take the spare width; the titles in 0 and 2 get no stretch.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return box;
}

QWidget* ReportPage::build_dashboard_tab() {
    QVBoxLayout* column = nullptr;
    QWidget* page = tab_page(tabs_, &column);
    auto* cards = new QHBoxLayout();
    const struct {
        const char* title;
        const char* colour;
        QString initial;
    } specs[] = {{"Total Revenue", theme::SUCCESS, money(0)},
                 {"Occupancy Rate", theme::BRAND, percent(0, 1)},
                 {"Active Students", theme::DANGER, "0"},
                 {"Pending Payments", PENDING_CARD, "0"}};
    // Unlike the titles on the other tabs these have no colon: the key is "dashboard.Total
    // Revenue", and refresh_dashboard has to spell it that way.
    for (const auto& s : specs) {
        auto* card = new QFrame(page);
        card->setObjectName(QString("card.") + s.title);
        fill_background(card, s.colour);
        auto* layout = new QVBoxLayout(card);
        auto* title = new QLabel(s.title, card);
        title->setFont(platform::font("Arial", 11, true));
        set_text_role(title, TextRole::OnFill);
        auto* value = text_label(s.initial, card);
        value->setObjectName(DASHBOARD + "." + s.title);
        value->setFont(platform::font("Arial", 20, true));
        set_text_role(value, TextRole::OnFill);
        title->setBuddy(value);
        layout->addWidget(title);
        layout->addWidget(value);
        figures_.insert(DASHBOARD + "." + s.title, value);
        cards->addWidget(card, 1);
    }
    column->addLayout(cards);

    auto* charts = new QHBoxLayout();
    auto* revenue_box = group(page, "Revenue Trend", "revenueTrendBox");
    auto* revenue_layout = new QVBoxLayout(revenue_box);
    // Starts with an empty QChart, which stays in view until a refresh manages to build a real
    // one.
    revenue_chart_ = new QChartView(new QChart(), revenue_box);
    revenue_chart_->setObjectName("revenueChart");
    revenue_chart_->setRenderHint(QPainter::Antialiasing);
    revenue_chart_->setMinimumHeight(260);
    revenue_layout->addWidget(revenue_chart_);
    charts->addWidget(revenue_box, 3);

    auto* pie_box = group(page, "Occupancy Overview", "occupancyOverviewBox");
    auto* pie_layout = new QVBoxLayout(pie_box);
    pie_stack_ = new QStackedWidget(pie_box);
    pie_stack_->setObjectName("pieStack");
    pie_chart_ = new QChartView(new QChart(), pie_stack_);
    pie_chart_->setObjectName("occupancyChart");
    pie_chart_->setRenderHint(QPainter::Antialiasing);
    pie_chart_->setMinimumHeight(260);
    auto* empty = new QLabel("No data available", pie_stack_);
    empty->setObjectName("pieEmptyLabel");
    empty->setAlignment(Qt::AlignCenter);
    empty->setFont(platform::font("Arial", 12));
    // The order fixes the indexes refresh_dashboard switches between: 0 for the chart, 1 for the
    // notice.
    pie_stack_->addWidget(pie_chart_);
    pie_stack_->addWidget(empty);
    pie_layout->addWidget(pie_stack_);
    charts->addWidget(pie_box, 2);
    column->addLayout(charts, 1);
    return page;
}

QWidget* ReportPage::build_financial_tab() {
    QVBoxLayout* column = nullptr;
    QWidget* page = tab_page(tabs_, &column);
    column->addWidget(figure_frame(page, "Financial Summary", FINANCIAL, FINANCIAL_FIGURES, money(0)));
    breakdown_ = list_in(page, column, "Revenue Breakdown", "revenueBreakdownTable",
                         {"Category", "Amount", "Percentage"}, {200, 160, 120}, 8);
    column->addStretch(1);
    return page;
}

QWidget* ReportPage::build_occupancy_tab() {
    QVBoxLayout* column = nullptr;
    QWidget* page = tab_page(tabs_, &column);
    column->addWidget(figure_frame(page, "Occupancy Summary", OCCUPANCY, OCCUPANCY_FIGURES, "0"));
    rooms_ = list_in(page, column, "Room-wise Occupancy", "roomOccupancyTable",
                     {"Room No", "Room Type", "Total Beds", "Occupied Beds", "Occupancy Rate"},
                     {90, 180, 100, 110, 120}, 10);
    column->addStretch(1);
    return page;
}

QWidget* ReportPage::build_student_tab() {
    QVBoxLayout* column = nullptr;
    QWidget* page = tab_page(tabs_, &column);
    column->addWidget(figure_frame(page, "Student Statistics", STUDENTS, STUDENT_FIGURES, "0"));
    // The six headings follow the order of the cells array in refresh_students, which is indexed
    // by column.
    students_ = list_in(page, column, "Student Details", "studentDetailsTable",
                        {"Student ID", "Full Name", "College", "Room", "Status", "Allocation Date"},
                        {80, 180, 160, 90, 90, 120}, 12);
    column->addStretch(1);
    return page;
}

QWidget* ReportPage::build_payment_tab() {
    QVBoxLayout* column = nullptr;
    QWidget* page = tab_page(tabs_, &column);
    column->addWidget(figure_frame(page, "Payment Statistics", PAYMENTS, PAYMENT_FIGURES, "0"));
    // Amount has to stay at column 3, which refresh_payments formats apart from the text columns.
    payments_ = list_in(page, column, "Payment History", "paymentHistoryTable",
                        {"Invoice No", "Student", "Date", "Amount", "Method", "Status", "Type"},
                        {170, 160, 90, 110, 90, 70, 130}, 12);
    column->addStretch(1);
    return page;
}

// ---- figures ----

void ReportPage::compute_student_term_figures() {
    // Read once, so they stay as the page was built.
    const analytics::StudentTermFigures t = analytics::student_term_figures(db(), util::Date::today());
    set_figure(STUDENTS, "New This Month:", count(t.new_this_month));
    // Without an average the text is a plain "0 days", with no decimal; the rate below falls back
    // to "0%" in the same way.
    set_figure(STUDENTS, "Avg. Stay Duration:",
               t.avg_stay_days ? qs(util::fixed_text(*t.avg_stay_days, 1)) + " days" : QString("0 days"));
    set_figure(STUDENTS,
               "Completion Rate:", t.completion_rate ? percent(*t.completion_rate, 1) : QString("0%"));
}

// The four cards are read unguarded, so a failure there leaves this method and ends the whole
// refresh. The two charts each run under guarded_quiet with a console message of their own, so
// trouble with one does not stop the other.
void ReportPage::refresh_dashboard(const analytics::PaymentFigures& payments) {
    const auto cards = analytics::dashboard_cards(db());
    set_figure(DASHBOARD, "Total Revenue", money(cards.total_revenue));
    set_figure(DASHBOARD, "Occupancy Rate", percent(cards.occupancy_rate, 1));
    set_figure(DASHBOARD, "Active Students", count(cards.active_students));
    set_figure(DASHBOARD, "Pending Payments", count(cards.pending_payments));

    // Builds an error handler for a named step. The inner lambda copies only the pointer, which
    // stays valid because the callers pass string literals.
    const auto console = [](const char* step) {
        return [step](const QString& e) { std::cout << "[Reports] " << step << ": " << ss(e) << std::endl; };
    };
    guarded_quiet(
        [this, &payments] {
            // Missing takings are turned into an exception so that the stored error reaches the
            // console the same way as a failed query. The dates used next were checked by
            // refresh_all_reports before this call.
            if (!payments.takings) throw Error(payments.error);
            const auto bars =
                analytics::revenue_by_month(*payments.takings, util::Date::from_string(ss(from_->text())),
                                            util::Date::from_string(ss(to_->text())));
            charts::Bars chart{.sets = {{"Revenue", {}, QColor(theme::BRAND), {}}},
                               .axis = charts::RoundedOut{analytics::revenue_axis_top(bars)},
                               .axis_title = qs("Revenue (" + session::get_currency() + ")"),
                               .title = "Monthly Revenue Trend",
                               .category_angle = -45};
            // Values and categories are appended in step, so the bar at an index belongs to the
            // label at the same index.
            for (const auto& b : bars) {
                chart.sets[0].values.push_back(b.amount);
                chart.categories << qs(b.label);
            }
            // setChart takes ownership of the new chart and releases the old one to the caller, so
            // the old one is deleted here, after the view has let go of it. A throw while the new
            // chart is being made leaves the old one in place.
            QChart* old = revenue_chart_->chart();
            revenue_chart_->setChart(charts::bar_chart(chart));
            delete old;
        },
        console("Revenue chart"));
    guarded_quiet(
        [this] {
            const auto slices = analytics::bed_slices(analytics::bed_shares(db()));
            // With no slices the notice is shown, and the previous chart stays behind it unseen
            // until a later refresh finds some.
            if (slices.empty()) {
                pie_stack_->setCurrentIndex(1);
                return;
            }
            charts::Pie pie{.title = "Bed Occupancy Overview",
                            .title_font = platform::font("Arial", 12, true)};
            for (const auto& s : slices) {
                // The wedge is sized by the number of beds; the percentage appears only in the
                // text.
                const QString label = qs(s.name) + " " + percent(s.percent, 1);
                pie.wedges.push_back(
                    {label, label, double(s.beds), QColor(s.occupied ? theme::DANGER : theme::SUCCESS)});
            }
            QChart* old = pie_chart_->chart();
            pie_chart_->setChart(charts::pie_chart(pie));
            delete old;
            // Brings the chart back if an earlier refresh had switched to the notice.
            pie_stack_->setCurrentIndex(0);
        },
        console("Occupancy chart"));
}

void ReportPage::refresh_financial() {
    log("View Financial Report", "Financial metrics calculated");
    // Works from today's date; the period fields are not passed on.
    const auto f = analytics::financial_figures(db(), util::Date::today());
    const auto show = [this](const char* title, const std::optional<double>& v, bool is_percent) {
        // A figure without a value keeps the text it had: the initial one or the result of an
        // earlier refresh.
        if (v) set_figure(FINANCIAL, title, is_percent ? percent(*v, 2) : money(*v));
    };
    show("Total Revenue:", f.total_revenue, false);
    show("Total Expenses:", f.total_expenses, false);
    show("Net Profit:", f.net_profit, false);
    show("Revenue Growth:", f.revenue_growth, true);
    show("Avg. Monthly Revenue:", f.avg_monthly_revenue, false);
    show("Collection Rate:", f.collection_rate, true);
    if (!f.breakdown) return;
    // The formatter holds its own copy of the currency symbol, so a cell formatted after this
    // method returns still uses the symbol of this refresh.
    breakdown_->show(std::move(*f.breakdown),
                     [symbol = session::get_currency()](const analytics::RevenueShare& s, int column) {
                         switch (column) {
                             case 0:
                                 return text(s.category);
                             case 1:
                                 return qs(util::money(symbol, s.amount));
                             default:
                                 return percent(s.percentage, 2);
                         }
                     });
}

void ReportPage::refresh_occupancy() {
    // A failure here ends the whole refresh, while the room list below is guarded: if it cannot be
    // read, the six figures stay and the refresh goes on.
    const auto o = analytics::occupancy_figures(db());
    set_figure(OCCUPANCY, "Total Rooms:", count(o.total_rooms));
    set_figure(OCCUPANCY, "Occupied Rooms:", count(o.occupied_rooms));
    set_figure(OCCUPANCY, "Room Occupancy Rate:", percent(o.room_rate, 1));
    set_figure(OCCUPANCY, "Total Beds:", count(o.total_beds));
    set_figure(OCCUPANCY, "Occupied Beds:", count(o.occupied_beds));
    set_figure(OCCUPANCY, "Bed Occupancy Rate:", percent(o.bed_rate, 1));
    guarded_quiet(
        [this] {
            rooms_->show(analytics::room_occupancy(db()), [](const analytics::RoomOccupancy& r, int column) {
                switch (column) {
                    case 0:
                        return text(r.room_number);
                    case 1:
                        return text(r.room_type);
                    case 2:
                        return count(r.total_beds);
                    case 3:
                        return count(r.occupied_beds);
                    default:
                        // A room without a rate shows "0%", while a rate of zero goes through
                        // percent with one decimal.
                        return r.rate ? percent(*r.rate, 1) : QString("0%");
                }
            });
        },
        [](const QString& e) { std::cout << "[Reports] Room-wise occupancy: " << ss(e) << std::endl; });
}

void ReportPage::refresh_students() {
    // Writes three of the six titles; the others come from compute_student_term_figures, once per
    // page.
    const auto c = analytics::student_counts(db());
    set_figure(STUDENTS, "Total Students:", count(c.total));
    set_figure(STUDENTS, "Active Students:", count(c.active));
    set_figure(STUDENTS, "Inactive Students:", count(c.inactive));
    guarded_quiet(
        [this] {
            // The model gets a function that reads a given number of rows from a given position,
            // instead of finished rows. db() is called while that function is being made, so a
            // database that is not open is reported at once. The function keeps a plain pointer,
            // which relies on db_ staying in place as long as the list fetches.
            students_->show_stretches<analytics::StudentDetail>(
                [db = &db()](std::size_t from, std::size_t rows) {
                    return analytics::student_details(*db, from, rows);
                },
                [](const analytics::StudentDetail& d, int column) {
                    // Indexed by column without a check, so order and number have to match the
                    // headings: column 3 gives d.room.
                    const std::string* const cells[] = {&d.student_id, &d.full_name, &d.college,
                                                        &d.room,       &d.status,    &d.allocation_date};
                    return text(*cells[column]);
                });
        },
        [](const QString& e) { std::cout << "[Reports] Student details: " << ss(e) << std::endl; });
}

// Takes the figures by value, since refresh_all_reports is done with them. Each figure is
// optional, and a missing one leaves its label as it was.
void ReportPage::refresh_payments(analytics::PaymentFigures p) {
    log("View Payment Report", "Payment metrics calculated");
    if (p.total_payments) set_figure(PAYMENTS, "Total Payments:", count(*p.total_payments));
    if (p.total_amount) set_figure(PAYMENTS, "Total Amount:", money(*p.total_amount));
    if (p.pending_payments) set_figure(PAYMENTS, "Pending Payments:", count(*p.pending_payments));
    if (p.collection_rate) set_figure(PAYMENTS, "Collection Rate:", percent(*p.collection_rate, 2));
    if (p.avg_payment) set_figure(PAYMENTS, "Avg. Payment:", money(*p.avg_payment));
    if (p.most_used_method) set_figure(PAYMENTS, "Most Used Method:", qs(*p.most_used_method));
    if (!p.total_payments) return;  // the payments could not be read
    guarded_quiet(
        [this] {
            payments_->show_stretches<analytics::PaymentHistoryRow>(
                [db = &db()](std::size_t from, std::size_t rows) {
                    return analytics::payment_history(*db, from, rows);
                },
                [symbol = session::get_currency()](const analytics::PaymentHistoryRow& r, int column) {
                    // The amount is a number and is answered before the array is used; the nullptr
                    // in slot 3 keeps the later columns in line, so column 4 gives r.method.
                    if (column == 3) return qs(util::money(symbol, r.amount));
                    const std::string* const cells[] = {&r.invoice_number, &r.student, &r.date, nullptr,
                                                        &r.method,         &r.status,  &r.type};
                    return text(*cells[column]);
                });
        },
        [](const QString& e) { std::cout << "Error updating payment metrics: " << ss(e) << std::endl; });
}

void ReportPage::refresh_all_reports() {
    // Invalid dates end the refresh before the log, the status line and the figures are touched.
    if (!dates_are_valid(this, {from_, to_})) return;
    const std::string from = ss(from_->text());
    const std::string to = ss(to_->text());
    log("Refresh Reports", "Date range: " + from + " → " + to);
    status_->setText("Loading reports...");
    try {
        // The payments are read once, for the dashboard's revenue chart and the payment tab.
        analytics::PaymentFigures payments = analytics::payment_figures(db());
        // Only borrows payments; refresh_payments takes them over by move and therefore has to
        // come after it.
        refresh_dashboard(payments);
        refresh_financial();
        refresh_occupancy();
        refresh_students();
        refresh_payments(std::move(payments));
        log("Reports Loaded", "All report tabs updated successfully");
        status_->setText("Reports updated successfully");
    } catch (const std::exception& e) {
        // An exception that gets this far skips the reports after it, while those already written
        // keep their new figures. Errors handled by guarded_quiet go to the console instead.
        log("Report Load Failed", e.what());
        platform::show_error(this, "Error", "Failed to load reports: " + qs(e.what()));
        status_->setText("Error loading reports");
    }
}

// ---- presets and tabs ----

void ReportPage::apply_preset(const std::string& details) {
    // The caller sets both fields first, because refresh_all_reports reads the period from them.
    log("Date Preset Used", details);
    refresh_all_reports();
}

void ReportPage::set_this_month() {
    const util::Date today = util::Date::today();
    // The period ends today, not at the end of the month.
    from_->set_date(today.first_of_month());
    to_->set_date(today);
    apply_preset("Selected This Month");
}

void ReportPage::set_last_month() {
    // On 31 March 2024 this goes to 1 March, then to 1 February, and last_of_month gives 29
    // February. Going to the first before stepping back avoids a day the shorter month lacks.
    const util::Date first = util::Date::today().first_of_month().add_months(-1);
    from_->set_date(first);
    to_->set_date(first.last_of_month());
    apply_preset("Selected Last Month");
}

void ReportPage::set_this_year() {
    const util::Date today = util::Date::today();
    // On 20 May 2024 the period becomes 1 January to 20 May 2024.
    from_->set_date(util::Date(today.year(), 1, 1));
    to_->set_date(today);
    apply_preset("Selected This Year");
}

void ReportPage::log_tab_change() {
    const int index = tabs_->currentIndex();
    // currentIndex is -1 for a tab widget without tabs; the upper bound keeps the lookup inside
    // TAB_NAMES.
    if (index < 0 || index >= TAB_NAMES.size()) return;
    log("Report Tab Changed", "Switched to '" + ss(TAB_NAMES[index]) + "' tab");
}

}  // namespace bunkhold::ui
