/*
 * Opens the whole dashboard window for a role and checks what its page shows: cards, charts,
 * panels, alerts, log entries and the links to other pages. A test seeds the database first if it
 * needs data, then calls open_as(), since the page takes its figures when it is built. The helpers
 * search the current page's content afresh on each call, because a refresh replaces that content
 * and a quick link replaces the page itself. The clock is fixed, so dates and the distances
 * between them are stable.
 */
#include <gtest/gtest.h>

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <map>
#include <memory>

#include "session/currency.h"
#include "session/state.h"
#include "store/db.h"
#include "support/dashboard_seed.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "support/ui_helpers.h"
#include "ui/bookings/booking_management_page.h"
#include "ui/charges/charges_page.h"
#include "ui/dashboard/card_list.h"
#include "ui/dashboard/dashboard_ui.h"
#include "ui/payments/payment_page.h"
#include "ui/room_map/room_visualization_page.h"
#include "ui/shell/dashboard_window.h"
#include "util/clock.h"

using namespace bunkhold;

namespace {

class DashboardPage : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        clock = std::make_unique<util::ScopedFixedClock>(test::DASHBOARD_TODAY);
    }
    // Takes things down in the reverse order of their making: the widgets go while the fixed clock
    // and the base fixture's surroundings still exist.
    void TearDown() override {
        host.reset();
        clock.reset();
        AppTest::TearDown();
    }
    void seed() {
        SQLite::Database db = store::connect_db();
        test::seed_dashboard_hostel(db);
    }
    // Destroys the former window before the role changes, so no old page lives on under a new
    // session. The pointers in window and those returned earlier are dead after the next call.
    ui::DashboardUI* open_as(const std::string& role) {
        host.reset();
        session::set_logged_in("sam", role, 1);
        host = std::make_unique<test::ScreenHost>();
        host->resize(1366, 768);
        window = new ui::DashboardWindow(host.get(), "sam");
        host->put(window);
        return page();
    }
    // Gives null once another page has replaced the dashboard, because the cast fails; the helpers
    // that go through it must not be used then.
    ui::DashboardUI* page() { return qobject_cast<ui::DashboardUI*>(window->current_page()); }
    // Titles come in the order findChildren() meets the cards, so comparing them with a list
    // checks the order as well as the presence.
    QStringList card_titles() {
        QStringList out;
        for (auto* c : page()->content()->findChildren<QWidget*>("metricCard"))
            out << c->property("title").toString();
        return out;
    }
    QLabel* card_value_label(const QString& title) {
        for (auto* c : page()->content()->findChildren<QWidget*>("metricCard"))
            if (c->property("title") == title) return c->findChild<QLabel*>("cardValue");
        return nullptr;
    }
    QString card_value(const QString& title) {
        QLabel* label = card_value_label(title);
        return label ? label->text() : "<no card>";
    }
    ui::CardList* list(const QString& name) { return find<ui::CardList>(name); }
    // The cards of a list as it shows them: the dot, when the card has one, ahead of the text.
    QStringList card_texts(const QString& name, const QString& section = {}) {
        QStringList out;
        for (const auto* c : list(name)->cards(section))
            out << (c->dot.isEmpty() ? c->text : c->dot + "  " + c->text);
        return out;
    }
    // Searches the dashboard's content alone, not the window around it, and gives null when
    // nothing of that name and type is there. Tests use that null to check that a panel is hidden
    // from a role.
    template <class T>
    T* find(const QString& name) {
        return page()->content()->findChild<T*>(name);
    }
    // Counts entries where has_log() only tells whether one exists, which is what shows that a
    // refresh logs again.
    int log_count(const std::string& action) {
        int n = 0;
        for (const auto& e : test::log_entries())
            if (e[1] == action) ++n;
        return n;
    }

    std::unique_ptr<util::ScopedFixedClock> clock;
    std::unique_ptr<test::ScreenHost> host;
    ui::DashboardWindow* window = nullptr;
};

