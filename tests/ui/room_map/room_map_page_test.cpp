/*
 * Drives the room map page against a seeded hostel, with the clock fixed at 10 March 2026. A test
 * seeds or changes rows, opens the page in a host window, clicks a bed's tile in the grid, and
 * then uses the actions that the side panel offers for that bed. Results are read from three
 * places: the page's cards, figures and panel, the database, and the activity log, where a redraw
 * leaves one View Room Visualization entry. Actions that open or close other windows finish
 * through queued deletions, so those tests call process_deletes before reading the redrawn map.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include <functional>
#include <memory>

#include "session/state.h"
#include "store/db.h"
#include "support/db_check.h"
#include "support/room_map_seed.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "support/ui_helpers.h"
#include "ui/allocation/allocate_now_window.h"
#include "ui/allocation/allocation_page.h"
#include "ui/bookings/booking_management_page.h"
#include "ui/bookings/fulfill_booking_window.h"
#include "ui/bookings/quick_booking_window.h"
#include "ui/room_map/fulfill_token_dialog.h"
#include "ui/room_map/room_grid.h"
#include "ui/room_map/room_map_palette.h"
#include "ui/room_map/room_visualization_page.h"
#include "ui/shell/dashboard_window.h"
#include "ui/student_window/student_detail_window.h"
#include "util/clock.h"

using namespace bunkhold;
using test::Answer;
using test::BoxKind;

namespace {

// Owns the host window; the host owns the page, and page is a plain pointer that dangles once host
// is reset or replaced. Rows a test needs on the first drawing must be written before open; later
// ones appear after a reload.
class RoomMapPageTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Fixed before the seeding, so the seed and the page count from the same day.
        clock = std::make_unique<util::ScopedFixedClock>("2026-03-10 10:00:00");
        {
            auto db = store::connect_direct();
            h = test::seed_map_hostel(db);
        }
        session::set_logged_in("boss", "Admin", 1);
    }
    void TearDown() override {
        // Closes windows that a test left open, such as a student window, while the page behind
        // them still exists. Their deletion is queued, so process_deletes must run before the host
        // goes, and the host goes before the base fixture's own TearDown.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != host.get() && w->isVisible()) w->close();
        test::process_deletes();
        host.reset();
        AppTest::TearDown();
    }
    ui::RoomVisualizationPage* open() {
        // A second call in one test destroys the former host together with its page, then page
        // points to the new one.
        host = std::make_unique<test::ScreenHost>();
        host->resize(1300, 720);
        page = new ui::RoomVisualizationPage(host.get(), "boss");
        host->put(page);
        return page;
    }
    static ui::RoomGrid* grid(QWidget* on) { return test::child<ui::RoomGrid>(on, "roomGrid"); }
    ui::RoomGrid* grid() { return grid(page); }
    // The room numbers of the cards, in grid order.
    QStringList cards() {
        QStringList out;
        // Cuts the fixed prefix by its length: the title "🚪  Room 10" gives "10". A change of the
        // prefix in the grid would break the names here.
        for (const auto& card : grid()->cards()) out << card.title.mid(QStringLiteral("🚪  Room ").size());
        return out;
    }
    const ui::RoomGrid::Bed* tile(std::int64_t bed_id) { return grid()->bed(bed_id); }
    QRect tile_rect(std::int64_t bed_id) { return grid()->bed_rect(bed_id); }
    // Clicks the bed's tile where the grid draws it.
    static void click_bed(QWidget* on, std::int64_t bed_id) {
        const QRect at = grid(on)->bed_rect(bed_id);
        // A bed that is not drawn has an empty rectangle and gets no click, so such a mistake
        // shows in the checks that follow, not here.
        if (!at.isEmpty()) QTest::mouseClick(grid(on)->viewport(), Qt::LeftButton, {}, at.center());
    }
    void click_bed(std::int64_t bed_id) { click_bed(page, bed_id); }
    QString value(const QString& label) {
        // A value label is named value_ plus its caption. The fallback text stands for a missing
        // row, which lets a test require that a row is absent.
        auto* l = page->findChild<QLabel*>("value_" + label);
        return l ? l->text() : QStringLiteral("<none>");
    }
    QString panel_text(const char* name) { return test::child<QLabel>(page, name)->text(); }
    // The action rows the panel offers, by object name.
    QStringList actions() {
        QStringList out;
        // Searches the panel's body alone, so buttons elsewhere on the page stay out; the result
        // follows the order in which findChildren meets them, and tests compare that order.
        for (auto* b : page->findChild<QWidget*>("panelBody")->findChildren<QPushButton*>())
            if (b->objectName().startsWith("action")) out << b->objectName();
        return out;
    }
    QString figure(const char* name) { return test::child<QLabel>(page, name)->text(); }
    static std::string bed_status(std::int64_t id) {
        return test::main_scalar("SELECT status FROM bed WHERE bed_id = " + std::to_string(id));
    }
    // Writes behind the map's back, foreign keys off, as another program might.
    static void exec_direct(const std::string& sql) {
        auto db = store::connect_direct();
        db.exec(sql);
    }
    // Tests read this count before and after an action: a rise of one means one redraw, where
    // has_log would already be satisfied by the first opening.
    static int log_count(const std::string& action) {
        int n = 0;
        for (const auto& e : test::log_entries())
            if (e[1] == action) ++n;
        return n;
    }

    std::unique_ptr<util::ScopedFixedClock> clock;
    test::MapHostel h;
    std::unique_ptr<test::ScreenHost> host;
    ui::RoomVisualizationPage* page = nullptr;
};

TEST_F(RoomMapPageTest, DrawsTheHostelSortedAsTextWithItsFiguresCardsAndTiles) {
    open();
    // Compared as text, 10 comes before 2, and digits come before the letter of B1.
    EXPECT_EQ(cards(), (QStringList{"10", "2", "7", "B1"}));
    EXPECT_EQ(figure("figureTotalRooms"), "4");
    // Beds, while the figure above counts rooms: the occupied ones are bed 1 of room 10, bed 2 of
    // room 2 and bed 1 of room B1. The four booked beds appear in none of these figures.
    EXPECT_EQ(figure("figureOccupied"), "3");
    EXPECT_EQ(figure("figureAvailable"), "1");
    EXPECT_EQ(figure("figureOutOfOrder"), "1");

    const auto* room2 = grid()->card(h.room2);
    ASSERT_NE(room2, nullptr);
    EXPECT_EQ(room2->type, "Dorm");
    // Room 2 has four beds but its counts add up to three, because the booked bed 3 is not in
    // them.
    EXPECT_EQ(room2->counts[0], "● 1 occupied");
    EXPECT_EQ(room2->counts[1], "● 1 free");
    EXPECT_EQ(room2->counts[2], "● 1 OOO");
    const auto* room7 = grid()->card(h.room7);
    ASSERT_NE(room7, nullptr);
    EXPECT_EQ(room7->note, "No beds configured");
    EXPECT_EQ(room7->type, "");
    EXPECT_EQ(room7->counts[1], "");

    struct Tile {
        std::int64_t bed;
        const char* caption;
        bool pending;
    };
    // The caption falls from the student's name to the token, then to the bare status. Names are
    // cut to twelve characters: Hamza Qureshi has 13 and ends in an ellipsis after 11, Bilal
    // Hassan has exactly 12 and stays whole. One token, 482913, holds a bed in room 2 and another
    // in room B1.
    for (const Tile& t : {Tile{h.r10b1, "Hamza Qures…", true}, Tile{h.r2b2, "Bilal Hassan", false},
                          Tile{h.r2b3, "#482913", false}, Tile{h.b1b2, "#482913", false},
                          Tile{h.r10b2, "#775533", false}, Tile{h.r10b3, "Booked", false},
                          Tile{h.r2b4, "Out of Order", false}, Tile{h.b1b1, "Occupied", false}}) {
        auto* bt = tile(t.bed);
        ASSERT_NE(bt, nullptr);
        EXPECT_EQ(bt->caption, QString::fromUtf8(t.caption)) << t.bed;
        EXPECT_EQ(bt->pending, t.pending) << t.bed;
    }
    // Beds sit two to a row, by bed number.
    EXPECT_LT(tile_rect(h.r10b1).x(), tile_rect(h.r10b2).x());
    EXPECT_GT(tile_rect(h.r10b3).y(), tile_rect(h.r10b1).y());
    EXPECT_EQ(tile_rect(h.r10b3).x(), tile_rect(h.r10b1).x());
    EXPECT_TRUE(grid()->card_rect(h.room10).contains(tile_rect(h.r10b1)));

    EXPECT_EQ(panel_text("panelTitle"), "Bed Details");
    EXPECT_TRUE(test::has_log("View Room Visualization", "Rendered 4 rooms | filter=All rooms"));
}

TEST_F(RoomMapPageTest, ChipsAndSearchChooseTheCardsAndEveryLoadIsLogged) {
    open();
    test::click(page, "filterOccupied");
    // The chip keeps a room if at least one of its beds is occupied, which drops room 7.
    EXPECT_EQ(cards(), (QStringList{"10", "2", "B1"}));
    EXPECT_TRUE(test::child<QPushButton>(page, "filterOccupied")->isChecked());
    EXPECT_FALSE(test::child<QPushButton>(page, "filterAll")->isChecked());
    EXPECT_TRUE(test::has_log("View Room Visualization", "Rendered 3 rooms | filter=Occupied"));

    test::click(page, "filterAll");
    // The search ignores case and looks at the full name, since the tile itself shows just Hamza
    // Qures…
    test::type_into(page, "searchEntry", "QURESHI");
    EXPECT_EQ(cards(), (QStringList{"10"}));
    test::type_into(page, "searchEntry", "482913");
    EXPECT_EQ(cards(), (QStringList{"2", "B1"}));
    test::click(page, "filterOutOfOrder");
    // Chip and search apply together: both rooms hold token 482913, but only room 2 has a bed out
    // of order.
    EXPECT_EQ(cards(), (QStringList{"2"}));
    test::type_into(page, "searchEntry", "nobody");
    EXPECT_EQ(cards(), QStringList{});
    EXPECT_EQ(panel_text("emptyGridLabel"), "No rooms match your search.");
    // The figures count every bed, whatever is drawn.
    EXPECT_EQ(figure("figureOccupied"), "3");
    EXPECT_TRUE(test::has_log("View Room Visualization", "Rendered 0 rooms | filter=Out of order"));

    // The search and chip are cleared before the rooms are deleted; left in place, they could be
    // the reason for an empty grid, and the message for an empty hostel would not be tested.
    test::type_into(page, "searchEntry", "");
    test::click(page, "filterAll");
    exec_direct("DELETE FROM bed; DELETE FROM room");
    test::click(page, "refreshButton");
    EXPECT_EQ(panel_text("emptyGridLabel"), "No rooms have been added yet.");
    EXPECT_EQ(figure("figureTotalRooms"), "0");
}

// A name on the map in a script drawn taller than the field's own font reads whole typed in the search: the
// field's text area is as tall as the line drawn, its marks included, and keeps its height whatever is typed.
TEST_F(RoomMapPageTest, TheSearchFieldIsAsTallAsTheTextTypedInIt) {
    const char* const texts[] = {
        "ปั้นเลิศ ประเสริฐวงศ์ศักดิ์ กิตติพัฒน์",  // Thai: tone marks over vowels
        "عَبْدُ الرَّحْمٰنِ بْنُ مُحَمَّدٍ الْهَاشِمِيُّ",  // Arabic: vowel marks above and below
        "Nguyễn Phượng Thuỷ Lưỡng Ỗ",  // Vietnamese: stacked accents
    };
    // Two students in beds and one holding a bed with a token.
    const std::int64_t students[] = {h.hamza, h.bilal, h.sara};
    // Text i goes to student i, before the page opens, because the field takes its height from the
    // names on the map.
    for (std::size_t i = 0; i < std::size(texts); ++i)
        test::exec_main(std::string("UPDATE student SET full_name = '") + texts[i] +
                        "' WHERE student_id = " + std::to_string(students[i]));
    open();
    auto* search = test::child<QLineEdit>(page, "searchEntry");
    const int height = search->height();
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        search->setText(QString::fromUtf8(text));
        QApplication::processEvents();
        // Rebuilds the rectangle in which the line edit draws its text: the style's contents area
        // for a frame of this width, less the text margins.
        QStyleOptionFrame frame;
        frame.initFrom(search);
        frame.lineWidth = search->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, search);
        const QRect area = search->style()->subElementRect(QStyle::SE_LineEditContents, &frame, search);
        const QMargins margins = search->textMargins();
        const QRect text_area =
            area.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());
        // The field centres the line its text's fonts make and keeps its own font's baseline.
        const QFontMetrics fm = search->fontMetrics();
        // A script that falls back to another font can need a taller line than the field's own
        // font, so the larger of the two counts.
        const int line = std::max(fm.boundingRect(search->text()).height(), fm.height());
        // For a text area from 4, 30 high, with a line of 24 and an ascent of 15: 4 + (30 - 24 +
        // 1) / 2 + 15 = 4 + 3 + 15 = 22. The added 1 rounds an odd remainder up in the integer
        // division.
        const int baseline = text_area.top() + (text_area.height() - line + 1) / 2 + fm.ascent();
        const QRectF ink = test::drawn_ink(search->text(), search->font()).translated(0, baseline);
        EXPECT_GE(ink.top(), text_area.top());
        // QRect::bottom is the last row inside, top + height - 1, so the true lower edge is one
        // more.
        EXPECT_LE(ink.bottom(), text_area.bottom() + 1);
        EXPECT_EQ(search->height(), height);
    }
}

// On a hostel whose rooms and names are drawn in the field's own font the search field is an ordinary one,
// not as tall as a script the hostel does not hold.
TEST_F(RoomMapPageTest, OnAHostelOfLatinNamesTheSearchFieldIsAnOrdinaryOne) {
    const std::vector<std::vector<const char*>> hostels = {
        {},  // the map's own names
        {"Jose Maria Fernandez", "Mary-Jane Obrien", "Gwyneth Pryce-Jones"},
        {"José María Peña", "Ana Lúcia Gonçalves", "Zoë Brontë"},
    };
    for (const auto& names : hostels) {
        SCOPED_TRACE(names.empty() ? "as seeded" : names.front());
        const std::int64_t students[] = {h.hamza, h.bilal, h.sara};
        // A list with names replaces all three, so nothing of the former round stays; the empty
        // list leaves the seed as it is.
        for (std::size_t i = 0; i < names.size(); ++i)
            test::exec_main(std::string("UPDATE student SET full_name = '") + names[i] +
                            "' WHERE student_id = " + std::to_string(students[i]));
        open();
        auto* search = test::child<QLineEdit>(page, "searchEntry");
        // Made under the same parent, so it takes the same inherited font and style; as a local it
        // is destroyed before that parent is.
        QLineEdit ordinary(search->parentWidget());
        EXPECT_LE(search->height(), ordinary.sizeHint().height());
    }
}

TEST_F(RoomMapPageTest, TheFigurePillsNameTheirNumbersToAssistiveTools) {
    open();
    // Asks Qt for what a screen reader would say, which is not the label's text: that is the bare
    // number.
    const auto spoken = [](QWidget* w) {
        return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
    };
    const std::pair<const char*, const char*> pills[] = {{"figureTotalRooms", "Total rooms: 4"},
                                                         {"figureOccupied", "Occupied: 3"},
                                                         {"figureAvailable", "Available: 1"},
                                                         {"figureOutOfOrder", "Out of order: 1"}};
    for (const auto& [name, said] : pills) EXPECT_EQ(spoken(test::child<QLabel>(page, name)), said) << name;
    // A reload says the new numbers.
    click_bed(h.r2b1);
    // The question gets the scripted default answer, which lets the change through; one bed then
    // moves from Available, 1 to 0, to Out of order, 1 to 2.
    test::click(page, "actionMarkOutOfOrder");
    test::process_deletes();
    EXPECT_EQ(spoken(test::child<QLabel>(page, "figureAvailable")), "Available: 0");
    EXPECT_EQ(spoken(test::child<QLabel>(page, "figureOutOfOrder")), "Out of order: 2");
}

TEST_F(RoomMapPageTest, TheKeyboardAndAssistiveToolsReachEveryBed) {
    open();
    // Tab into the grid: the first bed is the keyboard's place; Space or Enter shows it, an arrow moves on.
    grid()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid(), Qt::Key_Space);
    EXPECT_EQ(page->selected_bed(), std::optional<std::int64_t>(h.r10b1));
    EXPECT_EQ(panel_text("panelTitle"), "Room 10  ·  Bed 1");
    QTest::keyClick(grid(), Qt::Key_Right);
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(panel_text("panelTitle"), "Room 10  ·  Bed 2");
    // The grid is read as its cards and tiles, each by what it shows.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(grid());
    QStringList names;
    for (int i = 0; i < a->childCount(); ++i) names << a->child(i)->text(QAccessible::Name);
    EXPECT_TRUE(names.contains("Room 2, Dorm, 1 occupied, 1 free, 1 OOO")) << names.join(" | ").toStdString();
    EXPECT_TRUE(names.contains("Room 7, No beds configured"));
    EXPECT_TRUE(names.contains(QString::fromUtf8("Bed 1, Occupied, Hamza Qures…, payment pending")));
    EXPECT_TRUE(names.contains("Bed 3, Booked, #482913"));
}

TEST_F(RoomMapPageTest, AChipFiltersHoweverItIsToggled) {
    open();
    // The same checks run for each way of toggling, because a filter bound to mouse clicks alone
    // would miss the key and the assistive action.
    struct Way {
        const char* how;
        std::function<void(QPushButton*)> toggle;
    };
    const Way ways[] = {
        {"mouse", [](QPushButton* chip) { QTest::mouseClick(chip, Qt::LeftButton); }},
        {"Space",
         [](QPushButton* chip) {
             chip->setFocus();
             QTest::keyClick(chip, Qt::Key_Space);
         }},
        {"assistive toggle",
         [](QPushButton* chip) {
             QAccessibleInterface* a = QAccessible::queryAccessibleInterface(chip);
             // Without this check doAction could be given a name the chip does not offer. A
             // failure here leaves the lambda, and the loop goes on.
             ASSERT_TRUE(
                 a->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
             a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
         }},
    };
    const auto checked = [this] {
        QStringList out;
        for (auto* chip : page->findChildren<QPushButton*>())
            if (chip->objectName().startsWith("filter") && chip->isChecked()) out << chip->objectName();
        return out;
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.how);
        test::click(page, "filterAll");
        w.toggle(test::child<QPushButton>(page, "filterOccupied"));
        EXPECT_EQ(page->filter(), room_map::Filter::Occupied);
        EXPECT_EQ(cards(), (QStringList{"10", "2", "B1"}));
        EXPECT_EQ(checked(), QStringList{"filterOccupied"});
        // Toggling the active chip again keeps its filter and draws the map afresh.
        const int loads = log_count("View Room Visualization");
        // A second toggle would uncheck an ordinary checkable button; here the chip has to stay
        // checked, and the log must grow by one redraw.
        w.toggle(test::child<QPushButton>(page, "filterOccupied"));
        EXPECT_EQ(page->filter(), room_map::Filter::Occupied);
        EXPECT_EQ(checked(), QStringList{"filterOccupied"});
        EXPECT_EQ(log_count("View Room Visualization"), loads + 1);
    }
}

TEST_F(RoomMapPageTest, ThePanelShowsEachKindOfBedWithItsActions) {
    // Gives bed 1 of room 2 the status Booked with no booking behind it, for the last case.
    test::exec_main("UPDATE bed SET status = 'Booked' WHERE bed_id = " + std::to_string(h.r2b1));
    open();
    // values lists rows to look up and may be partial; the absent-row text from value() requires
    // that there is no such row. actions is compared whole, so an extra button fails.
    struct Case {
        std::int64_t bed;
        const char* title;
        const char* badge;
        std::vector<std::pair<const char*, const char*>> values;
        QStringList actions;
    };
    // What the panel offers depends on the records behind the bed as well as its status: an
    // occupied bed with a student gets five actions, one without a student just
    // actionMarkAvailable. A booked bed with a token gets actionFulfillToken, one without a token
    // actionFulfillBooking, and one without a record nothing.
    const Case cases[] = {
        {h.r10b1,
         "Room 10  ·  Bed 1",
         "  Occupied  ",
         {{"Name", "Hamza Qureshi"},
          {"Phone", "0300-1111111"},
          {"Allocated", "2026-02-01"},
          {"Checkout", "2026-08-01"},
          {"Rent", "Rs 9,000"},
          {"Payment", "⚠ Pending"}},
         {"actionViewStudent", "actionRecordPayment", "actionGenerateInvoice", "actionEditAllocation",
          "actionCheckout"}},
        {h.r2b2,
         "Room 2  ·  Bed 2",
         "  Occupied  ",
         {{"Name", "Bilal Hassan"}, {"Payment", "<none>"}},
         {"actionViewStudent", "actionRecordPayment", "actionGenerateInvoice", "actionEditAllocation",
          "actionCheckout"}},
        {h.b1b1, "Room B1  ·  Bed 1", "  Occupied  ", {{"Name", "<none>"}}, {"actionMarkAvailable"}},
        {h.r2b4, "Room 2  ·  Bed 4", "  Out of Order  ", {}, {"actionMarkAvailable"}},
        {h.r2b3,
         "Room 2  ·  Bed 3",
         "  Booked  ",
         {{"Token #", "482913"},
          {"Type", "Walk-in"},
          {"Guest", "Walk Guest"},
          {"Phone", "0333"},
          {"Beds", "2"},
          {"Advance", "Rs 3,000"},
          {"Booked Date", "2026-03-01"},
          {"Expected Checkout", "2026-03-20"},
          {"Source", "Quick Booking"}},
         {"actionFulfillToken", "actionEditBooking"}},
        {h.r10b2,
         "Room 10  ·  Bed 2",
         "  Booked  ",
         {{"Token #", "775533"},
          {"Type", "Student booking"},
          {"Student", "Sara Ahmed"},
          {"Phone", "0301"},
          {"Booked Date", "2026-04-01"},
          {"Expected Checkout", "2026-10-01"},
          {"Source", "Regular Booking"}},
         {"actionFulfillToken", "actionEditBooking"}},
        {h.r10b3,
         "Room 10  ·  Bed 3",
         "  Booked  ",
         {{"Type", "Student booking"},
          {"Student", "Zainab Noor"},
          {"Alloc. date", "2026-04-15"},
          {"Checkout", "2026-09-15"},
          {"Advance", "Rs 1,500"},
          {"Token #", "— (no token assigned)"}},
         {"actionFulfillBooking", "actionEditBooking"}},
        {h.r2b1, "Room 2  ·  Bed 1", "  Booked  ", {{"Type", "<none>"}}, {}},
    };
    // The last round leaves bed 1 of room 2 selected, and the checks after the loop depend on it.
    for (const Case& c : cases) {
        click_bed(c.bed);
        EXPECT_EQ(panel_text("panelTitle"), QString::fromUtf8(c.title));
        EXPECT_EQ(panel_text("panelBadge"), c.badge);
        for (const auto& [label, v] : c.values)
            EXPECT_EQ(value(label), QString::fromUtf8(v)) << c.title << label;
        EXPECT_EQ(actions(), c.actions) << c.title;
        // Only the clicked tile carries the selection ring.
        for (const auto& card : grid()->cards())
            for (const auto& b : card.beds)
                EXPECT_EQ(grid()->ring(b.bed_id) == ui::room_map_palette::SELECTED_RING, b.bed_id == c.bed);
    }
    EXPECT_EQ(panel_text("noBookingLabel"), "No booking record found for this bed.");
    // Clicking the active chip reads the map again; the selection has to survive it.
    test::click(page, "filterAll");
    test::process_deletes();
    EXPECT_EQ(panel_text("panelTitle"), "Room 2  ·  Bed 1");  // drawn again from the new read
}

TEST_F(RoomMapPageTest, MarkingABedChangesItOnlyWhileItHasTheShownStatus) {
    open();
    click_bed(h.r2b1);
    // Holds for the next question alone: the same click below is answered by default and goes
    // through.
    dialogs.next_answer(Answer::No);
    test::click(page, "actionMarkOutOfOrder");
    EXPECT_EQ(dialogs.last().title, "Mark out of order");
    EXPECT_EQ(dialogs.last().text, "Mark Bed 1 as Out of Order?");
    EXPECT_EQ(bed_status(h.r2b1), "Available");

    test::click(page, "actionMarkOutOfOrder");
    test::process_deletes();
    EXPECT_EQ(bed_status(h.r2b1), "Out of Order");
    EXPECT_TRUE(test::has_log("Bed Status Change", "Bed " + std::to_string(h.r2b1) + " → Out of Order"));
    // The map and its panel show the bed as it is now.
    EXPECT_EQ(figure("figureOutOfOrder"), "2");
    EXPECT_EQ(figure("figureAvailable"), "0");
    EXPECT_EQ(panel_text("panelBadge"), "  Out of Order  ");
    EXPECT_EQ(actions(), QStringList{"actionMarkAvailable"});

    test::click(page, "actionMarkAvailable");
    test::process_deletes();
    EXPECT_EQ(dialogs.last().text, "Mark Bed 1 as Available?");
    EXPECT_EQ(bed_status(h.r2b1), "Available");

    // Someone else allocated the bed since the map was drawn: nothing is written, the map says so, over
    // the map already drawn again.
    test::exec_main("UPDATE bed SET status = 'Occupied' WHERE bed_id = " + std::to_string(h.r2b1));
    dialogs.clear();
    // Stands between the page and the scripted dialogs and passes each call on to them. On a
    // warning it first runs on_box, so the test can read the page at the moment the box would be
    // open over it.
    struct Watch : ui::platform::DialogHook {
        test::ScriptedDialogs& answers;
        std::function<void()> on_box;
        Watch(test::ScriptedDialogs& d, std::function<void()> f) : answers(d), on_box(std::move(f)) {}
        void box(QWidget* over, BoxKind kind, const QString& title, const QString& text) override {
            if (kind == BoxKind::Warning) on_box();
            answers.box(over, kind, title, text);
        }
        Answer question(BoxKind kind, const QString& title, const QString& text) override {
            return answers.question(kind, title, text);
        }
        QString file(FileKind kind, const QString& caption, const QString& dir,
                     const QString& filter) override {
            return answers.file(kind, caption, dir, filter);
        }
    };
    QStringList under_the_warning;
    // These three values are taken inside the warning; read after the click, they could not tell
    // whether the redraw came before or after the box.
    Watch watch(dialogs, [&] {
        under_the_warning << figure("figureOccupied") << tile(h.r2b1)->caption << panel_text("panelBadge");
    });
    ui::platform::set_dialog_hook(&watch);
    test::click(page, "actionMarkOutOfOrder");
    // The hook is a pointer to a local, so the fixture's dialogs are put back before watch goes
    // out of scope.
    ui::platform::set_dialog_hook(&dialogs);
    test::process_deletes();
    EXPECT_EQ(bed_status(h.r2b1), "Occupied");
    EXPECT_EQ(dialogs.last().kind, BoxKind::Warning);
    EXPECT_EQ(dialogs.last().text, "Bed 1 is no longer Available; the map has been refreshed.");
    // Four occupied beds, the seeded three and this one. Its caption is the bare status, since the
    // direct update made no allocation.
    EXPECT_EQ(under_the_warning, (QStringList{"4", "Occupied", "  Occupied  "}));
    EXPECT_EQ(panel_text("panelBadge"), "  Occupied  ");
    EXPECT_EQ(actions(), QStringList{"actionMarkAvailable"});
}

TEST_F(RoomMapPageTest, AllocateNowPlacesAStudentOnTheBedAndRedrawsTheMap) {
    test::Id student = 0;
    {
        // Added before the page and its form are opened; the test picks no student on the form,
        // and the query below checks that this one was placed.
        auto db = store::connect_direct();
        student = test::insert_student(db, {.full_name = "Imran Qadir"});
    }
    open();
    click_bed(h.r2b1);
    test::click(page, "actionAllocateNow");
    auto* popup = test::open_dialog(host.get(), "allocateBedPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->windowTitle(), "Allocate Bed");
    auto* form = test::child<ui::AllocationPage>(popup, {});
    ASSERT_NE(form, nullptr);
    // Called directly, so the bed is preselected by the time bed_choice is read.
    form->_preselect_bed_flow();
    EXPECT_EQ(form->bed_choice(), std::optional<std::int64_t>(h.r2b1));
    test::click(form, "allocateButton");
    test::process_deletes();
    EXPECT_EQ(test::main_scalar(
                  "SELECT student_id FROM allocation WHERE allocation_status = 'Active' AND bed_id = " +
                  std::to_string(h.r2b1)),
              std::to_string(student));
    EXPECT_EQ(bed_status(h.r2b1), "Occupied");
    EXPECT_EQ(test::open_dialog(host.get(), "allocateBedPopup"), nullptr);
    EXPECT_EQ(tile(h.r2b1)->caption, "Imran Qadir");
    EXPECT_EQ(figure("figureOccupied"), "4");
}

TEST_F(RoomMapPageTest, QuickBookingAndFulfillingABookingRedrawTheMap) {
    open();
    click_bed(h.r2b1);
    test::click(page, "actionQuickBooking");
    auto* walk_in = test::visible_window<ui::QuickBookingWindow>();
    ASSERT_NE(walk_in, nullptr);
    auto* check = test::child<QAbstractButton>(walk_in, QString("bedCheck_%1").arg(h.r2b1));
    // A check box answers to clicks on its box and label, not on the empty space beside them, so
    // the click goes near the left edge and not to the centre.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    test::type_into(walk_in, "guestName", "Late Arrival");
    test::click(walk_in, "bookNowButton");
    test::process_deletes();
    // The token is generated on booking, so it is read back and not written into the test. The
    // assertion on it keeps an empty one from passing as the caption "#".
    const std::string token =
        test::main_scalar("SELECT token_number FROM quick_booking WHERE guest_name = 'Late Arrival'");
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(bed_status(h.r2b1), "Booked");
    EXPECT_EQ(tile(h.r2b1)->caption, "#" + QString::fromStdString(token));

    click_bed(h.r10b3);
    test::click(page, "actionFulfillBooking");
    auto* allocate = test::visible_window<ui::AllocateNowWindow>();
    ASSERT_NE(allocate, nullptr);
    test::click(allocate->form(), "saveAllocationButton");
    test::process_deletes();
    EXPECT_EQ(test::main_scalar("SELECT booking_status FROM booking WHERE student_id = " +
                                std::to_string(h.zainab)),
              "Allocated");
    EXPECT_EQ(bed_status(h.r10b3), "Occupied");
    EXPECT_EQ(tile(h.r10b3)->caption, "Zainab Noor");
    EXPECT_EQ(panel_text("panelBadge"), "  Occupied  ");
}

TEST_F(RoomMapPageTest, StudentActionsOpenTheStudentWindowAtTheirTab) {
    open();
    click_bed(h.r10b1);
    struct Case {
        const char* action;
        const char* tab;
        const char* logged;
    };
    for (const Case& c :
         {Case{"actionViewStudent", ui::StudentDetailWindow::DETAILS_TAB, "None"},
          Case{"actionRecordPayment", ui::StudentDetailWindow::PAYMENTS_TAB, "tab_payments"},
          Case{"actionGenerateInvoice", ui::StudentDetailWindow::PAYMENTS_TAB, "tab_payments"},
          Case{"actionEditAllocation", ui::StudentDetailWindow::EDIT_ALLOCATION_TAB, "tab_edit_alloc"},
          Case{"actionCheckout", ui::StudentDetailWindow::CHECKOUT_TAB, "tab_checkout"}}) {
        test::click(page, c.action);
        auto* w = test::visible_window<ui::StudentDetailWindow>();
        ASSERT_NE(w, nullptr) << c.action;
        EXPECT_EQ(w->student_id(), QString::number(h.hamza));
        EXPECT_EQ(w->current_tab(), c.tab) << c.action;
        EXPECT_TRUE(test::has_log("Open Student From Visualization",
                                  "student_id=" + std::to_string(h.hamza) + " tab=" + c.logged));
        // Closing the window redraws the map.
        const int loads = log_count("View Room Visualization");
        w->close();
        test::process_deletes();
        EXPECT_EQ(log_count("View Room Visualization"), loads + 1);
    }

    // A student that no longer exists: the window's own message, the entry still written, the map unchanged.
    exec_direct("DELETE FROM student WHERE student_id = " + std::to_string(h.hamza));
    // The map has not been read again since the student was deleted, so the panel still offers the
    // student's actions.
    const int opened = log_count("Open Student From Visualization");
    test::click(page, "actionViewStudent");
    test::process_deletes();
    EXPECT_EQ(dialogs.last().text, "Student data not found");
    EXPECT_EQ(test::visible_window<ui::StudentDetailWindow>(), nullptr);
    EXPECT_EQ(log_count("Open Student From Visualization"), opened + 1);
    EXPECT_EQ(tile(h.r10b1)->caption, "Hamza Qures…");
}

TEST_F(RoomMapPageTest, TheTokenDialogExplainsEachTokenAndOpensTheWindowThatFulfilsIt) {
    open();
    test::click(page, "fulfillTokenButton");
    auto* dialog = test::visible_window<ui::FulfillTokenDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Fulfill Token");
    EXPECT_EQ(dialog->size(), QSize(380, 190));
    EXPECT_EQ(test::child<QLineEdit>(dialog, "tokenEntry")->text(), "");
    struct Case {
        const char* typed;
        const char* message;
    };
    // Spaces count as no input. 48291 lacks the last digit of the seeded 482913 and must not be
    // found: tokens match whole.
    for (const Case& c :
         {Case{"  ", "Please enter a token number."}, Case{"111111", "Token already cancelled."},
          Case{"999000", "Booking already allocated."},
          Case{"48291", "Token not found in any active booking."}}) {
        test::type_into(dialog, "tokenEntry", c.typed);
        QTest::keyClick(test::child<QLineEdit>(dialog, "tokenEntry"), Qt::Key_Return);
        EXPECT_EQ(test::child<QLabel>(dialog, "tokenMessage")->text(), c.message) << c.typed;
        EXPECT_TRUE(dialog->isVisible());
    }

    // A walk-in token: the dialog goes and the fulfilment window opens on the token.
    test::type_into(dialog, "tokenEntry", "482913");
    test::click(dialog, "lookUpButton");
    test::process_deletes();
    EXPECT_EQ(test::visible_window<ui::FulfillTokenDialog>(), nullptr);
    auto* fulfil = test::visible_window<ui::FulfillBookingWindow>();
    ASSERT_NE(fulfil, nullptr);
    EXPECT_EQ(test::child<QLineEdit>(fulfil, "tokenEntry")->text(), "482913");
    const int loads = log_count("View Room Visualization");
    fulfil->close();
    test::process_deletes();
    EXPECT_EQ(log_count("View Room Visualization"), loads + 1);

    // A student token from the panel: the dialog holds it, and the allocate-now window takes the student.
    click_bed(h.r10b2);
    // From the panel the dialog opens with the bed's token filled in; from fulfillTokenButton it
    // opened empty.
    test::click(page, "actionFulfillToken");
    dialog = test::visible_window<ui::FulfillTokenDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(test::child<QLineEdit>(dialog, "tokenEntry")->text(), "775533");
    test::click(dialog, "lookUpButton");
    test::process_deletes();
    auto* allocate = test::visible_window<ui::AllocateNowWindow>();
    ASSERT_NE(allocate, nullptr);
    test::click(allocate->form(), "saveAllocationButton");
    test::process_deletes();
    EXPECT_EQ(bed_status(h.r10b2), "Occupied");
    EXPECT_EQ(test::main_scalar("SELECT status FROM student WHERE student_id = " + std::to_string(h.sara)),
              "Active");
    EXPECT_EQ(tile(h.r10b2)->caption, "Sara Ahmed");
}

TEST_F(RoomMapPageTest, AddingAStudentFromTheMapClosesThePopUpAndRedrawsIt) {
    open();
    test::click(page, "addStudentButton");
    auto* popup = test::open_dialog(host.get(), "addStudentPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->windowTitle(), "Add Student");
    test::type_into(popup, "full_name", "Nadia Karim");
    test::type_into(popup, "father_name", "Karim Ullah");
    test::type_into(popup, "phone", "0345");
    test::choose(popup, "gender", "Female");
    const int loads = log_count("View Room Visualization");
    test::click(popup, "saveButton");
    test::process_deletes();
    EXPECT_EQ(test::main_scalar("SELECT COUNT(*) FROM student WHERE full_name = 'Nadia Karim'"), "1");
    EXPECT_EQ(test::open_dialog(host.get(), "addStudentPopup"), nullptr);
    EXPECT_EQ(log_count("View Room Visualization"), loads + 1);
}

TEST_F(RoomMapPageTest, EditBookingGoesToTheBookingsPageOrSaysWhereItIs) {
    open();
    click_bed(h.r2b3);
    test::click(page, "actionEditBooking");
    // open() gives the page no navigator, so it cannot change pages and says where to go.
    EXPECT_EQ(dialogs.last().title, "Navigate");
    EXPECT_EQ(dialogs.last().text, "Go to Bookings in the sidebar.");
    // The first map goes before the second is built; page dangles from here on, so the rest works
    // through map.
    host.reset();

    // Inside the main window the bookings page takes the map's place; the map goes once its handler is done.
    test::ScreenHost main_host;
    auto* window = new ui::DashboardWindow(&main_host, "boss");
    main_host.put(window);
    // The window calls this to build the page and hands over its navigator, which the map needs
    // for going to the bookings.
    window->change_page([](QWidget* parent, const QString& user, ui::Navigator* navigator) -> QWidget* {
        return new ui::RoomVisualizationPage(parent, user, navigator);
    });
    // A QPointer turns null when its object is deleted, which the last check relies on.
    QPointer<ui::RoomVisualizationPage> map =
        qobject_cast<ui::RoomVisualizationPage*>(window->current_page());
    ASSERT_NE(map, nullptr);
    click_bed(map, h.r2b3);
    test::click(map, "actionEditBooking");
    EXPECT_NE(qobject_cast<ui::BookingManagementPage*>(window->current_page()), nullptr);
    // The click came from a button inside the map, so deleting the map at once would destroy it
    // under its own handler; the deletion is queued and run here.
    test::process_deletes();
    EXPECT_TRUE(map.isNull());
}

}  // namespace
