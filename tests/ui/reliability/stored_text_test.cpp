// What a guest or the staff typed is stored as typed, and every screen shows it as that text: markup,
// entities, links and pictures in a name, phone, note or remark stay letters. A stored photo is read only
// from inside the program's folder, on every screen that shows one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "session/state.h"
#include "store/db.h"
#include "support/db_check.h"
#include "support/room_map_seed.h"
#include "support/seed.h"
#include "support/seed_rows.h"
#include "support/student_seed.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "support/ui_helpers.h"
#include "ui/activity/log_table_model.h"
#include "ui/bookings/fulfill_booking_window.h"
#include "ui/checkout/checkout_details.h"
#include "ui/checkout/checkout_page.h"
#include "ui/platform/dialogs.h"
#include "ui/room_map/room_grid.h"
#include "ui/room_map/room_visualization_page.h"
#include "ui/student_window/student_detail_window.h"
#include "ui/students/student_form.h"
#include "ui/students/student_management_page.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/table_columns.h"
#include "util/clock.h"
#include "util/paths.h"

using namespace bunkhold;
namespace fs = std::filesystem;
using W = ui::StudentDetailWindow;

namespace {

// The occupant of room 10, bed 1, with markup in every text of the student row.
const std::string NAME = "<u>Ayesha</u> M";
// Holds a tag and an entity: read as markup it would come out as "Ali & Sons", so both kinds of
// change would show up in the comparison.
const std::string FATHER = "Ali <b>&amp; Sons</b>";
const std::string PHONE = "<i>0300</i>";
const std::string EMAIL = "<a href=\"https://example.test\">mail</a>";
// As rich text this would turn into a picture followed by "College", and the letters of the tag
// would be gone.
const std::string COLLEGE = "<img src=\"/etc/hostname\">College";
const std::string ROLL = "<s>R-1</s>";
const std::string CNIC = "<big>35202</big>";
const std::string KIN = "<h1>Kin</h1>";
const std::string RELATION = "<em>Uncle</em>";
const std::string KIN_PHONE = "<sub>0311</sub>";
// Her stay: its room and meal plan.
const std::string ROOM = "<b>10</b>";
const std::string MEAL = "<i>Full</i> Board";
// The student who booked room 10, bed 2, and the walk-in guest of token 482913.
const std::string BOOKED = "<strong>Sara</strong> &lt;A&gt;";
const std::string BOOKED_PHONE = "<code>0301</code>";
const std::string GUEST = "<b>Walk</b> &quot;Guest&quot;";
const std::string GUEST_PHONE = "<font color=\"red\">0333</font>";
// A checked-out student and the remark of the check-out.
const std::string GONE = "<table><tr><td>Old</td></tr></table> Guest";
const std::string REMARKS = "<u>left</u> <b>&amp; paid</b>";
// Put between single quotes in an SQL string in SetUp, as is CITY, so neither may contain a single
// quote.
const std::string HOSTEL = "<b>Maple</b> House";
const std::string CITY = "<i>Lahore</i>";

// The expected text for screens that show a value in capitals. The tags are letters too and change
// with the rest: "<u>Ayesha</u> M" becomes "<U>AYESHA</U> M".
QString upper(const std::string& s) {
    return QString::fromStdString(s).toUpper();
}

// Seeds a hostel whose texts are full of markup and offers helpers that open the screens showing
// them. The helpers record what they open in `owned`, and close_screens deletes it, either at
// teardown or earlier when a test needs its screens built afresh.
class StoredTextTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        clock = std::make_unique<util::ScopedFixedClock>("2026-03-10 10:00:00");
        {
            // This connection lives only to the end of the block, so it is gone before the seeding
            // calls further down.
            auto db = store::connect_direct();
            h = test::seed_map_hostel(db);
            // Has to be read before the updates below, which replace the name it searches for with
            // GONE.
            gone = db.execAndGet("SELECT student_id FROM student WHERE full_name = 'Old Guest'").getInt64();
            // Expects a statement with two placeholders, the text first and the id second. Binding
            // the text stores its quotes and angle brackets unchanged.
            auto set = [&](const std::string& sql, const std::string& value, std::int64_t id) {
                SQLite::Statement q(db, sql);
                q.bind(1, value);
                q.bind(2, static_cast<int64_t>(id));
                q.exec();
            };
            const std::pair<const char*, const std::string*> columns[] = {
                {"full_name", &NAME},
                {"father_name", &FATHER},
                {"phone", &PHONE},
                {"email", &EMAIL},
                {"college", &COLLEGE},
                {"roll_number", &ROLL},
                {"national_id", &CNIC},
                {"emergency_contact_name", &KIN},
                {"emergency_contact_relation", &RELATION},
                {"emergency_contact_number", &KIN_PHONE}};
            // A column name cannot be bound as a parameter, so it is joined in from the fixed list
            // above. The phone entry gives "UPDATE student SET phone = ? WHERE student_id = ?".
            for (const auto& [column, value] : columns)
                set(std::string("UPDATE student SET ") + column + " = ? WHERE student_id = ?", *value,
                    h.hamza);
            set("UPDATE student SET full_name = ? WHERE student_id = ?", BOOKED, h.sara);
            set("UPDATE student SET phone = ? WHERE student_id = ?", BOOKED_PHONE, h.sara);
            set("UPDATE student SET full_name = ? WHERE student_id = ?", GONE, gone);
            set("UPDATE allocation SET remarks = ? WHERE student_id = ?", REMARKS, gone);
            set("UPDATE room SET room_number = ? WHERE room_id = ?", ROOM, h.room10);
            set("UPDATE meal SET meal_type = ? WHERE meal_id = ?", MEAL, h.meal);
            SQLite::Statement guest(db,
                                    "UPDATE quick_booking SET guest_name = ?, guest_phone = ?, bed_ids = ? "
                                    "WHERE token_number = '482913'");
            guest.bind(1, GUEST);
            guest.bind(2, GUEST_PHONE);
            // The list of beds is stored as ids joined by a comma. Bed r2b3 is among them because
            // the room map test clicks that bed to reach the guest of the token.
            guest.bind(3, std::to_string(h.r2b3) + "," + std::to_string(h.b1b2));
            guest.exec();
        }
        test::seed_hostel(HOSTEL, CITY);
        // The checked-out pop-up names the hostel of the first account.
        const long long boss = test::seed_user("boss", "Admin");
        // Has no WHERE, so whichever account counts as the first one carries these values.
        test::exec_main("UPDATE user SET hostel_name = '" + HOSTEL + "', city = '" + CITY + "'");
        session::set_logged_in("boss", "Admin", boss);
    }
    void TearDown() override {
        close_screens();
        AppTest::TearDown();
    }
    void close_screens() {
        // A screen that is already gone left a null pointer, which delete ignores. Children such
        // as the checked-out pop-up go with their page.
        for (const QPointer<QWidget>& w : owned) delete w.data();
        owned.clear();
        test::flush_deletes();
    }
    // A screen of its own window, closed with the test.
    template <class T>
    T* keep(T* screen) {
        // Recorded before it is shown, so the screen is cleaned up even if a later step of the
        // test fails.
        owned.emplace_back(screen);
        screen->resize(1300, 760);
        screen->show();
        return screen;
    }
    // Opens the window of one student on the given tab. If the tab cannot be shown the test is
    // marked as failed but goes on with the window as it is, so later failures in the same trace
    // may stem from that.
    W* student_window(std::int64_t student, const char* tab) {
        auto* win = new W(nullptr, QString::number(student), "boss");
        test::flush_deletes();
        owned.emplace_back(win);
        EXPECT_TRUE(win->show_tab(tab)) << tab;
        return win;
    }
    QWidget* room_map_panel(std::int64_t bed) {
        auto* page = keep(new ui::RoomVisualizationPage(nullptr, "boss"));
        auto* grid = test::child<ui::RoomGrid>(page, "roomGrid");
        // The click goes to the viewport, which is the widget that receives the mouse in a
        // scrolling view, at the centre of the rectangle the grid reports for the bed.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->bed_rect(bed).center());
        // Clears away panel widgets that were replaced by the click and only wait for deletion, so
        // their texts are not read along with the new ones.
        test::flush_deletes();
        return test::child<QWidget>(page, "panelBody");
    }
    // Selects the row whose second column is GONE, opens its details and returns the pop-up found
    // among the children of the page, or null if there is none. The page is kept in `owned` and
    // the pop-up belongs to it.
    QWidget* checked_out_popup() {
        auto* page = keep(new ui::CheckoutDetails(nullptr, "boss"));
        auto* tree = test::child<QTreeWidget>(page, "studentsTree");
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(1) == QString::fromStdString(GONE))
                tree->setCurrentItem(tree->topLevelItem(i));
        test::click(page, "viewDetailButton");
        return page->findChild<ui::CheckedOutStudentPopup*>();
    }

    std::unique_ptr<util::ScopedFixedClock> clock;
    test::MapHostel h;
    // Id of the checked-out student, who is a different row from the occupant and the student with
    // the booking.
    std::int64_t gone = 0;
    std::vector<QPointer<QWidget>> owned;
};

