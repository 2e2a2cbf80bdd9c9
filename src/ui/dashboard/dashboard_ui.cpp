/*
 * Draws the dashboard as one scrolling column, filled from the database to suit the session's
 * role. The constructor sets up the scroll area, the wheel filter and the shared connection, then
 * build_dashboard() makes the whole content; a refresh discards that content and runs the same
 * build again. The metrics are read once per build and handed to the row builders, which read
 * further figures through db(). Parts not meant for a role are left out while building, not hidden
 * afterwards. The links leave through the navigator, so no code here may use the page after such a
 * call.
 */
#include "ui/dashboard/dashboard_ui.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "activity/log_store.h"
#include "session/currency.h"
#include "session/state.h"
#include "ui/dashboard/card_list.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/room_map/room_visualization_page.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/charts.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/theme.h"
#include "util/cycle.h"
#include "util/money.h"

namespace bunkhold::ui {

namespace {

// Both lists of the bottom row take this height, so they end level however many cards each one
// holds.
constexpr int LIST_HEIGHT = 380;
// Used as a minimum only: a chart still grows with the box around it.
constexpr int CHART_HEIGHT = 330;

// The money parts test for not being staff, so a role that is neither staff nor admin sees them;
// the admin parts need an exact match with ROLE_ADMIN.
bool is_staff(const std::string& role) {
    return role == session::ROLE_STAFF;
}
bool is_admin(const std::string& role) {
    return role == session::ROLE_ADMIN;
}

// Asks for the session's currency on each call and keeps none, so a rebuild formats with the
// currency in force by then.
QString money2(double v) {
    return qs(util::money(session::get_currency(), v));
}
QString money0(double v) {
    return qs(util::money_whole(session::get_currency(), v));
}
QString count(long long v) {
    return QString::number(v);
}

// The background enters the style only when one is given; a label without it lets its parent's
// colour show. A new style sheet replaces the whole of the old one, so code that restyles such a
// label must repeat the text colour.
QLabel* label(QWidget* parent, const QString& text, int size, bool bold, const QString& colour,
              const QString& background = {}) {
    auto* l = text_label(text, parent);
    l->setFont(platform::font("Arial", size, bold));
    QString style = "color: " + colour + ";";
    if (!background.isEmpty()) style += " background: " + background + ";";
    l->setStyleSheet(style);
    return l;
}

QLabel* section_heading(QWidget* parent, const QString& text) {
    return label(parent, text, 13, true, theme::TITLE_TEXT);
}

// A white box with a thin border, for the sections that sit on the page background.
QFrame* white_box(QWidget* parent, const QString& name) {
    // The name serves as object name and as the selector in the style. The # keeps the border on
    // this box: a rule for QFrame would also reach the labels inside, because QLabel is itself a
    // QFrame.
    auto* box = new QFrame(parent);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground, true);
    box->setStyleSheet(QString("#%1 { background: %2; border: 1px solid %3; border-radius: 4px; }")
                           .arg(name, theme::SURFACE, theme::BORDER));
    return box;
}

QProgressBar* progress(QWidget* parent, double rate, int width, const QString& colour) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 1000);
    // The bar counts tenths of a percent: 87.46 becomes 874.6 and is set as 875 of 1000. The clamp
    // turns a rate below 0 into an empty bar and one above 100 into a full one; QProgressBar would
    // ignore a value outside its range.
    bar->setValue(int(std::lround(std::clamp(rate, 0.0, 100.0) * 10)));
    bar->setTextVisible(false);
    bar->setFixedSize(width, 12);
    bar->setStyleSheet(QString("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                               "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                           .arg(theme::DIVIDER, colour));
    return bar;
}

QFrame* rule(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QString("background: %1;").arg(theme::DISABLED));
    return line;
}