TEST_F(DashboardPage, EachRoleSeesItsCardsSectionsAndAlerts) {
    seed();
    // Each role sees a prefix of this one list: Staff the first 10, down to "Full Rooms", Manager
    // 14, down to "Monthly Expenses", and Admin all 20. Moving a title across one of those bounds
    // changes who is expected to see it.
    const QStringList all = {
        "Active Students", "Total Rooms",       "Occupied Beds",        "Booked Beds",
        "Active Bookings", "Occupancy Rate",    "Pending Fees",         "Active Allocations",
        "Available Rooms", "Full Rooms",        "Total Students",       "Monthly Revenue",
        "Charges Payment", "Monthly Expenses",  "Total Deposits",       "Security Fee",
        "Advance Fee",     "Inactive Students", "Checked Out Students", "Unpaid Fee Amount"};
    struct Case {
        const char* role;
        int cards;
        bool money, chart;
    };
    for (const Case c :
         {Case{"Staff", 10, false, false}, Case{"Manager", 14, true, false}, Case{"Admin", 20, true, true}}) {
        SCOPED_TRACE(c.role);
        open_as(c.role);
        ASSERT_NE(page(), nullptr);
        EXPECT_EQ(card_titles(), all.mid(0, c.cards));
        EXPECT_EQ(find<QWidget>("collectionBand") != nullptr, c.money);
        EXPECT_EQ(find<QWidget>("feeSummaryPanel") != nullptr, c.money);
        EXPECT_EQ(find<QWidget>("bookingBreakdownPanel") != nullptr, c.money);
        EXPECT_EQ(list("activitiesPanel")->has_head("recent_payments"), c.money);
        EXPECT_EQ(find<QWidget>("revenueChartBox") != nullptr, c.chart);
        EXPECT_NE(find<QWidget>("topRoomsPanel"), nullptr);
        EXPECT_NE(find<QWidget>("pieBox"), nullptr);
        EXPECT_EQ(find<QPushButton>("quickChargesButton")->text(), QStringLiteral("🧾 Charges"));

        const QStringList critical = card_texts("alertsPanel", "critical");
        const QStringList warnings = card_texts("alertsPanel", "warnings");
        EXPECT_TRUE(critical.contains(QStringLiteral("🔴  Overdue checkout: Ali")));
        // An unpaid fee alert naming a student is for Admin alone, while the count of unpaid
        // records among the warnings is for Manager too.
        EXPECT_EQ(critical.contains(QStringLiteral("🔴  High unpaid fee: Ali")),
                  std::string(c.role) == "Admin");
        EXPECT_EQ(warnings.contains(QStringLiteral("🟠  4 unpaid fee record(s)")), c.money);
        EXPECT_EQ(card_texts("activitiesPanel", "recent_payments").size(), c.money ? 4 : 0);
    }
    // Staff: cards in rows of 4, 4 and 2.
    open_as("Staff");
    // Positions in the grid are compared through y: card 3 shares the first row with card 0, card
    // 4 starts the second, and cards 8 and 9 make the short third row.
    const auto cards = page()->content()->findChildren<QWidget*>("metricCard");
    EXPECT_EQ(cards[3]->y(), cards[0]->y());
    EXPECT_GT(cards[4]->y(), cards[3]->y());
    EXPECT_EQ(cards[9]->y(), cards[8]->y());
    EXPECT_GT(cards[8]->y(), cards[7]->y());
}