TEST_F(StoredTextTest, EveryScreenShowsAStoredTextAsItWasTyped) {
    struct Screen {
        const char* name;
        std::function<QWidget*()> open;
        // The stored texts expected on this screen, written with the additions the screen makes,
        // such as " / 1" for the bed after the room.
        QStringList texts;
    };
    auto q = [](const std::string& s) { return QString::fromStdString(s); };
    const std::vector<Screen> screens = {
        {"student window, header",
         [&] { return test::child<QWidget>(student_window(h.hamza, W::DETAILS_TAB), "headerBand"); },
         {upper(HOSTEL), q(CITY)}},
        {"student window, details tab",
         [&] { return student_window(h.hamza, W::DETAILS_TAB)->nb()->currentWidget(); },
         {upper(NAME), q(FATHER), q(PHONE), q(EMAIL), q(COLLEGE), q(ROLL), q(CNIC), q(KIN), q(RELATION),
          q(KIN_PHONE), q(ROOM), q(MEAL)}},
        {"student window, edit-allocation tab",
         [&] { return student_window(h.hamza, W::EDIT_ALLOCATION_TAB)->nb()->currentWidget(); },
         {q(ROOM + " / 1"), q(MEAL)}},
        {"student window, check-out tab",
         [&] { return student_window(h.hamza, W::CHECKOUT_TAB)->nb()->currentWidget(); },
         {q(NAME), q(ROOM + " / 1")}},
        {"room map, occupied bed", [&] { return room_map_panel(h.r10b1); }, {q(NAME), q(PHONE)}},
        {"room map, booked bed", [&] { return room_map_panel(h.r10b2); }, {q(BOOKED), q(BOOKED_PHONE)}},
        {"room map, walk-in token", [&] { return room_map_panel(h.r2b3); }, {q(GUEST), q(GUEST_PHONE)}},
        {"token fulfilment",
         [&] {
             auto* w = keep(new ui::FulfillBookingWindow(nullptr, "boss"));
             test::type_into(w, "tokenEntry", "482913");
             test::click(w, "loadButton");
             return w;
         },
         {q(GUEST), q(GUEST_PHONE)}},
        {"check-out page",
         [&] {
             auto* page = keep(new ui::CheckoutPage(nullptr, "boss"));
             // The row is found by the id of the stay, since the names and room numbers in it are
             // the very texts under test.
             test::select_row(test::child<QTreeWidget>(page, "allocationsTree"),
                              QString::number(h.hamza_allocation));
             return page;
         },
         {q(NAME), q(ROOM + " / Bed 1"), q("Selected: " + NAME + " - Room " + ROOM)}},
        {"checked-out student pop-up",
         [&] { return checked_out_popup(); },
         {upper(GONE), q(REMARKS), upper(HOSTEL), q(CITY)}},
    };
    // The screens of earlier rounds stay open until teardown. They do not disturb the result,
    // because texts are collected only from below the current root.
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        QWidget* root = s.open();
        ASSERT_NE(root, nullptr);
        const QStringList shown = test::shown_texts(root);
        // A label only has to contain the text, so it may carry a caption or other words around
        // it. The stored part itself must be there letter for letter, tags and entities included.
        for (const QString& text : s.texts)
            EXPECT_TRUE(
                std::any_of(shown.begin(), shown.end(), [&](const QString& t) { return t.contains(text); }))
                << "no label shows " << text.toStdString();
    }
}