// A panel's table: a header row on the panel colour and data rows of alternating background.
class PanelTable {
public:
    // The first `text_columns` columns hold text and sit at the left; the others hold figures.
    PanelTable(QWidget* parent, QVBoxLayout* into, const QStringList& headings, int text_columns = 1)
        : parent_(parent), text_columns_(text_columns) {
        // The grid passes to the layout it is added to and the labels belong to the parent widget.
        // A PanelTable only keeps the place where the next cell goes, so it can be a local
        // variable and end before the widgets it made.
        grid_ = new QGridLayout;
        grid_->setSpacing(0);
        into->addLayout(grid_);
        for (int c = 0; c < headings.size(); ++c) {
            cell(headings[c], c, true, theme::ON_FILL, theme::HEADER_BAND);
            // The first column gets twice the share of the spare width, as it holds the names.
            grid_->setColumnStretch(c, c == 0 ? 2 : 1);
        }
        // Row 0 is now the heading, so the data starts at row 1, an odd row, which gets the
        // striped colour.
        ++row_;
    }
    // Adds a cell of the current row; `background` empty for the row's alternating colour.
    QLabel* cell(const QString& text, int col, bool bold = false, const QString& colour = theme::TITLE_TEXT,
                 const QString& background = {}) {
        // The stripe follows the grid row and not the number of data rows: row 1 is striped, row 2
        // plain, row 3 striped. A rule placed by add_widget() uses up a row and so shifts the
        // pattern for what comes after it.
        const QString bg =
            !background.isEmpty() ? background : (row_ % 2 == 1 ? theme::ROW_STRIPE_COOL : theme::SURFACE);
        auto* l = label(parent_, text, 10, bold, colour, bg);
        l->setContentsMargins(8, 5, 8, 5);
        // With two text columns, columns 0 and 1 sit at the left and column 2 onwards at the
        // right, which lines the figures up under their headings.
        l->setAlignment((col < text_columns_ ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        grid_->addWidget(l, row_, col);
        return l;
    }
    // Must follow each finished row when more is to come; without it the next cells would land on
    // top of the ones just placed.
    void next_row() { ++row_; }
    // Takes the current row for itself and moves on, so the row before it must have been closed
    // with next_row(). The heading cells have already created the columns, which lets
    // columnCount() span the full width of the table.
    void add_widget(QWidget* w) { grid_->addWidget(w, row_++, 0, 1, grid_->columnCount()); }

private:
    QWidget* parent_;
    int text_columns_;
    QGridLayout* grid_ = nullptr;
    int row_ = 0;
};

// A dark list with a scroll bar of its own, for the alerts and the activities, its cards in `font`.
CardList* dark_list(QWidget* parent, QVBoxLayout* into, const QString& name, const QFont& font) {
    // A wheel turn over the list moves the page, because eventFilter() takes it first; the list
    // itself scrolls by its own bar or by the keyboard.
    auto* list = new CardList(parent, QColor(theme::HEADER_BAND), font);
    list->setObjectName(name);
    list->setFixedHeight(LIST_HEIGHT);
    into->addWidget(list);
    return list;
}

QChartView* chart_view(QWidget* parent, QChart* chart, const QString& name) {
    chart->setBackgroundBrush(QColor(theme::SURFACE));
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    // The view takes ownership of the chart, so callers make a chart, pass it here and need not
    // delete it.
    auto* view = new QChartView(chart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(CHART_HEIGHT);
    view->setStyleSheet(QString("background: %1; border: none;").arg(theme::SURFACE));
    return view;
}

// The occupancy pie's colour for a bed status.
QColor wedge_colour(util::BedStatus status) {
    // A status other than the three named ones falls to the neutral colour, so a wedge always has
    // a colour of its own or this one.
    switch (status) {
        case util::BedStatus::Occupied:
            return QColor(theme::CAUTION);
        case util::BedStatus::Booked:
            return QColor(theme::BRAND);
        case util::BedStatus::Available:
            return QColor(theme::SUCCESS_BRIGHT);
        default:
            return QColor(theme::NEUTRAL_SOFT);
    }
}

// The alpha runs from 0 for clear to 1 for opaque; the charts use it to soften a theme colour
// without adding another to the theme.
QColor with_alpha(const char* colour, float alpha) {
    QColor c(colour);
    c.setAlphaF(alpha);
    return c;
}

}  // namespace

DashboardUI::DashboardUI(QWidget* parent, const QString& username, Navigator* navigator)
    : QWidget(parent), username_(username), navigator_(navigator) {
    setObjectName("dashboardUI");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("dashboardScroll");
    // The content follows the width of the viewport. With the horizontal bar off, whatever cannot
    // shrink to that width would be cut off with no way to scroll to it.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->verticalScrollBar()->setSingleStep(20);
    layout->addWidget(scroll_);
    // The wheel scrolls the page from anywhere on it; the filter goes with the page.
    qApp->installEventFilter(this);
    // Every read of every build shares the page's connection. One that cannot be opened leaves none, and
    // each read then tries on its own and reports its own failure, so the page still builds.
    try {
        db_.emplace(store::connect_db());
    } catch (const std::exception&) {
    }
    // Comes last because the build puts its content into scroll_ and reads through db_.
    build_dashboard();
}

// The pointer leads into the page's own member and must not be kept beyond the page's life. It is
// null when the constructor could not open the connection.
SQLite::Database* DashboardUI::db() {
    return db_ ? &*db_ : nullptr;
}

// Both refresh buttons end here. The rebuild reads the role and the figures again but goes on
// using the connection opened in the constructor.
void DashboardUI::refresh_dashboard() {
    build_dashboard();
}

// The steps depend on their order: the old content leaves, content_ is set to the new widget, and
// only then do the row builders run, since they take content_ as the parent of what they make.
void DashboardUI::build_dashboard() {
    // The old content may hold the refresh button whose click is running: it goes once that returns.
    if (QWidget* old = scroll_->takeWidget()) {
        // takeWidget() hands ownership back to the page, so without the deletion each refresh
        // would leave a whole tree of widgets behind. On the first build there is no old widget
        // and the block is skipped.
        old->hide();
        old->deleteLater();
    }
    // The content goes in place before it is filled, so nothing in it is styled again on moving there,
    // and the page is drawn once it is whole.
    scroll_->setUpdatesEnabled(false);
    content_ = new QWidget;
    content_->setObjectName("dashboardContent");
    content_->setAttribute(Qt::WA_StyledBackground, true);
    content_->setStyleSheet(QString("#dashboardContent { background: %1; }").arg(theme::CONTENT_BG));
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(14);
    scroll_->setWidget(content_);

    const std::string user = ss(username_);
    // Read once here and passed on, so the rows of one build are made for the same role.
    const std::string role = session::current_role();
    build_title_row(column);
    activity::log_action(user, "View Dashboard", "Dashboard page loaded");
    // One reading feeds the cards, the snapshot, the pie and the alerts, so the same figure cannot
    // differ between them within a build.
    const dashboard::Metrics m = dashboard::get_dashboard_metrics(db());
    activity::log_action(user, "Dashboard Metrics Loaded", dashboard::metrics_text(m));

    build_cards(column, m, role);
    build_snapshot_row(column, m, role);
    build_charts_row(column, m, role);
    build_panels_row(column, role);
    // Filled by build_lists_row() and needed again for the log entry at the end, which is why it
    // lives here and not in the row builder.
    dashboard::Activities activities;
    build_lists_row(column, m, role, activities);
    column->addStretch(1);
    scroll_->setUpdatesEnabled(true);
    activity::log_action(user, "Dashboard Activities Loaded", dashboard::activities_text(activities));
}

void DashboardUI::build_title_row(QVBoxLayout* column) {
    auto* row = new QHBoxLayout;
    auto* title = label(content_, QStringLiteral("📊 Dashboard Overview"), 20, true, theme::TITLE_TEXT);
    title->setObjectName("pageTitle");
    // The stamp is fixed text made during the build. It does not tick; it changes when a refresh
    // makes the title row anew, so it tells the age of the figures below.
    auto* stamp =
        label(content_, QStringLiteral("🕒 ") + qs(dashboard::build_stamp()), 10, false, theme::MUTED);
    stamp->setObjectName("buildStamp");
    auto* refresh = ui::button(content_, QStringLiteral("🔄 Refresh"), "refreshButton", ButtonRole::Brand, 0,
                               ButtonShape::Link);
    connect(refresh, &QPushButton::clicked, this, &DashboardUI::refresh_dashboard);
    row->addWidget(title);
    row->addSpacing(12);
    row->addWidget(stamp, 0, Qt::AlignBottom);
    row->addStretch(1);
    row->addWidget(refresh);
    column->addLayout(row);
}

// Makes one card, places it in the grid cell given and returns it. The card is a coloured strip
// with icon and title above the large value.
QWidget* DashboardUI::create_metric_card(QWidget* parent, const QString& title, const QString& value,
                                         const QString& color, const QString& icon, QGridLayout* grid,
                                         int row, int col) {
    auto* card = new QFrame(parent);
    card->setObjectName("metricCard");
    // All cards share one object name, which the style needs; the title kept as a property tells
    // one card from another.
    card->setProperty("title", title);
    card->setAttribute(Qt::WA_StyledBackground, true);
    // The icon sits on a white disc: a coloured emoji would vanish on a strip of its own colour (the red
    // "❗" on the red strip).
    constexpr int ICON_DISC = 22;
    // Each arg() call fills the lowest markers still open: the first call sets %1 to %3, the
    // number goes to %4 and the last call sets %5 and %6. Reordering the calls would move the
    // values. The radius is half the disc, 22 / 2 = 11, which makes the square badge round.
    card->setStyleSheet(
        QString("#metricCard { background: %5; border: 1px solid %1; border-bottom: 2px solid "
                "%2; border-radius: 3px; }"
                "#cardStrip { background: %3; }"
                "#cardIcon { background: %5; border-radius: %4px; }"
                "#cardTitle { color: %6; }")
            .arg(theme::BORDER, theme::DISABLED, color)
            .arg(ICON_DISC / 2)
            .arg(theme::SURFACE, theme::ON_FILL));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(0, 0, 0, 8);
    v->setSpacing(4);
    auto* strip = new QWidget(card);
    strip->setObjectName("cardStrip");
    strip->setAttribute(Qt::WA_StyledBackground, true);
    auto* h = new QHBoxLayout(strip);
    h->setContentsMargins(8, 4, 10, 4);
    h->setSpacing(7);
    auto* badge = new QLabel(icon, strip);
    badge->setObjectName("cardIcon");
    badge->setFont(platform::font("Arial", 9));
    badge->setFixedSize(ICON_DISC, ICON_DISC);
    badge->setAlignment(Qt::AlignCenter);
    h->addWidget(badge);
    auto* name = new QLabel(title, strip);
    name->setObjectName("cardTitle");
    name->setFont(platform::font("Arial", 10, true));
    h->addWidget(name, 1);
    v->addWidget(strip);
    auto* number = label(card, value, 18, true, theme::TITLE_TEXT);
    number->setObjectName("cardValue");
    number->setAlignment(Qt::AlignCenter);
    v->addWidget(number);
    grid->addWidget(card, row, col);
    return card;
}

// Lists the cards in display order, each with a flag for whether this role sees it. Staff get 10
// cards, a role between staff and admin 14, and an admin 20.
void DashboardUI::build_cards(QVBoxLayout* column, const dashboard::Metrics& m, const std::string& role) {
    column->addWidget(section_heading(content_, "Key Metrics"));
    struct Card {
        const char* title;
        QString value;
        const char* colour;  // the strip's: a theme colour that tells the card from its neighbours
        const char* icon;
        bool shown;
    };
    const bool money = !is_staff(role), admin = is_admin(role);
    // The table is made in full for every role, hidden values included; the flag decides only
    // whether a card is created from its entry.
    const Card cards[] = {
        {"Active Students", count(m.active_students), theme::SUCCESS, "✅", true},
        {"Total Rooms", count(m.total_rooms), theme::BOOKING, "🛏", true},
        {"Occupied Beds", count(m.occupied_beds) + "/" + count(m.total_beds), theme::CAUTION, "🪑", true},
        {"Booked Beds", count(m.booked_beds), theme::BRAND, "📌", true},
        {"Active Bookings", count(m.total_bookings), theme::DARK_PRESSED, "📚", true},
        {"Occupancy Rate", qs(m.occupancy_rate.text()) + "%", theme::WARNING, "📊", true},
        {"Pending Fees", count(m.pending_payments), theme::DANGER, "⏳", true},
        {"Active Allocations", count(m.active_allocations), theme::ALLOCATION, "📦", true},
        {"Available Rooms", count(m.available_rooms), theme::INFO, "🚪", true},
        {"Full Rooms", count(m.full_rooms), theme::DANGER, "🔒", true},
        {"Total Students", count(m.total_students), theme::BRAND, "🧍", money},
        {"Monthly Revenue", money2(m.monthly_revenue), theme::SUCCESS_BRIGHT, "💰", money},
        {"Charges Payment", money2(m.charges_paid), theme::CHARGE_FIGURE, "🧾", money},
        {"Monthly Expenses", money2(m.monthly_expenses), theme::NEUTRAL_SOFT, "💸", money},
        {"Total Deposits", money2(m.total_deposits), theme::BOOKING, "🛡", admin},
        {"Security Fee", money2(m.security_fee), theme::INFO, "🔐", admin},
        {"Advance Fee", money2(m.advance_collected), theme::ALLOCATION, "💵", admin},
        {"Inactive Students", count(m.inactive_students), theme::NEUTRAL_SOFT, "😴", admin},
        {"Checked Out Students", count(m.checked_out_students), theme::CAUTION, "👋", admin},
        {"Unpaid Fee Amount", money2(m.unpaid_fee_amount), theme::DANGER, "❗", admin},
    };
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    // The four columns share the width equally, so the cards of a part-filled last row keep the
    // width of those above.
    for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, 1);
    // Counts only the cards shown, so a hidden one leaves no gap. The sixth shown card has n = 5
    // and goes to row 5 / 4 = 1, column 5 % 4 = 1.
    int n = 0;
    for (const Card& c : cards) {
        if (!c.shown) continue;
        create_metric_card(content_, c.title, c.value, c.colour, QString::fromUtf8(c.icon), grid, n / 4,
                           n % 4);
        ++n;
    }
    column->addLayout(grid);
}

// Puts today's figures and the quick links side by side; both boxes are added with stretch 1 and
// so share the width.
void DashboardUI::build_snapshot_row(QVBoxLayout* column, const dashboard::Metrics& m,
                                     const std::string& role) {
    auto* row = new QHBoxLayout;
    row->setSpacing(14);

    auto* snapshot = white_box(content_, "snapshotBox");
    auto* s = new QVBoxLayout(snapshot);
    s->setContentsMargins(14, 12, 14, 12);
    s->setSpacing(10);
    s->addWidget(label(snapshot, QStringLiteral("📅 Today's Snapshot"), 12, true, theme::TITLE_TEXT));
    // Staff do not get today's collection, but the three counts below are made for every role.
    if (!is_staff(role)) {
        auto* band = new QFrame(snapshot);
        band->setObjectName("collectionBand");
        band->setAttribute(Qt::WA_StyledBackground, true);
        band->setStyleSheet(
            QString("#collectionBand { background: %1; border-radius: 3px; }").arg(theme::SUCCESS));
        auto* b = new QHBoxLayout(band);
        b->setContentsMargins(12, 8, 12, 8);
        b->addWidget(label(band, QStringLiteral("💵  Today's Collection"), 11, true, theme::ON_FILL));
        b->addStretch(1);
        auto* value = label(band, money2(m.today_collection), 16, true, theme::ON_FILL);
        value->setObjectName("todayCollection");
        b->addWidget(value);
        s->addWidget(band);
    }
    auto* cells = new QHBoxLayout;
    // Each entry carries its caption, its count, the colour of the number and the object name by
    // which that number can be found.
    const std::tuple<QString, long long, const char*, const char*> today[] = {
        {QStringLiteral("📦 Today Allocations"), m.today_allocation, theme::ALLOCATION, "todayAllocations"},
        {QStringLiteral("📌 Today Bookings"), m.today_booking, theme::BRAND, "todayBookings"},
        {QStringLiteral("👋 Today Checkouts"), m.today_checkout, theme::CAUTION, "todayCheckouts"},
    };
    for (const auto& [title, value, colour, name] : today) {
        auto* cell = new QVBoxLayout;
        auto* t = label(snapshot, title, 9, true, theme::SECONDARY_TEXT);
        t->setAlignment(Qt::AlignCenter);
        auto* v = label(snapshot, count(value), 20, true, colour);
        v->setObjectName(name);
        v->setAlignment(Qt::AlignCenter);
        cell->addWidget(t);
        cell->addWidget(v);
        cells->addLayout(cell, 1);
    }
    s->addLayout(cells);
    // Takes up spare height at the bottom, so the contents stay at the top when the box beside
    // this one is taller.
    s->addStretch(1);
    row->addWidget(snapshot, 1);

    auto* links = white_box(content_, "quickLinksBox");
    auto* l = new QVBoxLayout(links);
    l->setContentsMargins(14, 12, 14, 12);
    l->setSpacing(8);
    l->addWidget(label(links, QStringLiteral("⚡ Quick Links"), 12, true, theme::TITLE_TEXT));
    // The doubled && shows as one & on the button; a single one would be taken as the mark of a
    // keyboard shortcut.
    auto* map = ui::button(links, QStringLiteral("🏨   Open Rooms && Beds Visualization   ➜"),
                           "openVisualizationButton", ButtonRole::Booking, 0, ButtonShape::Link);
    map->setFont(platform::font("Arial", 11, true));
    connect(map, &QPushButton::clicked, this, &DashboardUI::open_visualization);
    l->addWidget(map);
    auto* caption = new QLabel(
        QStringLiteral("Live floor view of every room and bed — occupied, booked & available."), links);
    QFont italic = platform::font("Arial", 9);
    italic.setItalic(true);
    caption->setFont(italic);
    caption->setWordWrap(true);
    set_text_role(caption, TextRole::Muted);
    l->addWidget(caption);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    struct Link {
        QString text;
        const char* name;
        ButtonRole role;
        // The slot is kept as a pointer to member, so the loop below can connect every link the
        // same way and a new link needs only a new entry in the table.
        void (DashboardUI::*open)();
    };
    const Link quick[] = {
        {QStringLiteral("🔄 Refresh"), "quickRefreshButton", ButtonRole::Brand,
         &DashboardUI::refresh_dashboard},
        {QStringLiteral("📌 Bookings"), "quickBookingsButton", ButtonRole::Allocation,
         &DashboardUI::open_bookings},
        {QStringLiteral("💰 Payments"), "quickPaymentsButton", ButtonRole::Success,
         &DashboardUI::open_payments},
        {QStringLiteral("🧾 Charges"), "quickChargesButton", ButtonRole::Charges,
         &DashboardUI::open_charges},
    };
    for (const Link& q : quick) {
        auto* b = ui::button(links, q.text, q.name, q.role, 0, ButtonShape::Link);
        connect(b, &QPushButton::clicked, this, q.open);
        buttons->addWidget(b, 1);
    }
    l->addLayout(buttons);
    l->addStretch(1);
    row->addWidget(links, 1);
    column->addLayout(row);
}

// The pie box is made for every role and the revenue chart for an admin only. Without the chart
// the pie box is alone in the row and takes its full width.
void DashboardUI::build_charts_row(QVBoxLayout* column, const dashboard::Metrics& m,
                                   const std::string& role) {
    auto* row = new QHBoxLayout;
    row->setSpacing(14);

    auto* pie_box = white_box(content_, "pieBox");
    auto* p = new QVBoxLayout(pie_box);
    p->setContentsMargins(12, 10, 12, 10);
    p->addWidget(label(pie_box, "Bed Occupancy Overview", 12, true, theme::TITLE_TEXT));
    auto* inside = new QHBoxLayout;
    p->addLayout(inside, 1);

    // Shares of every bed, as the figures beside the pie count them; without beds the pie is a pale disc
    // and only its legend shows.
    charts::Pie pie{.name = "occupancyPie",
                    .inside = charts::InsideLabels{QColor(theme::ON_FILL), platform::font("Arial", 9, true), 0.9},
                    .parted = true,
                    .blank = QColor(theme::DIVIDER),
                    .legend_alignment = Qt::AlignBottom,
                    .legend_font = platform::font("Arial", 9)};
    // The size of a slice comes from its number of beds, while its label uses the share already
    // worked out as text; the two travel together in one wedge.
    for (const dashboard::PieWedge& w : dashboard::occupancy_wedges(m))
        pie.wedges.push_back({qs(w.name), qs(w.share.text()) + "%", double(w.beds), wedge_colour(w.status)});
    QChart* pie_chart = charts::pie_chart(pie);
    auto* pie_view = chart_view(pie_box, pie_chart, "occupancyPieView");
    pie_view->setMinimumWidth(300);
    // The pie takes three parts of the width and the figures, added below with 2, take two.
    inside->addWidget(pie_view, 3);

    auto* figures = new QVBoxLayout;
    figures->setSpacing(6);
    // Occupied Rooms is not a metric of its own but the total less the available rooms: with 20
    // rooms and 8 available it shows 12.
    const std::pair<QString, QString> lines[] = {
        {"Total Beds: ", count(m.total_beds)},
        {"Occupied: ", count(m.occupied_beds)},
        {"Booked: ", count(m.booked_beds)},
        {"Available: ", count(m.available_beds)},
        {"Total Rooms: ", count(m.total_rooms)},
        {"Occupied Rooms: ", count(m.total_rooms - m.available_rooms)},
        {"Available Rooms: ", count(m.available_rooms)},
        {"Full Rooms: ", count(m.full_rooms)},
        {"Occupancy Rate: ", qs(m.occupancy_rate.text()) + "%"},
    };
    figures->addStretch(1);
    for (const auto& [name, value] : lines) {
        auto* l = label(pie_box, name + value, 10, true, theme::TITLE_TEXT);
        l->setObjectName("pieFigure");
        figures->addWidget(l);
    }
    // The bar takes the rate's number, the line above it the rate's text; both come from the same
    // metric.
    auto* bar = progress(pie_box, m.occupancy_rate.value, 120, theme::SUCCESS_BRIGHT);
    bar->setObjectName("occupancyBar");
    figures->addWidget(bar);
    figures->addStretch(1);
    inside->addLayout(figures, 2);
    row->addWidget(pie_box, 1);

    if (is_admin(role)) {
        // Read inside the role check, so other roles do not cost this query.
        const auto trend = dashboard::get_monthly_revenue_trend(db());
        auto* box = white_box(content_, "revenueChartBox");
        auto* b = new QVBoxLayout(box);
        b->setContentsMargins(12, 10, 12, 10);
        b->addWidget(label(box, "6-Month Revenue vs Expenses", 12, true, theme::TITLE_TEXT));
        const QColor revenue = with_alpha(theme::SUCCESS_BRIGHT, 0.85f),
                     expenses = with_alpha(theme::DANGER, 0.75f);
        // The order of the two sets matters: the loop below fills sets[0] with revenue and sets[1]
        // with expenses by position, not by name.
        charts::Bars bars{.name = "revenueSeries",
                          .sets = {{"Revenue", {}, revenue, revenue}, {"Expenses", {}, expenses, expenses}},
                          .axis = dashboard::revenue_trend_axis(trend),
                          .axis_title = "Amount (" + qs(session::get_currency()) + ")",
                          .title = "Revenue vs Expenses",
                          .title_font = platform::font("Arial", 10, true),
                          .axis_font = platform::font("Arial", 8),
                          .axis_title_font = platform::font("Arial", 9),
                          .category_angle = -30,
                          .category_grid = false,
                          .bar_width = 0.7,  // two bars of 0.35 of the slot each
                          .legend = Qt::AlignTop,
                          .legend_font = platform::font("Arial", 9)};
        // Each turn adds one value to both sets and one category, so the same index means the same
        // month in all three. The chart is made only after this loop, when the data is complete.
        for (const auto& t : trend) {
            bars.sets[0].values.push_back(t.revenue);
            bars.sets[1].values.push_back(t.expense);
            bars.categories << qs(t.label);
        }
        QChart* chart = charts::bar_chart(bars);
        b->addWidget(chart_view(box, chart, "revenueChartView"), 1);
        row->addWidget(box, 1);
    }
    column->addLayout(row);
}

// Lays out up to three panels in one row. Staff get the room panel alone, which then fills the
// row; other roles also get the fees and the bookings ahead of it.
void DashboardUI::build_panels_row(QVBoxLayout* column, const std::string& role) {
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    // Makes a heading with a white box under it and adds both to the row at once, so the order of
    // the calls is the order on the screen from left to right. It returns the box, as parent for
    // new widgets, and the layout inside it.
    const auto panel = [&](const QString& title, const QString& name) {
        auto* holder = new QVBoxLayout;
        holder->setSpacing(6);
        holder->addWidget(section_heading(content_, title));
        auto* box = white_box(content_, name);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(1, 1, 1, 10);
        v->setSpacing(6);
        holder->addWidget(box, 1);
        row->addLayout(holder, 1);
        return std::pair{box, v};
    };

    // The check encloses the queries as well as the panels, so for staff neither the fee nor the
    // booking figures are read here.
    if (!is_staff(role)) {
        const dashboard::FeeSummary f = dashboard::get_fee_summary(db());
        auto [box, v] = panel(QStringLiteral("📋 Fee Collection Summary"), "feeSummaryPanel");
        PanelTable t(box, v, {"Type", "Paid", "Unpaid", "Total"});
        const std::tuple<const char*, double, double> rows[] = {
            {util::cycle_text(util::Cycle::Monthly), f.monthly_paid, f.monthly_unpaid},
            {util::cycle_text(util::Cycle::Daily), f.daily_paid, f.daily_unpaid},
        };
        for (const auto& [name, paid, unpaid] : rows) {
            t.cell(name, 0);
            t.cell(money0(paid), 1);
            t.cell(money0(unpaid), 2, false, theme::DANGER)->setObjectName("unpaidCell");
            // The total is added up here from the two parts: 9000 paid and 3000 unpaid show as
            // 12000.
            t.cell(money0(paid + unpaid), 3);
            t.next_row();
        }
        // These sums run down the columns over both cycles. The loop's names of the same spelling
        // ended with the loop.
        const double paid = f.monthly_paid + f.daily_paid, unpaid = f.monthly_unpaid + f.daily_unpaid;
        // The background is passed explicitly, so the total row keeps its own colour whichever
        // stripe would fall on it.
        t.cell("TOTAL", 0, true, theme::TITLE_TEXT, theme::ROW_TOTAL);
        t.cell(money0(paid), 1, true, theme::TITLE_TEXT, theme::ROW_TOTAL);
        t.cell(money0(unpaid), 2, true, theme::TITLE_TEXT, theme::ROW_TOTAL);
        t.cell(money0(paid + unpaid), 3, true, theme::TITLE_TEXT, theme::ROW_TOTAL);
        // This rule goes into the panel's layout, under the whole table, so the grid needs no
        // next_row() after the total.
        v->addWidget(rule(box));
        const dashboard::Rate rate = f.collection_rate();
        // The limit counts as reached at exactly 70; anything below it turns the line to the
        // danger colour. The bar below shows the same rate but keeps one colour.
        auto* rate_line = label(box, "Collection Rate:  " + qs(rate.text()) + "%", 10, true,
                                rate.value >= 70 ? theme::SUCCESS : theme::DANGER);
        rate_line->setObjectName("collectionRate");
        rate_line->setContentsMargins(10, 0, 10, 0);
        v->addWidget(rate_line);
        auto* bar = progress(box, rate.value, 200, theme::SUCCESS);
        bar->setObjectName("collectionBar");
        auto* bar_row = new QHBoxLayout;
        bar_row->setContentsMargins(10, 0, 10, 0);
        bar_row->addWidget(bar);
        bar_row->addStretch(1);
        v->addLayout(bar_row);
        v->addStretch(1);

        const auto breakdown = dashboard::get_booking_breakdown(db());
        auto [bbox, bv] = panel(QStringLiteral("📌 Booking Breakdown"), "bookingBreakdownPanel");
        PanelTable b(bbox, bv, {"Type", "Count", "Advance"});
        long long total_count = 0;
        double total_advance = 0;
        for (const auto& r : breakdown) {
            // Starts with the neutral marker and changes it only on an exact match of the type's
            // text, so a type not named here still gets its row, with a neutral square.
            const char* marker = theme::NEUTRAL_SOFT;
            if (r.type == "Pre Book") marker = theme::BRAND;
            if (r.type == "Paid Book") marker = theme::SUCCESS;
            if (r.type == "Confirm Book") marker = theme::ALLOCATION;
            // The type is put into markup and must be escaped first: a name such as A<B would
            // otherwise be read as the start of a tag and lose part of its text.
            auto* type = b.cell(
                QString("<span style='color:%1'>■</span>&nbsp;%2").arg(marker, qs(r.type).toHtmlEscaped()),
                0);
            // Sets the format outright, so the coloured square is drawn as markup and the tags do
            // not show as text.
            type->setTextFormat(Qt::RichText);
            b.cell(count(r.count), 1);
            b.cell(money0(r.advance), 2, false, theme::ALLOCATION);
            b.next_row();
            // Summed from the same rows that are shown, so the total row agrees with the lines
            // above it, and without rows both totals stay 0.
            total_count += r.count;
            total_advance += r.advance;
        }
        // The rule sits inside the grid because the total row comes after it. With three types,
        // the data fills rows 1 to 3, this rule row 4, the total row 5 and the closing rule row 6.
        b.add_widget(rule(bbox));
        b.cell("TOTAL", 0, true, theme::TITLE_TEXT, theme::ROW_TOTAL);
        b.cell(count(total_count), 1, true, theme::TITLE_TEXT, theme::ROW_TOTAL);
        b.cell(money0(total_advance), 2, true, theme::ALLOCATION, theme::ROW_TOTAL);
        // Closes the total row; without this the rule would be placed on top of it.
        b.next_row();
        b.add_widget(rule(bbox));
        const char* colours[] = {theme::SUCCESS, theme::DANGER};
        const auto statuses = dashboard::get_booking_status_counts(db());
        // The colour goes by position, the first status in the success colour and the second in
        // the danger colour, so the order of the list matters. The limit of 2 matches the length
        // of colours and keeps the index inside it; further statuses are not shown.
        for (std::size_t i = 0; i < statuses.size() && i < 2; ++i) {
            auto* line = new QHBoxLayout;
            line->setContentsMargins(10, 0, 10, 0);
            line->addWidget(label(bbox, qs(statuses[i].label), 9, false, theme::TITLE_TEXT));
            line->addStretch(1);
            auto* n = label(bbox, count(statuses[i].count), 9, true, colours[i]);
            n->setObjectName("bookingStatusCount");
            line->addWidget(n);
            bv->addLayout(line);
        }
        bv->addStretch(1);
    }

    const auto rooms = dashboard::get_top_rooms(db());
    auto [rbox, rv] = panel(QStringLiteral("🏆 Top Rooms by Occupancy"), "topRoomsPanel");
    // With no rooms a short note takes the place of the table, which would otherwise be a heading
    // with nothing under it.
    if (rooms.empty()) {
        auto* none = new QLabel("No room data available", rbox);
        QFont italic = platform::font("Arial", 10);
        italic.setItalic(true);
        none->setFont(italic);
        none->setStyleSheet(QString("color: %1;").arg(theme::NEUTRAL_SOFT));
        none->setAlignment(Qt::AlignCenter);
        none->setObjectName("noRoomData");
        rv->addWidget(none);
    } else {
        // The final 2 makes Room and Type text columns; the three figures after them sit at the
        // right.
        PanelTable t(rbox, rv, {"Room", "Type", "Beds", "Occ.", "%"}, 2);
        for (const auto& r : rooms) {
            t.cell(qs(r.room), 0);
            t.cell(qs(r.type), 1);
            t.cell(count(r.total), 2);
            t.cell(count(r.occ), 3);
            // Tested from the top down: 100 takes the success colour, 50 up to but not including
            // 100 the caution colour, and less than 50 the danger colour. A full room is thus the
            // good case here, unlike on the Full Rooms card.
            const char* colour = r.pct == 100 ? theme::SUCCESS : r.pct >= 50 ? theme::CAUTION : theme::DANGER;
            t.cell(count(r.pct) + "%", 4, true, colour)->setObjectName("roomPct");
            t.next_row();
        }
    }
    rv->addStretch(1);
    column->addLayout(row);
}

// Builds the alerts and the activities as two dark lists of equal width. It also fills the
// caller's activities, which build_dashboard() logs once the page is complete.
void DashboardUI::build_lists_row(QVBoxLayout* column, const dashboard::Metrics& m, const std::string& role,
                                  dashboard::Activities& activities) {
    auto* row = new QHBoxLayout;
    row->setSpacing(14);

    auto* alerts_side = new QVBoxLayout;
    alerts_side->addWidget(section_heading(content_, QStringLiteral("⚠️ Alerts & Notifications")));
    struct Level {
        const char* section;
        const char* bar;
        const char* dot;
        const char* background;
    };
    // The section text is the key shared by a head and its cards, by which CardList::cards() and
    // has_head() find them; the other fields are only the look.
    const Level critical{"critical", theme::DANGER, "🔴", theme::ALERT_CRITICAL};
    const Level warning{"warnings", theme::CAUTION, "🟠", theme::ALERT_WARNING};
    const Level info{"info", theme::BRAND, "🔵", theme::ALERT_INFO};
    // Only the look of this level is used. The card for an empty section keeps the key of that
    // section, so the empty text here never reaches the list.
    const Level good{"", theme::SUCCESS_BRIGHT, "🟢", theme::ALERT_GOOD};
    CardList* a = dark_list(content_, alerts_side, "alertsPanel", platform::font("Arial", 10, true));
    a->setAccessibleName("Alerts & Notifications");
    // The alerts are worked out from the metrics already read plus their own queries, and are cut
    // down to the role before any card is made from them.
    const dashboard::Alerts alerts = dashboard::filter_alerts_for_role(dashboard::get_alerts(m, db()), role);
    // Adds the head first and then its cards, since the list shows rows in the order they were
    // added. The sections must therefore be added from the most to the least urgent.
    const auto alert_section = [&](const QString& head, const std::vector<dashboard::Alert>& list,
                                   const Level& level, const QString& none) {
        a->add_head(head, level.section);
        for (const auto& al : list)
            a->add_card(level.section, false, QColor(level.bar), QColor(level.background),
                        QString::fromUtf8(level.dot), qs(al.text), qs(al.detail));
        // A section without alerts gets one green card with the text in none. Info passes an empty
        // text, so an empty info section shows its head and nothing else.
        if (list.empty() && !none.isEmpty())
            a->add_card(level.section, true, QColor(good.bar), QColor(good.background),
                        QString::fromUtf8(good.dot), none);
    };
    alert_section(QStringLiteral("🔴 Critical"), alerts.critical, critical, "No critical alerts");
    alert_section(QStringLiteral("🟠 Warnings"), alerts.warnings, warning, "No warnings");
    alert_section(QStringLiteral("🔵 Info"), alerts.info, info, {});
    row->addLayout(alerts_side, 1);

    auto* activity_side = new QVBoxLayout;
    activity_side->addWidget(section_heading(content_, QStringLiteral("🕐 Recent Activities")));
    // Must come before the table of sections is walked, as its entries point at the lists filled
    // here.
    activities = dashboard::get_recent_activities(db());
    struct Section {
        QString head;
        const char* key;
        // Points into the caller's activities and copies nothing; the entries last only for this
        // function, and the caller's object outlives it.
        const std::vector<std::string>* lines;
        const char* bar;
        const char* none;
        bool shown;
    };
    // Only the payments depend on the role; staff see the other three sections.
    const Section sections[] = {
        {QStringLiteral("📦 Recent Allocations"), "recent_allocations", &activities.recent_allocations,
         theme::BRAND, "No recent allocations", true},
        {QStringLiteral("📅 Upcoming Checkouts (7 days)"), "upcoming_checkouts",
         &activities.upcoming_checkouts, theme::CAUTION, "No upcoming checkouts", true},
        {QStringLiteral("💰 Recent Payments"), "recent_payments", &activities.recent_payments,
         theme::SUCCESS_BRIGHT, "No recent payments", !is_staff(role)},
        {QStringLiteral("📌 Recent Bookings"), "recent_bookings", &activities.recent_bookings,
         theme::ALLOCATION, "No recent bookings", true},
    };
    CardList* act = dark_list(content_, activity_side, "activitiesPanel", platform::font("Arial", 10));
    act->setAccessibleName("Recent Activities");
    // The activity cards share one background, so the coloured bar at the left is what sets the
    // sections apart.
    const QColor card(theme::DASHBOARD_CARD);
    for (const Section& s : sections) {
        if (!s.shown) continue;
        act->add_head(s.head, s.key);
        // The empty argument is the dot: the activity cards carry none, so their text begins at
        // the padding.
        for (const auto& line : *s.lines) act->add_card(s.key, false, QColor(s.bar), card, {}, qs(line));
        if (s.lines->empty()) act->add_card(s.key, true, QColor(theme::NEUTRAL_SOFT), card, {}, s.none);
    }
    row->addLayout(activity_side, 1);
    column->addLayout(row);
}

// The links for bookings, payments and charges pass through here with the name of an entry.
// Without a navigator the page stays where it is and a message says so.
void DashboardUI::open_page(const QString& entry) {
    if (!navigator_) {
        platform::show_error(this, "Open Page",
                             "Unable to open page:\nThe dashboard is not in the main window.");
        return;
    }
    // The main window schedules this page's deletion; nothing of it is used after the call.
    navigator_->open_entry(entry);
}

void DashboardUI::open_bookings() {
    open_page("Bookings");
}
void DashboardUI::open_payments() {
    open_page("Payments");
}
void DashboardUI::open_charges() {
    open_page("Charges");
}

void DashboardUI::open_visualization() {
    if (!navigator_) {
        platform::show_error(this, "Visualization",
                             "Unable to open visualization:\nThe dashboard is not in the main window.");
        return;
    }
    // The lambda captures nothing and works with the parent, user name and navigator it is given,
    // so it does not depend on this page still being there when it runs.
    navigator_->show_page([](QWidget* parent, const QString& username, Navigator* navigator) -> QWidget* {
        try {
            return new RoomVisualizationPage(parent, username, navigator);
        } catch (const std::exception& e) {
            // The failure is reported on the parent passed in, and the function then returns null
            // in place of a page.
            platform::show_error(parent, "Visualization",
                                 QStringLiteral("Unable to open visualization:\n%1").arg(e.what()));
        }
        return nullptr;
    });
}

// Installed on the application, so it sees the events of every object in the program. The cheap
// test of the type comes first, and false lets an event continue on its normal way.
bool DashboardUI::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel || !isVisible()) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    // Accepts the page and the widgets inside it. isAncestorOf() stops at window borders, so a
    // dialog or popup opened from the page keeps its own wheel. Objects that are not widgets give
    // a null target and pass through.
    if (!target || (target != this && !isAncestorOf(target))) return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    // One unit per notch of 120; finer wheels add up to whole notches.
    wheel_rest_ += wheel->angleDelta().y();
    // Turning down gives negative deltas, so the sign is reversed to move the bar forward. Three
    // events of -50 add up as -50, -100 and -150: the first two give 0 units, the third gives 1.
    const int units = -wheel_rest_ / 120;
    // The remainder keeps its sign, so -150 leaves -30 for the next event and a slow turn loses
    // nothing.
    wheel_rest_ %= 120;
    if (units != 0) {
        QScrollBar* bar = scroll_->verticalScrollBar();
        // One unit moves the step of 20 times the lines set for the wheel, so 60 pixels with 3
        // lines. setValue() stops at either end of the range.
        bar->setValue(bar->value() + units * bar->singleStep() * QApplication::wheelScrollLines());
    }
    // Stops the event here, even when it did not yet make up a full notch, so the list or chart
    // under the pointer does not scroll as well.
    return true;
}

}  // namespace bunkhold::ui