TEST_F(DashboardPage, TheAdminsFiguresChartsPanelsAndLog) {
    seed();
    open_as("Admin");
    EXPECT_EQ(find<QLabel>("buildStamp")->text(), QStringLiteral("🕒 15 Mar 2026  10:00"));
    EXPECT_EQ(card_value("Occupied Beds"), "4/8");
    EXPECT_EQ(card_value("Occupancy Rate"), "50.0%");
    EXPECT_EQ(card_value("Monthly Revenue"), "Rs 1,450.00");
    EXPECT_EQ(card_value("Unpaid Fee Amount"), "Rs 19,000.50");
    EXPECT_EQ(find<QLabel>("todayCollection")->text(), "Rs 950.00");
    EXPECT_EQ(find<QLabel>("todayBookings")->text(), "3");

    // The slices come as occupied, booked, available and out of order. Here they are 4, 1, 2 and 1
    // beds, which add up to all 8, so the last one is 1 / 8 = 12.5%.
    auto* pie = find<QChartView>("occupancyPieView")->chart()->series().at(0);
    const auto slices = qobject_cast<QPieSeries*>(pie)->slices();
    ASSERT_EQ(slices.size(), 4);
    EXPECT_EQ(slices[0]->value(), 4);
    EXPECT_EQ(slices[0]->label(), "50.0%");  // 4 of the 8 beds, as the occupancy rate reads
    EXPECT_EQ(slices[2]->value(), 2);
    EXPECT_EQ(slices[3]->label(), "12.5%");  // the bed out of order
    QStringList figures;
    for (auto* l : find<QWidget>("pieBox")->findChildren<QLabel*>("pieFigure")) figures << l->text();
    // These figures have no line for the bed out of order, so 4 + 1 + 2 gives 7 of the 8 beds. The
    // list is compared whole, which fixes its order too.
    EXPECT_EQ(figures, (QStringList{"Total Beds: 8", "Occupied: 4", "Booked: 1", "Available: 2",
                                    "Total Rooms: 4", "Occupied Rooms: 1", "Available Rooms: 3",
                                    "Full Rooms: 1", "Occupancy Rate: 50.0%"}));

    auto* bars = qobject_cast<QBarSeries*>(find<QChartView>("revenueChartView")->chart()->series().at(0));
    ASSERT_EQ(bars->barSets().size(), 2);
    EXPECT_EQ(bars->barSets()[0]->label(), "Revenue");
    // This bar's 1400 is not the 1,450.00 of the Monthly Revenue card, so a change to one figure
    // need not move the other.
    EXPECT_EQ(bars->barSets()[0]->at(5), 1400);
    EXPECT_EQ(bars->barSets()[1]->at(3), 400);

    auto* rate = find<QLabel>("collectionRate");
    EXPECT_EQ(rate->text(), "Collection Rate:  20.8%");
    EXPECT_TRUE(rate->styleSheet().contains("#E74C3C"));
    QStringList pct;
    for (auto* l : find<QWidget>("topRoomsPanel")->findChildren<QLabel*>("roomPct"))
        pct << l->text() + " " + l->styleSheet().mid(7, 7);
    EXPECT_EQ(pct, (QStringList{"100% #27AE60", "50% #E67E22", "0% #E74C3C"}));
    QStringList status;
    for (auto* l : find<QWidget>("bookingBreakdownPanel")->findChildren<QLabel*>("bookingStatusCount"))
        status << l->text();
    EXPECT_EQ(status, (QStringList{"2", "1"}));

    // Omar is due on 2026-03-22, seven days after the fixed 2026-03-15 and so just inside the 4–7
    // day alert. Sara, due on the 18th, is only three days away and does not come first here.
    EXPECT_EQ(card_texts("alertsPanel", "info").first(), QStringLiteral("🔵  Checkout in 4–7 days: Omar"));
    // Each level's cards in its colours; assistive technologies read a card's dot, text and detail.
    ui::CardList* alerts = list("alertsPanel");
    const std::tuple<const char*, const char*, const char*> looks[] = {{"critical", "#E74C3C", "#4A1010"},
                                                                       {"warnings", "#E67E22", "#4A2800"},
                                                                       {"info", "#3498DB", "#0D2D45"}};
    for (const auto& [section, bar, background] : looks)
        for (const auto* c : alerts->cards(section)) {
            SCOPED_TRACE(c->text.toStdString());
            EXPECT_EQ(c->bar, QColor(bar));
            EXPECT_EQ(c->background, QColor(background));
            EXPECT_FALSE(c->empty);
        }
    // Row 0 is the section's head, so row 1 is the first card. The checkout was due one day before
    // the fixed date, which makes it overdue.
    EXPECT_EQ(alerts->model()->data(alerts->model()->index(1, 0), Qt::AccessibleTextRole).toString(),
              QStringLiteral("🔴  Overdue checkout: Ali\nWas due on 2026-03-14"));
    EXPECT_EQ(
        card_texts("activitiesPanel", "upcoming_checkouts"),
        (QStringList{QStringLiteral("Sara  —  due 2026-03-18"), QStringLiteral("Omar  —  due 2026-03-22")}));

    EXPECT_TRUE(test::has_log("View Dashboard", "Dashboard page loaded"));
    EXPECT_TRUE(test::has_log("Dashboard Metrics Loaded", "'occupancy_rate': 50.0, 'active_allocations': 4"));
    // The expected text breaks off inside the list of checkouts, since a part of the entry's
    // details is enough for a match.
    EXPECT_TRUE(
        test::has_log("Dashboard Activities Loaded", "'upcoming_checkouts': ['Sara  —  due 2026-03-18'"));
}