// A box says what it was given: its text carries a stored name or a database's own words.
TEST_F(StoredTextTest, AMessageBoxShowsItsTextAsWritten) {
    using namespace ui::platform;
    // Has markup at the start and line breaks in the middle. A label left to guess the format
    // would take it for rich text, drop the tags and fold the two line breaks into a space.
    const QString text =
        QString::fromStdString(NAME) + " has been successfully checked out!\n\nCheckout Date: 2026-03-10";
    // The answers are thrown away, because only the text on the box matters here.
    const std::vector<std::pair<const char*, std::function<void()>>> boxes = {
        {"information", [&] { show_info(nullptr, "Info", text); }},
        {"warning", [&] { show_warning(nullptr, "Warning", text); }},
        {"error", [&] { show_error(nullptr, "Error", text); }},
        {"yes or no", [&] { (void)ask_yes_no(nullptr, "Question", text); }},
        {"yes, no or cancel", [&] { (void)ask_yes_no_cancel(nullptr, "Question", text); }},
    };
    // Without the hook the functions open a real QMessageBox, whose label can be inspected. The
    // fixture's own hook is put back after the loop.
    set_dialog_hook(nullptr);
    for (const auto& [kind, show] : boxes) {
        SCOPED_TRACE(kind);
        QString seen;
        // Has to be set up before show(), which does not return until the box is closed. The timer
        // fires inside the event loop of the box, reads the label and rejects the box, and that
        // lets show() return.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Qt gives this object name to the label that holds the main text of a message box.
            if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) seen = test::shown_text(label);
            box->reject();
        });
        show();
        EXPECT_EQ(seen.toStdString(), text.toStdString());
    }
    set_dialog_hook(&dialogs);
}