TEST_F(DashboardPage, AnEmptyHostelShowsZerosAndTheGoodAlerts) {
    open_as("Manager");
    EXPECT_EQ(card_value("Occupied Beds"), "0/0");
    // Without beds there is nothing to divide by, and the rate reads "0%". A hostel that has beds
    // but none occupied reads "0.0%" instead, as the pie test's first case shows.
    EXPECT_EQ(card_value("Occupancy Rate"), "0%");
    EXPECT_EQ(find<QLabel>("collectionRate")->text(), "Collection Rate:  0%");
    EXPECT_NE(find<QLabel>("noRoomData"), nullptr);
    // An empty section is not left blank: it gets one card saying that all is well, so the list
    // still holds a row under each head.
    EXPECT_EQ(card_texts("alertsPanel", "critical"), QStringList{QStringLiteral("🟢  No critical alerts")});
    EXPECT_EQ(card_texts("alertsPanel", "warnings"), QStringList{QStringLiteral("🟢  No warnings")});
    EXPECT_EQ(card_texts("alertsPanel", "info"), QStringList{QStringLiteral("🔵  Occupancy is low at 0%")});
    // Every row in its order: each head, then its cards; the empty sections' cards at the good level.
    ui::CardList* alerts = list("alertsPanel");
    QStringList rows;
    for (int r = 0; r < alerts->count(); ++r) {
        const auto& it = alerts->item(r);
        // The colours are compared in lower case because QColor::name() gives them so. A card's
        // text comes without its dot here, as the dot is held apart from it.
        rows << (it.head ? it.text : QString("%1 %2 %3").arg(it.text, it.bar.name(), it.background.name()));
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("🔴 Critical"), "No critical alerts #2ecc71 #0d3520",
                                 QStringLiteral("🟠 Warnings"), "No warnings #2ecc71 #0d3520",
                                 QStringLiteral("🔵 Info"), "Occupancy is low at 0% #3498db #0d2d45"}));
    EXPECT_EQ(card_texts("activitiesPanel", "recent_bookings"), QStringList{"No recent bookings"});
}

// Where a one-line label draws the characters [from, to) of its text: their leftmost and rightmost edge.
std::pair<double, double> drawn_span(const QLabel* label, qsizetype from, qsizetype to) {
    // Lays the text out again with the label's own font and direction, as a label offers no way to
    // ask where a character is drawn.
    QTextLayout layout(label->text(), label->font());
    QTextOption option;
    option.setTextDirection(label->layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // Starts with the edges the wrong way round, so the first position measured replaces both.
    std::pair<double, double> span{1e9, -1e9};
    // The end position counts too, as the far edge of the last character. Taking the least and the
    // greatest x is needed because in right-to-left text a later character can lie further left.
    for (qsizetype i = from; i <= to; ++i) {
        const double x = line.cursorToX(int(i));
        span = {std::min(span.first, x), std::max(span.second, x)};
    }
    return span;
}

TEST_F(DashboardPage, AmountsReadSymbolFirstWhateverTheSymbolsScript) {
    // Two of the symbols are written in Arabic script, which can pull the symbol to the other side
    // of the digits when drawn. The order of characters in the string would not reveal that, so
    // the test compares drawn positions.
    for (const char* symbol : {"؋", "د.إ", "₨"}) {
        // Has to be set before open_as(), since the amounts are turned into text while the page is
        // built.
        session::currency_state().currency_symbol = symbol;
        open_as("Manager");
        const QString sym = QString::fromUtf8(symbol);
        for (QLabel* label : {find<QLabel>("todayCollection"), card_value_label("Monthly Revenue")}) {
            ASSERT_NE(label, nullptr);
            const QString text = label->text();
            const qsizetype at = text.indexOf(sym), digits = text.indexOf("0.00");
            ASSERT_TRUE(at >= 0 && digits >= 0) << text.toStdString();
            // The symbol's right edge must lie left of the digits' left edge. The 4 is the length
            // of "0.00", which an unseeded hostel shows for both amounts.
            EXPECT_LT(drawn_span(label, at, at + sym.size()).second,
                      drawn_span(label, digits, digits + 4).first)
                << symbol << ": " << text.toStdString();
        }
    }
}

TEST_F(DashboardPage, ThePieSharesEveryBedAsTheFiguresBesideItCountThem) {
    struct Case {
        const char* hostel;
        std::vector<std::string> beds;
        QStringList wedges;  // each wedge's legend name, beds and the share its label shows ("" when hidden)
        QString rate;
    };
    // The out-of-order wedge exists only when there are such beds, so the case without beds
    // expects three wedges. An empty wedge hides its label, which leaves the trailing space in
    // texts such as "Booked 0 ".
    const Case cases[] = {
        {"every bed out of order",
         {"Out of Order", "Out of Order", "Out of Order"},
         {"Occupied 0 ", "Booked 0 ", "Available 0 ", "Out of Order 3 100.0%"},
         "Occupancy Rate: 0.0%"},
        {"no beds", {}, {"Occupied 0 ", "Booked 0 ", "Available 0 "}, "Occupancy Rate: 0%"},
        {"one bed of each",
         {"Occupied", "Booked", "Available", "Out of Order"},
         {"Occupied 1 25.0%", "Booked 1 25.0%", "Available 1 25.0%", "Out of Order 1 25.0%"},
         "Occupancy Rate: 25.0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostel);
        {
            SQLite::Database db = store::connect_db();
            // Beds go first because they refer to their room. Both tables are emptied so that the
            // beds of the previous case do not add to this one's shares.
            db.exec("DELETE FROM bed; DELETE FROM room");
            const test::Id type = test::insert_room_type(db);
            const test::Id room = test::insert_room(db, {.room_type_id = type, .room_number = "1"});
            int n = 0;
            for (const auto& status : c.beds)
                test::insert_bed(db, {.room_id = room, .bed_number = ++n, .status = status});
        }
        open_as("Admin");
        QChart* chart = find<QChartView>("occupancyPieView")->chart();
        auto* pie = qobject_cast<QPieSeries*>(chart->series().at(0));
        const auto markers = chart->legend()->markers(pie);
        // Markers and slices are paired by index below, which holds only while there is one marker
        // for each slice.
        ASSERT_EQ(markers.size(), pie->slices().size());
        // What the legend names, with the beds of each wedge and the share on it; a blank disc stands in
        // for an empty pie, out of the legend.
        QStringList shown;
        for (int i = 0; i < markers.size(); ++i) {
            const QPieSlice* s = pie->slices()[i];
            if (!markers[i]->isVisible()) {
                EXPECT_TRUE(c.beds.empty());
                EXPECT_FALSE(s->isLabelVisible());
                continue;
            }
            shown << QString("%1 %2 %3")
                         .arg(markers[i]->label())
                         .arg(s->value())
                         .arg(s->isLabelVisible() ? s->label() : QString());
        }
        EXPECT_EQ(shown, c.wedges);
        // The occupancy rate is the last of the figures beside the pie, so a line added after it
        // would be compared in its place.
        EXPECT_EQ(find<QWidget>("pieBox")->findChildren<QLabel*>("pieFigure").last()->text(), c.rate);
    }
}

TEST_F(DashboardPage, TheRevenueAxisStepsByWholeNumbersWithoutRepeats) {
    struct Case {
        const char* months;
        double expense;  // spent this month; nothing else when not seeded
        bool seeded;
        double top;  // the axis's end
    };
    // The seeded case has to stay last: the loop clears only the expenses between cases, so the
    // seeded revenue would raise the axis of whatever came after it.
    const Case cases[] = {
        {"six empty months", 0, false, 1},
        {"a few units", 3, false, 4},
        {"an odd amount", 7, false, 8},
        {"the seeded hostel", 0, true, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.months);
        {
            SQLite::Database db = store::connect_direct();  // an expense by a user the test has not made
            // Removes the previous case's expense. Otherwise the 3 would still be there with the
            // 7, and the axis would have to reach 10 where 8 is expected.
            db.exec("DELETE FROM expenses");
            if (c.seeded) test::seed_dashboard_hostel(db);
            if (c.expense > 0) test::insert_expense(db, c.expense, "2026-03-10");
        }
        open_as("Admin");
        QChart* chart = find<QChartView>("revenueChartView")->chart();
        auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).at(0));
        ASSERT_NE(y, nullptr);
        // Fixed ticks are spread evenly from min to max, and the step worked out below depends on
        // that.
        EXPECT_EQ(y->tickType(), QValueAxis::TicksFixed);
        EXPECT_EQ(y->min(), 0);
        EXPECT_EQ(y->max(), c.top);
        // The labels as the axis prints them ("%.0f"): each tick a whole number, none twice.
        QStringList labels;
        // There is one gap fewer than there are ticks. An axis up to 8 with five ticks has a step
        // of 8 / 4 = 2, giving 0, 2, 4, 6 and 8.
        const double step = (y->max() - y->min()) / (y->tickCount() - 1);
        for (int i = 0; i < y->tickCount(); ++i) {
            const double tick = y->min() + i * step;
            // A tick between whole numbers would be printed rounded. On an axis up to 1, three
            // ticks would fall at 0, 0.5 and 1 and read "0", "0" and "1", so only two ticks can
            // pass there.
            EXPECT_EQ(tick, std::round(tick)) << tick;
            labels << QString::asprintf(qPrintable(y->labelFormat()), tick);
        }
        // removeDuplicates() returns how many entries it dropped, so 0 means that no label was
        // repeated.
        EXPECT_EQ(labels.removeDuplicates(), 0) << labels.join(", ").toStdString();
        EXPECT_GE(labels.size(), 2);
        EXPECT_LE(labels.size(), 6);
    }
}