// A tooltip that gives a cut text whole gives it as typed.
TEST_F(StoredTextTest, ATooltipShowsAStoredTextAsItWasTyped) {
    // The 200 extra letters make the text far wider than the widgets below, so it is cut and the
    // tooltip has a reason to give it whole. The markup stays at the front, where Qt looks when it
    // guesses the format.
    const QString name = QString::fromStdString(NAME) + QString(200, QChar('m'));
    struct Hover {
        const char* where;
        std::function<void(QWidget*)> show;  // rests the pointer on the text inside `host`
    };
    auto rest_on = [](QWidget* target, QPoint at) {
        // Sends the tooltip request directly instead of waiting for the hover delay. The event
        // needs the point twice, relative to the target and on the screen, and sendEvent has
        // handled it by the time it returns.
        QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &help);
    };
    const std::vector<Hover> hovers = {
        {"a table cell cut short",
         [&](QWidget* host) {
             auto* tree = new QTreeWidget(host);
             tree->setHeaderLabels({"Full Name", "Phone"});
             tree->addTopLevelItem(new QTreeWidgetItem({name, "0300"}));
             // Lets column 0, the name, become narrower than its text, so that it is cut in a tree
             // 300 pixels wide.
             ui::fit_columns(tree)->may_shrink(0);
             tree->resize(300, 200);
             host->show();
             // Lets the pending layout work run first, because the cell rectangle read next
             // depends on the final column widths.
             QApplication::processEvents();
             const QRect cell = tree->visualRect(tree->model()->index(0, 0));
             rest_on(tree->viewport(), cell.center());
         }},
        {"a label cut short",
         [&](QWidget* host) {
             auto* label = new ui::ElidedLabel(name, host);
             label->resize(120, 30);
             host->show();
             QApplication::processEvents();
             rest_on(label, label->rect().center());
         }},
        {"an activity-log entry",
         [&](QWidget* host) {
             auto* view = new QTableView(host);
             auto* model = new ui::LogTableModel(view);
             // The name is the fourth value of the row, which is why the pointer is put on column
             // 3 below.
             model->set_rows({{1, "boss", "View Student", name.toStdString(), "2026-03-10 10:00:00"}});
             view->setModel(model);
             view->resize(600, 200);
             host->show();
             QApplication::processEvents();
             rest_on(view->viewport(), view->visualRect(model->index(0, 3)).center());
         }},
    };
    for (const Hover& hover : hovers) {
        SCOPED_TRACE(hover.where);
        // Hides a tooltip left over from the previous round. Otherwise its text, which is the same
        // in every case, could be read as the result of this one.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "qtooltip_label") w->hide();
        // Lives for one round and takes the widgets created inside it along when it goes.
        QWidget host;
        host.resize(600, 200);
        hover.show(&host);
        EXPECT_EQ(test::shown_tooltip().toStdString(), name.toStdString());
    }
}