// The contrast of two colours as the accessibility guidelines reckon it, from 1 (none) to 21.
double contrast(QColor a, QColor b) {
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        // The three weights add up to 1, so white has a luminance of 1 and black of 0.
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // Dividing the lighter by the darker makes the order of the arguments irrelevant. White
    // against black gives 1.05 / 0.05 = 21, and a colour against itself gives 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(DashboardPage, EveryCardsIconStandsOutFromWhatItIsDrawnOn) {
    open_as("Admin");
    const auto cards = page()->content()->findChildren<QWidget*>("metricCard");
    ASSERT_EQ(cards.size(), 20);
    for (QWidget* card : cards) {
        const QString title = card->property("title").toString();
        SCOPED_TRACE(title.toStdString());
        auto* icon = card->findChild<QLabel*>("cardIcon");
        ASSERT_NE(icon, nullptr);
        // The icon's square as the card draws it: the colour it is drawn on is the one most of the square
        // shows, and some of the glyph must stand well apart from it (a red glyph on red comes near 1).
        const QRect square(icon->mapTo(card, QPoint(0, 0)), icon->size());
        const QImage shot = card->grab().toImage().copy(square);
        std::map<QRgb, int> shares;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) ++shares[shot.pixel(x, y)];
        // The colour with the most pixels is taken as the background, which holds as long as the
        // glyph covers less of the square than what lies behind it.
        const QColor ground(std::max_element(shares.begin(), shares.end(), [](auto& a, auto& b) {
                                return a.second < b.second;
                            })->first);
        // Starts at 1, the lowest contrast there is. A single colour that reaches 2.5 is enough,
        // so the softened edges of a glyph do not fail the test.
        double best = 1;
        for (const auto& [rgb, n] : shares) best = std::max(best, contrast(QColor(rgb), ground));
        EXPECT_GE(best, 2.5) << "drawn on " << ground.name().toStdString();
    }
}

TEST_F(DashboardPage, RefreshRebuildsInPlaceAndLogsAgain) {
    seed();
    ui::DashboardUI* dash = open_as("Admin");
    // A QPointer turns null when its widget is destroyed, which makes the removal of the old
    // content visible without touching freed memory.
    QPointer<QWidget> old = dash->content();
    QTest::mouseClick(find<QPushButton>("refreshButton"), Qt::LeftButton);
    // The old content is deleted later and not during the click, so pending deletions have to run
    // before the pointer can be checked.
    test::process_deletes();
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(page(), dash);
    QTest::mouseClick(find<QPushButton>("quickRefreshButton"), Qt::LeftButton);
    // Three of each entry: one from opening the page, one from each of the two refresh buttons.
    EXPECT_EQ(log_count("View Dashboard"), 3);
    EXPECT_EQ(log_count("Dashboard Metrics Loaded"), 3);
    EXPECT_EQ(log_count("Dashboard Activities Loaded"), 3);
    EXPECT_EQ(card_value("Occupied Beds"), "4/8");
}

TEST_F(DashboardPage, QuickLinksReplaceTheDashboardWithTheirPages) {
    seed();
    struct Case {
        const char* role;
        const char* button;
        std::function<bool(QWidget*)> is_page;
    };
    const Case cases[] = {
        {"Admin", "openVisualizationButton",
         [](QWidget* w) { return qobject_cast<ui::RoomVisualizationPage*>(w); }},
        {"Manager", "quickBookingsButton",
         [](QWidget* w) { return qobject_cast<ui::BookingManagementPage*>(w); }},
        {"Staff", "quickPaymentsButton", [](QWidget* w) { return qobject_cast<ui::PaymentPage*>(w); }},
        {"Admin", "quickChargesButton", [](QWidget* w) { return qobject_cast<ui::ChargesPage*>(w); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        QPointer<ui::DashboardUI> dash = open_as(c.role);
        QTest::mouseClick(find<QPushButton>(c.button), Qt::LeftButton);
        // The new page is there as soon as the click returns, while the old dashboard goes only
        // once the pending deletions have run.
        EXPECT_TRUE(c.is_page(window->current_page()));
        test::process_deletes();
        EXPECT_TRUE(dash.isNull());
        // The new page must be the only direct child left, which shows that pages replace each
        // other and do not pile up in the window.
        EXPECT_EQ(window->content()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
    }
    // "Staff" reaches the charges page's notice.
    open_as("Staff");
    QTest::mouseClick(find<QPushButton>("quickChargesButton"), Qt::LeftButton);
    EXPECT_NE(window->current_page()->findChild<QLabel*>("accessRestrictedLabel"), nullptr);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(DashboardPage, TheWheelScrollsThePageFromItsListsUntilThePageGoes) {
    seed();
    open_as("Admin");
    QScrollBar* bar = page()->scroll_area()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // The wheel events go to the alert list's viewport, yet it is the page's scroll bar that must
    // move.
    QWidget* card = list("alertsPanel")->viewport();
    // Qt counts 120 units of angle for one notch of a common wheel, and a negative value turns it
    // towards the user, scrolling down.
    const auto turn = [](QWidget* target, int delta) {
        QWheelEvent e(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    };
    turn(card, -120);
    const int one_notch = bar->value();
    EXPECT_GT(one_notch, 0);
    // Devices with finer steps send parts of a notch. They are summed up, so -60 alone moves
    // nothing and the second -60 completes the notch.
    turn(card, -60);  // half a notch waits for the other half
    EXPECT_EQ(bar->value(), one_notch);
    turn(card, -60);
    EXPECT_EQ(bar->value(), 2 * one_notch);
    // Two notches up undo the two scrolled down, which brings the page back to its top.
    turn(card, 240);
    EXPECT_EQ(bar->value(), 0);

    QTest::mouseClick(find<QPushButton>("quickPaymentsButton"), Qt::LeftButton);
    // From here on bar and card are gone with the old page, so the last turn goes to the page that
    // is current now.
    test::process_deletes();
    turn(window->current_page(), -120);  // nothing left to scroll, nothing to crash
}

}  // namespace