// A stored photo path names a file inside the program's folder, one outside it reached by "..", one outside
// it by its whole path, or a file that is no picture: only the first is shown, on every screen that shows
// photos.
TEST_F(StoredTextTest, PhotosAreReadOnlyFromInsideTheProgramsFolder) {
    const fs::path inside = test::make_image(util::students_dir() / "Ayesha" / "photo.png", 120, 150);
    // A proper picture, so the cases that point to it cannot fail to show for want of a readable
    // file. Only its place, beside the program's folder in the temporary home, can keep it off the
    // screen.
    const fs::path outside = test::make_image(home->path() / "private" / "secret.png", 120, 150);
    // Lies in the right folder and ends in .png but holds plain text, so here it is the content
    // that must lead to no picture.
    const fs::path not_a_picture =
        test::make_file(util::students_dir() / "Ayesha" / "notes.png", "plain text");
    struct Case {
        const char* what;
        std::string stored;
        bool shown;
    };
    // The path with ".." leads to a file that exists: from Documents/Bunkhold/Students three steps
    // up reach the home folder, and private/secret.png is the picture made above. Joining it to
    // the home folder without a check would therefore show it.
    const std::vector<Case> cases = {
        {"inside, relative to HOME", util::to_stored_path(inside), true},
        {"outside, by ..", "Documents/Bunkhold/Students/../../../private/secret.png", false},
        {"outside, whole path", outside.string(), false},
        {"inside, not a picture", not_a_picture.string(), false},
    };
    auto has_picture = [](QWidget* root) {
        for (QLabel* l : root->findChildren<QLabel*>())
            if (!l->pixmap().isNull()) return true;
        return false;
    };
    struct Screen {
        const char* name;
        std::function<bool()> shows_photo;
    };
    const std::vector<Screen> screens = {
        {"students list",
         [&] {
             // In this list the photo is the decoration of column 0 and the name is in column 1.
             // If the name is not found, the failure is reported explicitly, since a plain false
             // would pass in the three cases that expect no photo.
             auto* page = keep(new ui::StudentManagementPage(nullptr, "boss"));
             auto* model = test::child<QTreeView>(page, "tree")->model();
             for (int r = 0; r < model->rowCount(); ++r)
                 if (model->index(r, 1).data().toString() == QString::fromStdString(NAME))
                     return !model->index(r, 0).data(Qt::DecorationRole).value<QPixmap>().isNull();
             ADD_FAILURE() << "not listed";
             return false;
         }},
        {"student window", [&] { return has_picture(student_window(h.hamza, W::DETAILS_TAB)); }},
        {"edit-student form",
         [&] {
             auto* host = keep(new QWidget);
             // Becomes the layout of host by being created with it as parent. The form is created
             // as a child of host too, so closing the screens deletes all of it.
             new QVBoxLayout(host);
             new ui::EditStudentPage(host, "boss", QString::number(h.hamza), [] {});
             return has_picture(host);
         }},
        {"checked-out list",
         [&] {
             auto* page = keep(new ui::CheckoutDetails(nullptr, "boss"));
             // Here the photo is the icon of column 0, and a row that is not found is again
             // reported as a failure of its own.
             auto* tree = test::child<QTreeWidget>(page, "studentsTree");
             for (int i = 0; i < tree->topLevelItemCount(); ++i)
                 if (tree->topLevelItem(i)->text(1) == QString::fromStdString(GONE))
                     return !tree->topLevelItem(i)->icon(0).isNull();
             ADD_FAILURE() << "not listed";
             return false;
         }},
        {"checked-out pop-up", [&] { return has_picture(checked_out_popup()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has no WHERE, so the occupant and the checked-out student get the same path and one
        // update serves all five screens. The path stands between single quotes and must not
        // contain one.
        test::exec_main("UPDATE student SET photo = '" + c.stored + "'");
        for (const Screen& s : screens) {
            SCOPED_TRACE(s.name);
            EXPECT_EQ(s.shows_photo(), c.shown);
        }
        // The next case stores another path, and screens left open would still have been built
        // from this one. Closing them here makes every case start with new screens.
        close_screens();
    }
}

}  // namespace
