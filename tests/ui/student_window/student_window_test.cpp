/*
 * Drives the student detail window through its buttons, lists and dialogs, then checks what it
 * shows, what it writes to the database and what it opens on the desktop. A test typically seeds
 * rows through the fixture's connection, opens the window on a student, acts on a tab found by its
 * key, and reads back tables, log entries and recorded boxes. Rows and the user's role are mostly
 * set before the window opens, because the tabs read them as they load. Two derived fixtures add
 * unpaid fees and a fixed date with the charges tab's parts. Some tests run the separate check-out
 * page too, holding both screens to the same figures.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <filesystem>

#include "allocation/allocation_edit.h"
#include "charges/charge_engine.h"
#include "checkout/checkout.h"
#include "session/currency.h"
#include "session/state.h"
#include "store/db.h"
#include "support/booking_seed.h"
#include "support/db_check.h"
#include "support/long_texts.h"
#include "support/payment_seed.h"
#include "support/pdf_reader.h"
#include "support/seed.h"
#include "support/seed_hostel.h"
#include "support/student_seed.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "support/ui_input.h"
#include "ui/checkout/checkout_page.h"
#include "ui/platform/dialog_parent.h"
#include "ui/platform/dialogs.h"
#include "ui/student_window/charges_tab.h"
#include "ui/student_window/history_tab.h"
#include "ui/student_window/student_detail_window.h"
#include "ui/widgets/date_field.h"
#include "util/clock.h"
#include "util/paths.h"

using namespace bunkhold;
namespace fs = std::filesystem;
using W = ui::StudentDetailWindow;

namespace {

// The window deletes itself once it is closed, so the fixture holds it through a QPointer, which
// turns null by itself. A test may therefore close its window at any point, and the tear-down
// still knows whether one is left.
class StudentWindowTest : public test::AppTest {
protected:
    // The base fixture is set up first, so that the connection opens in the environment it
    // prepares. The ground inserted last gives the room, bed and meal ids that the seeded stays
    // refer to.
    void SetUp() override {
        test::AppTest::SetUp();
        db = std::make_unique<SQLite::Database>(store::connect_db());
        ground = test::insert_ground(*db);
    }
    // Takes things down in the reverse order: the window and its deferred deletions first, then
    // the connection, then the base environment. Closing the connection before the window would
    // leave widgets alive while what the test stands on goes away.
    void TearDown() override {
        if (win) win->close();
        test::flush_deletes();
        db.reset();
        test::AppTest::TearDown();
    }
    // Seeds an Active student with a stay in the ground's first bed, from 2026-01-05 to
    // 2026-06-30, and leaves the stay's id in allocation_id. A second call overwrites that id. The
    // bed's own status is not touched here, so a test that needs it Occupied sets it itself.
    test::Id active_student(const std::string& name = "Sara Khan", const std::string& cycle = "Monthly",
                            double deposit = 0, double advance = 0) {
        test::Id s = test::insert_student(*db, {.full_name = name, .status = "Active"});
        allocation_id = test::insert_allocation(*db, {.student_id = s,
                                                      .room_id = ground.room_id,
                                                      .bed_id = ground.first_bed_id,
                                                      .meal_id = ground.meal_id,
                                                      .allocation_date = "2026-01-05",
                                                      .expected_checkout_date = "2026-06-30",
                                                      .security_deposit = deposit,
                                                      .advance_paid = advance,
                                                      .payment_cycle = cycle});
        return s;
    }
    // Overwrites win without closing what it pointed to, so a test that opens a second window
    // closes the first and flushes before calling this. The flush at the end lets a window whose
    // student was not found delete itself, which leaves win null for the caller to check.
    void open(test::Id student) {
        win = new W(nullptr, QString::number(student), "staff1");
        test::flush_deletes();
    }
    // Collects the text of every label under the window, those on hidden tabs included, because
    // findChildren does not look at visibility. Finding a text here shows that the label exists,
    // not that it can be seen.
    QStringList labels() {
        QStringList out;
        for (QLabel* l : win->findChildren<QLabel*>()) out << l->text();
        return out;
    }

    // The connection the tests seed and read through. It is reset before the base tear-down runs.
    std::unique_ptr<SQLite::Database> db;
    test::Ground ground;
    // The stay made by the latest active_student call; 0 until there has been one.
    test::Id allocation_id = 0;
    QPointer<W> win;
};

// No stored text widens the student window. With every student field, the hostel's name and city and a
// document's type and file as long names in six scripts or as one 300-character word, and either currency
// symbol, the window keeps a laptop's and a wide screen's width on every tab; each Details value ends
// inside the window, draws inside its own box, and shows whole in its tooltip where it gives way; the
// hostel's name ends before the download button.
TEST_F(StudentWindowTest, NoStoredTextWidensTheWindow) {
    // One student lives here (the edit form shows), one has a booking (the allocate-now form shows).
    const test::Id sara = active_student();
    // Booked rather than Active, and given a booking instead of a stay, so that his window shows
    // another set of allocation tabs than Sara's.
    const test::Id omar = test::insert_student(*db, {.full_name = "Omar", .status = "Booked"});
    // The booking takes the bed after the first, which is already Sara's. This counts on the
    // ground having at least two beds with ids that follow one another.
    test::insert_booking(*db, {.student_id = omar,
                               .room_id = ground.room_id,
                               .bed_id = ground.first_bed_id + 1,
                               .meal_id = ground.meal_id});
    const QStringList texts = test::long_texts();
    for (int i = 0; i < texts.size(); ++i) {
        const std::string text = texts[i].toStdString();
        // The symbol goes by the text's index: 0 gets Rs, 1 gets ؋, 2 gets Rs again. Both symbols
        // are covered in one pass without running every text twice.
        session::currency_state().currency_symbol = i % 2 ? "؋" : "Rs";
        SCOPED_TRACE(texts[i].left(20).toStdString());
        {
            // The single numbered parameter ?1 stands in all fourteen columns, so one bind fills
            // them. There is no WHERE clause, so Sara and Omar both get the text. The block around
            // the statements ends them before a window is opened.
            SQLite::Statement set(*db,
                                  "UPDATE student SET full_name = ?1, father_name = ?1, dob = ?1, age = ?1, "
                                  "gender = ?1, national_id = ?1, phone = ?1, email = ?1, "
                                  "emergency_contact_name = ?1, emergency_contact_relation = ?1, "
                                  "emergency_contact_number = ?1, college = ?1, year = ?1, roll_number = ?1");
            set.bind(1, text);
            set.exec();
            // The rows of the round before go first, so that the windows opened below show the
            // current text alone.
            db->exec("DELETE FROM hostel; DELETE FROM student_documents");
            SQLite::Statement doc(*db,
                                  "INSERT INTO student_documents (student_id, document_type, file_path) "
                                  "VALUES (?, ?, ?)");
            for (const test::Id s : {sara, omar}) {
                doc.bind(1, s);
                doc.bind(2, text);
                doc.bind(3, "documents/" + text + ".pdf");
                doc.exec();
                // SQLite refuses to bind a statement that has been stepped until it is reset, so
                // without this the second student's document could not be inserted.
                doc.reset();
            }
        }
        test::seed_hostel(text, text);
        // Both students are tried at both sizes, each time in a window built afresh, so that a
        // width reached in one round cannot carry over into the next.
        for (const auto& [student, screen] :
             {std::pair{sara, QSize(1366, 768)}, std::pair{sara, QSize(1920, 1080)},
              std::pair{omar, QSize(1366, 768)}, std::pair{omar, QSize(1920, 1080)}}) {
            SCOPED_TRACE(std::to_string(student) + " at " + std::to_string(screen.width()));
            open(student);
            ASSERT_FALSE(win.isNull());
            // A maximised or full-screen window would not take its size from resize, so the normal
            // state comes first. Settling afterwards lets the layouts finish before any width is
            // read.
            win->showNormal();
            win->resize(screen);
            test::settle();
            // The Details tab stands last in the list, so it is the one in front when its values
            // are measured after the loop.
            for (const char* key :
                 {W::PAYMENTS_TAB, W::CHARGES_TAB, W::DOCUMENTS_TAB, W::ALLOCATION_TAB,
                  W::EDIT_ALLOCATION_TAB, W::CHECKOUT_TAB, W::HISTORY_TAB, W::DETAILS_TAB}) {
                // Which allocation tab is there depends on the student's state, and show_tab
                // returns false for a hidden one, so hidden tabs are passed over instead of
                // failing the assertion below.
                if (!win->tab_visible(key)) continue;
                ASSERT_TRUE(win->show_tab(key));
                test::settle();
                // The width tells whether the window has already grown. The minimum size hint
                // tells whether its layout demands more than the screen even where it has not
                // grown yet, so both are held to the limit.
                EXPECT_LE(win->width(), screen.width()) << key;
                EXPECT_LE(win->minimumSizeHint().width(), screen.width()) << key;
            }
            auto* pdf = test::child<QPushButton>(win, "downloadPdfButton");
            auto* hostel = test::child<QLabel>(win, "hostelName");
            EXPECT_LE(hostel->mapTo(win, QPoint(hostel->width(), 0)).x(), pdf->x());
            QWidget* details = win->tab(W::DETAILS_TAB);
            const auto grids = details->findChildren<QFrame*>("fieldGrid");
            ASSERT_FALSE(grids.isEmpty());
            for (QFrame* grid : grids) {
                for (QLabel* value : grid->findChildren<QLabel*>()) {
                    SCOPED_TRACE(value->text().left(20).toStdString());
                    EXPECT_LE(value->mapTo(win, QPoint(value->width(), 0)).x(), win->width());
                    // A label's margin is not part of what contentsRect leaves out, so it is taken
                    // off once for each side. With a contents width of 200 and a margin of 4, the
                    // text may be at most 192 wide.
                    EXPECT_LE(value->fontMetrics().horizontalAdvance(value->text()),
                              value->contentsRect().width() - 2 * value->margin());
                    // U+2026 is the ellipsis that ends a value cut to fit. Values that end without
                    // it stand whole in their box, and no tooltip is asked of them.
                    if (value->text().endsWith(QChar(0x2026))) {
                        EXPECT_EQ(value->toolTip(), texts[i]);
                    }
                }
            }
            win->close();
            test::flush_deletes();
        }
    }
}

// Opens the window for a student without a stay, then for an active one, then for the same one
// checked out. The two allocation tabs take turns: where one is visible the other is hidden.
TEST_F(StudentWindowTest, TheAllocationTabsFollowTheStudentsState) {
    test::Id lone = test::insert_student(*db, {.full_name = "No Stay"});
    open(lone);
    ASSERT_FALSE(win.isNull());
    // The notebook's count takes in hidden pages as well: eight are there although the edit tab is
    // not visible. Visibility is what follows the student's state, not the number of pages.
    EXPECT_EQ(win->nb()->count(), 8);
    EXPECT_TRUE(win->tab_visible(W::ALLOCATION_TAB));
    EXPECT_FALSE(win->tab_visible(W::EDIT_ALLOCATION_TAB));
    EXPECT_TRUE(labels().contains("No allocation found for this student."));
    EXPECT_TRUE(test::has_log("View Student", "Opened detail view for student " + std::to_string(lone)));
    win->close();
    test::flush_deletes();

    test::Id sara = active_student();
    // The status is stored with blanks around it and in capitals, and the student must still count
    // as active: the edit tab shows and the plain allocation tab does not.
    test::exec_main("UPDATE student SET status = '  ACTIVE ' WHERE student_id = " + std::to_string(sara));
    open(sara);
    EXPECT_FALSE(win->tab_visible(W::ALLOCATION_TAB));
    EXPECT_TRUE(win->tab_visible(W::EDIT_ALLOCATION_TAB));
    EXPECT_EQ(win->current_tab(), W::DETAILS_TAB);
    EXPECT_TRUE(labels().contains("SARA KHAN"));
    EXPECT_TRUE(labels().contains("Expected Checkout"));
    EXPECT_TRUE(labels().contains("2026-06-30"));
    EXPECT_TRUE(win->show_tab(W::EDIT_ALLOCATION_TAB));
    EXPECT_TRUE(labels().contains("Current Allocation  #" + QString::number(allocation_id)));
    {
        // On a 1366×768 screen the edit form's save button is in view, outside any scrolled part.
        win->resize(1366, 768 - 40);
        win->show();
        test::settle();
        auto* save = test::child<QPushButton>(win, "saveChangesButton");
        ASSERT_NE(save, nullptr);
        EXPECT_TRUE(save->isVisible());
        // The button's corner is mapped into window coordinates, so that the whole rectangle can
        // be compared with the window's. Lying in view is not enough, since a button inside a
        // scroll area may happen to be in view until someone scrolls. The walk up through its
        // parents rules that out.
        const QRect at(save->mapTo(win, QPoint(0, 0)), save->size());
        EXPECT_TRUE(win->rect().contains(at)) << "at y " << at.y() << " of " << win->height();
        for (QWidget* w = save->parentWidget(); w && w != win; w = w->parentWidget())
            EXPECT_EQ(qobject_cast<QScrollArea*>(w), nullptr) << "inside a scrolled part";
    }
    EXPECT_FALSE(win->show_tab(W::ALLOCATION_TAB));  // hidden

    // A checked-out stay: "Checkout Date" in the details, the allocation tab back.
    win->close();
    test::flush_deletes();
    // Neither update has a WHERE clause. The stay is the one row in its table, but the student
    // without a stay becomes checked out too, which does no harm because that window is not opened
    // again.
    test::exec_main("UPDATE allocation SET allocation_status = 'Checked Out', checkout_date = '2026-03-01'");
    test::exec_main("UPDATE student SET status = 'Checked out'");
    open(sara);
    EXPECT_TRUE(win->tab_visible(W::ALLOCATION_TAB));
    EXPECT_FALSE(win->tab_visible(W::EDIT_ALLOCATION_TAB));
    EXPECT_TRUE(labels().contains("Checkout Date"));
    EXPECT_TRUE(labels().contains("2026-03-01"));
}

// A box given no parent goes over the student window opened last, while a parent that is given is
// kept. Closing the older window must leave the newer one in place, and once both are closed the
// answer is null, so no pointer to a deleted window is handed out.
TEST_F(StudentWindowTest, BoxesWithoutAParentGoOverTheNewestStudentWindow) {
    test::Id a = test::insert_student(*db, {.full_name = "A"});
    test::Id b = test::insert_student(*db, {.full_name = "B"});
    QPointer<W> first = new W(nullptr, QString::number(a), "staff1");
    QPointer<W> second = new W(nullptr, QString::number(b), "staff1");
    EXPECT_EQ(ui::platform::box_parent(nullptr), second.data());
    QWidget other;
    EXPECT_EQ(ui::platform::box_parent(&other), &other);
    first->close();
    test::flush_deletes();
    EXPECT_EQ(ui::platform::box_parent(nullptr), second.data());
    second->close();
    test::flush_deletes();
    EXPECT_EQ(ui::platform::box_parent(nullptr), nullptr);
}

// A window whose student is gone never becomes the newest student window, so its box goes where every box
// without a window of its own goes: over the student window opened before while there is one.
TEST_F(StudentWindowTest, TheNotFoundBoxGoesOverTheStudentWindowOpenedBefore) {
    const test::Id a = test::insert_student(*db, {.full_name = "A"});
    QWidget opener;
    // In the first round the box goes over the window opened before, although opener was passed as
    // the parent. In the second round no student window is open, and the box falls back to opener.
    for (const bool one_open : {true, false}) {
        SCOPED_TRACE(one_open ? "a student window open" : "none open");
        QPointer<W> before = one_open ? new W(nullptr, QString::number(a), "staff1") : nullptr;
        // Boxes of the round before are dropped, so that the count of one below stands for this
        // window's box alone.
        dialogs.clear();
        QPointer<W> missing = new W(&opener, "9999", "staff1");
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.last().text, "Student data not found");
        EXPECT_EQ(dialogs.last().over.data(), one_open ? static_cast<QWidget*>(before.data()) : &opener);
        // The window without a student deletes itself later, through the event loop, so the
        // pointer turns null only after the flush.
        test::flush_deletes();
        EXPECT_TRUE(missing.isNull());
        if (before) before->close();
        test::flush_deletes();
    }
}

// Takes an upload from the dialog to the copied file, the database row, the log and the history,
// then repeats it with another file of the same type, and ends with paths that must not be opened.
TEST_F(StudentWindowTest, UploadsADocumentAndOpensIt) {
    test::Id sara = active_student();
    open(sara);
    ASSERT_TRUE(win->show_tab(W::DOCUMENTS_TAB));
    QWidget* tab = win->tab(W::DOCUMENTS_TAB);
    EXPECT_NE(tab->findChild<QLabel*>("noDocuments"), nullptr);

    const fs::path scan = test::make_file(home->path() / "scan.JPG", "first");
    const fs::path folder = util::student_documents_dir() / std::to_string(sara);
    struct Case {
        QString path;
        const char* warning;  // nullptr: saved
    };
    // The last case alone is saved, so one row is there for the checks that follow. The tool.sh
    // case has no fixed warning text either, but it is refused: the branch on its file ending
    // checks it by the box's title and part of its text.
    const Case cases[] = {
        {"", "Pick a valid file."},
        {QString::fromStdString((home->path() / "gone.pdf").string()), "Pick a valid file."},
        {QString::fromStdString(test::make_file(home->path() / "tool.sh", "x").string()), nullptr},
        {QString::fromStdString(scan.string()), nullptr},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        test::click(tab, "uploadDocumentButton");
        QDialog* dialog = test::open_dialog(tab, "uploadDocumentDialog");
        ASSERT_NE(dialog, nullptr);
        test::choose(dialog, "documentType", "id_card_front");
        test::type_into(dialog, "documentPath", c.path);
        test::click(dialog, "saveButton");
        test::flush_deletes();
        // A refused upload leaves the dialog open for another choice, so the test has to dismiss
        // it. Otherwise it would still be there when the next round looks for a dialog of the same
        // name.
        if (c.warning) {
            EXPECT_EQ(dialogs.last().text, c.warning);
            EXPECT_TRUE(dialog->isVisible());
            dialog->reject();
        } else if (c.path.endsWith(".sh")) {
            EXPECT_EQ(dialogs.last().title, "Documents");  // only documents and images are taken
            EXPECT_TRUE(dialogs.last().text.contains("Only document and image files"));
            dialog->reject();
        }
        test::flush_deletes();
    }
    // The copy is named after the document type and keeps the source's ending as it was written:
    // scan.JPG becomes id_card_front.JPG. The row stores the absolute path of that copy, not the
    // path the user picked.
    EXPECT_TRUE(fs::exists(folder / "id_card_front.JPG"));
    EXPECT_EQ(test::read_file_bytes(folder / "id_card_front.JPG"), "first");
    EXPECT_EQ(test::scalar(*db, "SELECT file_path FROM student_documents"),
              fs::absolute(folder / "id_card_front.JPG").string());
    EXPECT_TRUE(test::has_log("Upload Document", "Student " + std::to_string(sara) + " type id_card_front"));
    EXPECT_EQ(test::scalar(*db,
                           "SELECT event_description FROM student_history WHERE event_type = "
                           "'document_uploaded'"),
              "Document 'id_card_front' uploaded");

    // The same type again replaces only the row's path; the row count stays.
    const fs::path png = test::make_file(home->path() / "scan2.png", "second");
    test::click(tab, "uploadDocumentButton");
    QDialog* dialog = test::open_dialog(tab, "uploadDocumentDialog");
    test::choose(dialog, "documentType", "id_card_front");
    test::type_into(dialog, "documentPath", QString::fromStdString(png.string()));
    test::click(dialog, "saveButton");
    test::flush_deletes();
    // The new file ends in .png, so its copy gets a name of its own and the earlier .JPG stays
    // beside it on the disk. The one row now leads to the .png, which is what the open button
    // shows further down.
    EXPECT_EQ(test::scalar_int(*db, "SELECT COUNT(*) FROM student_documents"), 1);
    EXPECT_TRUE(fs::exists(folder / "id_card_front.JPG"));
    EXPECT_EQ(test::read_file_bytes(folder / "id_card_front.png"), "second");

    auto opens = tab->findChildren<QPushButton*>("openDocumentButton");
    ASSERT_EQ(opens.size(), 1);
    QTest::mouseClick(opens.front(), Qt::LeftButton);
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.front().toStdString(), (folder / "id_card_front.png").string());

    // A stored path outside the program's folder, or whose file is gone, is not opened.
    const fs::path outside = test::make_file(home->path() / "elsewhere.pdf", "x");
    // These paths come from no row in the list, so the handler is called directly. The relative
    // path is looked up under the home folder, as the full path in the message shows, and an empty
    // one gets a text of its own.
    win->_open_file(QString::fromStdString(outside.string()));
    EXPECT_TRUE(dialogs.last().text.contains("outside the Bunkhold folder"));
    win->_open_file("Documents/Bunkhold/Students/gone.pdf");
    EXPECT_EQ(dialogs.last().text.toStdString(),
              "File not found:\n" + (home->path() / "Documents/Bunkhold/Students/gone.pdf").string());
    win->_open_file("");
    EXPECT_EQ(dialogs.last().text, "No file.");
    // Still the one file opened by the button: none of the three refused paths reached the
    // desktop.
    EXPECT_EQ(desktop.opened.size(), 1);
}

// Two events share one timestamp, which pins down how ties are ordered, and one type has no
// category of its own, which shows how such an event is listed.
TEST_F(StudentWindowTest, TheHistoryFiltersAndOrdersEvents) {
    test::Id sara = active_student();
    const std::string id = std::to_string(sara);
    for (const char* row : {"'student_added', 'Added', '2026-01-01 09:00:00'",
                            "'payment_paid', 'Paid one', '2026-01-02 09:00:00'",
                            "'payment_paid', 'Paid two', '2026-01-02 09:00:00'",
                            "'room_swapped', 'Odd one', '2026-01-03 09:00:00'"})
        test::exec_main(
            "INSERT INTO student_history (student_id, event_type, event_description, created_at, "
            "created_by) VALUES (" +
            id + ", " + row + ", 'staff1')");
    open(sara);
    ASSERT_TRUE(win->show_tab(W::HISTORY_TAB));
    QWidget* tab = win->tab(W::HISTORY_TAB);
    // Both helpers read the widgets anew at each call, so the checks after a new sort or filter
    // see the list as it then stands.
    auto rows = [&] { return test::table_rows(test::child<QTreeWidget>(tab, "historyList")); };
    auto status = [&] { return test::child<QLabel>(tab, "historyStatus")->text(); };
    ASSERT_EQ(rows().size(), 4u);
    // With oldest first, the two payments of the same second keep the order they were inserted in.
    // An event type without a category is listed as Other, and its label is made from the type
    // itself: room_swapped reads Room Swapped.
    EXPECT_EQ(rows()[1][4], "Paid one");
    EXPECT_EQ(rows()[3][2], "Other");
    EXPECT_EQ(rows()[3][3], "Room Swapped");
    EXPECT_EQ(status(), "Showing 4 of 4 event(s).");

    test::choose(tab, "historySort", QStringLiteral("Descending (Newest → Oldest)"));
    // The newest event is now in row 0. In row 1 stands the payment inserted second, so the tie is
    // turned round along with the dates.
    EXPECT_EQ(rows()[1][4], "Paid two");
    test::choose(tab, "historyFilter", "Payment");
    EXPECT_EQ(rows().size(), 2u);
    // A category without events empties the list, yet the status line still counts against all
    // four, so the user can tell a filter from an empty history.
    test::choose(tab, "historyFilter", "Booking");
    EXPECT_EQ(rows().size(), 0u);
    EXPECT_EQ(status(), "Showing 0 of 4 event(s).");

    // Selecting the tab again reads afresh with the default choices.
    win->show_tab(W::DETAILS_TAB);
    win->show_tab(W::HISTORY_TAB);
    EXPECT_EQ(test::child<QComboBox>(tab, "historyFilter")->currentText(), "All");
    EXPECT_EQ(rows().size(), 4u);
}

}  // namespace

namespace {

// Follows one stay with an unpaid fee of 500 through three steps: Staff are offered no check-out,
// an Admin aborts, and the Admin then checks out with the fee left unpaid.
TEST_F(StudentWindowTest, ChecksOutUnderTheCheckoutPagesRules) {
    test::Id sara = active_student();
    test::insert_monthly_fee(*db, {.student_id = sara, .room_id = ground.room_id, .amount = 500});
    test::exec_main("UPDATE bed SET status = 'Occupied' WHERE bed_id = " +
                    std::to_string(ground.first_bed_id));
    // The role is set before the window opens, since the tab decides while it loads whether to
    // offer the button.
    session::login_state().current_role = "Staff";
    open(sara);
    ASSERT_TRUE(win->show_tab(W::CHECKOUT_TAB));
    QWidget* tab = win->tab(W::CHECKOUT_TAB);

    // Staff may not check out a student who still owes fees, so the tab does not offer it.
    EXPECT_EQ(tab->findChild<QPushButton*>("processCheckoutButton"), nullptr);
    EXPECT_EQ(test::child<QLabel>(tab, "checkoutNeedsAdmin")->text(), checkout::DUES_NEED_ADMIN_TEXT);

    // "Abort" writes nothing; an Admin keeps the fees unpaid and checks out.
    session::login_state().current_role = "Admin";
    // The tab was loaded for Staff and has no check-out button. Refreshing it under the new role
    // brings the button that the next steps click.
    test::click(tab, "refreshCheckoutButton");
    test::child<QTextEdit>(tab, "checkoutRemarks")->setPlainText("  moving out  ");
    test::click(tab, "processCheckoutButton");
    test::click(test::open_dialog(win, "feeDecisionDialog"), "abortButton");
    test::flush_deletes();
    // The abort has to leave the stay as it was. The remarks typed before it are not typed again,
    // so their turning up in the saved row also shows that the abort kept the form.
    EXPECT_EQ(test::scalar(*db, "SELECT allocation_status FROM allocation"), "Active");
    // The date is read before the check-out, because afterwards the tab holds the notice that
    // there is nothing to check out in place of the form.
    const QString date = test::child<ui::DateField>(tab, "checkoutDate")->text();
    test::click(tab, "processCheckoutButton");
    test::click(test::open_dialog(win, "feeDecisionDialog"), "keepUnpaidButton");
    EXPECT_EQ(dialogs.last().text, "Sara Khan has been checked out.\nCheckout date: " + date);
    test::settle();
    // The remarks were typed with two blanks on each side and are stored trimmed. The fee row
    // below stays unpaid, which is what keeping the fees means, and the history text names that
    // settlement as well.
    EXPECT_EQ(test::scalar(*db, "SELECT allocation_status || '|' || remarks FROM allocation"),
              "Checked Out|moving out");
    EXPECT_EQ(test::scalar(*db, "SELECT status FROM monthly_fees"), "unpaid");
    EXPECT_TRUE(
        test::scalar(*db, "SELECT event_description FROM student_history WHERE event_type = 'checkout'")
            .ends_with(". Remarks: moving out. Settlement: fees retained"));
    EXPECT_TRUE(test::has_log("Student Checked Out", "Student " + std::to_string(sara) + " | Allocation " +
                                                         std::to_string(allocation_id)));
    test::flush_deletes();
    EXPECT_NE(tab->findChild<QLabel*>("nothingToCheckOut"), nullptr);
    EXPECT_TRUE(win->tab_visible(W::ALLOCATION_TAB));
    EXPECT_FALSE(win->tab_visible(W::EDIT_ALLOCATION_TAB));
}

}  // namespace

namespace {

// A stay on either cycle whose student owes rows in both fee tables: 22,150.00 monthly and 1,800.00 daily.
class CheckoutDuesTest : public StudentWindowTest {
protected:
    // Seeds unpaid rows of 20,000 and 2,150 in the monthly table and 1,800 in the daily one,
    // 23,950 in all, whatever the stay's cycle. The paid row of 999 is there to be left out: a
    // total of 24,949 would mean that the status was ignored. The deposit is 5,000 and the advance
    // 2,000.
    test::Id owing_student(const std::string& cycle) {
        test::Id s = active_student("Sara Khan", cycle, 5000, 2000);
        for (double amount : {20000.0, 2150.0})
            test::insert_monthly_fee(*db, {.student_id = s, .room_id = ground.room_id, .amount = amount});
        test::insert_daily_fee(*db, {.student_id = s, .room_id = ground.room_id, .amount = 1800});
        test::insert_monthly_fee(
            *db, {.student_id = s, .room_id = ground.room_id, .amount = 999, .status = "paid"});
        return s;
    }
    // Checks the dialog's size and that none of its three buttons cuts off its text. A fatal
    // failure here leaves just this helper, so the calling test goes on after it.
    static void expect_sized_to_fit(QDialog* dialog, QSize size) {
        EXPECT_EQ(dialog->size(), size);
        const auto buttons = dialog->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 3);
        for (QPushButton* b : buttons)  // the text and the style's 16 px on each side
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 32)
                << b->text().toStdString();
    }
};

// Runs both screens over the same debts, once for each cycle. Whichever fee table the cycle
// suggests, the total has to take in both, in the screen's own labels and in the decision dialog.
TEST_F(CheckoutDuesTest, BothCheckoutScreensShowTheDuesTheDecisionIsAbout) {
    session::set_logged_in("admin", "Admin", 1);
    const QString total = "Total:   Rs 23,950.00";
    for (const char* cycle : {"Monthly", "Daily"}) {
        SCOPED_TRACE(cycle);
        // The fees and the stay of the cycle before are cleared, so that the table holds one stay.
        // The lookup of the student's id and the status check at the end rely on that.
        test::exec_main("DELETE FROM monthly_fees; DELETE FROM daily_fees; DELETE FROM allocation;");
        owing_student(cycle);

        // The student window's check-out tab.
        open(test::scalar_int(*db, "SELECT student_id FROM allocation"));
        ASSERT_TRUE(win->show_tab(W::CHECKOUT_TAB));
        QWidget* tab = win->tab(W::CHECKOUT_TAB);
        EXPECT_TRUE(labels().contains("Pending Payments: Rs 23,950.00"));
        // The settlement is the dues less the deposit: 23,950 - 5,000 = 18,950. The advance of
        // 2,000 is not taken off. The check-out page below arrives at the same figure and only
        // breaks its text differently.
        EXPECT_EQ(test::child<QLabel>(tab, "finalSettlement")->text(), "Rs 18,950.00  (Student owes)");
        test::click(tab, "processCheckoutButton");
        QDialog* dialog = test::open_dialog(win, "feeDecisionDialog");
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(test::child<QLabel>(dialog, "feeDecisionText")->text().contains(total));
        expect_sized_to_fit(dialog, QSize(420, 230));
        // Aborting leaves the stay and its fees as they are, so the check-out page finds the same
        // debts as this tab did.
        test::click(dialog, "abortButton");
        win->close();
        test::flush_deletes();

        // The check-out page.
        ui::CheckoutPage page(nullptr, "admin");
        page.resize(1366, 700);
        page.show();
        test::select_row(test::child<QTreeWidget>(&page, "allocationsTree"), QString::number(allocation_id));
        EXPECT_EQ(test::child<QLabel>(&page, "pendingLabel")->text(), "Rs 23,950.00");
        EXPECT_EQ(test::child<QLabel>(&page, "finalLabel")->text(), "Rs 18,950.00 \n(Student owes)");
        test::click(&page, "checkoutButton");
        dialog = test::open_dialog(&page, "feeDecisionDialog");
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(test::child<QLabel>(dialog, "feeDecisionText")->text().contains(total));
        expect_sized_to_fit(dialog, QSize(400, 220));
        test::click(dialog, "abortButton");
        test::flush_deletes();
        // The dialog was opened and aborted on both screens, and neither abort may have ended the
        // stay.
        EXPECT_EQ(test::scalar(*db, "SELECT allocation_status FROM allocation"), "Active");
    }
}

// A stay moved by an edit from room 101 to J-2 is one stay: "Cancel Fees" on either check-out screen cancels
// its rent and Wi-Fi rows under both rooms with their bills, the whole of what the fee decision showed.
TEST_F(CheckoutDuesTest, CancelFeesOnEitherScreenCancelsEveryRoomOfAMovedStay) {
    session::set_logged_in("admin", "Admin", 1);
    // The clock stands on 10 June, the date the edit below gives to the moved stay, so the move
    // falls after the rows for May and before those for June.
    util::ScopedFixedClock clock("2026-06-10 10:00:00");
    const test::Ground moved_to = test::insert_ground(*db, {.name = "Double"}, {}, 1, "J-2");
    const test::Id wifi = test::insert_charge_type(*db, {.name = "Wi-Fi"});
    for (const char* screen : {"check-out tab", "check-out page"}) {
        SCOPED_TRACE(screen);
        // The move in the first round ends in the other room, so the beds are put back before the
        // second: all are free, except the first, where the new stay begins.
        test::exec_main(
            "UPDATE bed SET status = 'Available'; UPDATE bed SET status = 'Occupied' WHERE bed_id = " +
            std::to_string(ground.first_bed_id));
        // The screen's name is part of the student's name, which tells the two rounds' students
        // apart. The student of the first round stays in the tables, so the checks below select by
        // student or by stay.
        const test::Id amna = active_student(std::string("Amna Tariq, ") + screen);
        const test::Id sc = test::insert_student_charge(*db, {.allocation_id = allocation_id,
                                                              .charge_type_id = wifi,
                                                              .amount_per_unit = 500,
                                                              .start_date = "2026-03-01"});
        // Bills the Wi-Fi charge for one month of 2026. Each bill also puts its 500 among the
        // student's monthly fees, which is why it counts in the total of the fee decision.
        auto bill = [&](const char* month) {
            ASSERT_TRUE(charges::_generate_single_bill(*db, sc, month, 2026));
        };
        auto rent = [&](const char* month, test::Id room) {
            test::insert_monthly_fee(*db, {.student_id = amna,
                                           .month = month,
                                           .year = 2026,
                                           .room_id = room,
                                           .amount = 5000,
                                           .type = "Monthly Rent"});
        };
        // March, April and May are billed while the stay is still in the first room, and rent is
        // added for April and May. These are the rows a check-out that looks at the current room
        // alone would leave behind.
        for (const char* month : {"March", "April", "May"}) bill(month);
        rent("April", ground.room_id);
        rent("May", ground.room_id);
        const auto record = *allocation::load_allocation_summary(*db, amna);
        // The edit changes the room and the bed and keeps the meal. It changes the stay in place,
        // so allocation_id still names it, and the bills from before and after the move belong to
        // the same stay.
        allocation::_save_edit_changes(*db, record,
                                       {.room_id = moved_to.room_id,
                                        .bed_id = moved_to.first_bed_id,
                                        .meal_id = record.meal_id,
                                        .rent = 5000,
                                        .expected_checkout = "2026-06-30",
                                        .allocation_date = "2026-06-10"});
        // June's bill and rent come after the edit and so fall under the new room. The student now
        // owes four bills of 500 and three rents of 5,000: 2,000 + 15,000 = 17,000.
        bill("June");
        rent("June", moved_to.room_id);

        QDialog* decision = nullptr;
        // Declared outside the branch because the decision dialog is looked up under the page and
        // used after the branch ends. A page local to the branch would take the dialog down with
        // it.
        std::unique_ptr<ui::CheckoutPage> page;
        // Comparing with a std::string compares the characters, where two const char pointers
        // would be compared by address.
        if (screen == std::string("check-out tab")) {
            open(amna);
            ASSERT_TRUE(win->show_tab(W::CHECKOUT_TAB));
            test::click(win->tab(W::CHECKOUT_TAB), "processCheckoutButton");
            decision = test::open_dialog(win, "feeDecisionDialog");
        } else {
            page = std::make_unique<ui::CheckoutPage>(nullptr, "admin");
            page->resize(1366, 700);
            page->show();
            test::select_row(test::child<QTreeWidget>(page.get(), "allocationsTree"),
                             QString::number(allocation_id));
            test::click(page.get(), "checkoutButton");
            decision = test::open_dialog(page.get(), "feeDecisionDialog");
        }
        ASSERT_NE(decision, nullptr);
        EXPECT_TRUE(
            test::child<QLabel>(decision, "feeDecisionText")->text().contains("Total:   Rs 17,000.00"));
        test::click(decision, "cancelFeesButton");
        test::settle();
        const std::string of_amna = " FROM monthly_fees WHERE student_id = " + std::to_string(amna);
        // The two queries complete each other: none of the student's rows is left unpaid, and the
        // cancelled ones add up to the 17,000 that the dialog showed. A room left out would show
        // in either.
        EXPECT_EQ(test::scalar(*db, "SELECT COUNT(*)" + of_amna + " AND status = 'unpaid'"), "0");
        EXPECT_EQ(test::scalar(*db, "SELECT SUM(amount)" + of_amna + " AND status = 'cancelled'"), "17000.0");
        EXPECT_EQ(test::scalar(*db, "SELECT group_concat(status) FROM charge_bills WHERE allocation_id = " +
                                        std::to_string(allocation_id)),
                  "cancelled,cancelled,cancelled,cancelled");
        EXPECT_EQ(test::scalar(*db, "SELECT status FROM student WHERE student_id = " + std::to_string(amna)),
                  "Checked out");
        // In the round that uses the page, win is already null, since the window of the round
        // before was closed and flushed.
        if (win) win->close();
        page.reset();
        test::flush_deletes();
    }
}

// With dues the check-out is offered to an Admin and to neither Staff nor a Manager; without dues
// Staff get it too. The button and the notice that an Admin is needed exclude each other, so both
// are checked against the same flag.
TEST_F(CheckoutDuesTest, TheCheckoutTabOffersACheckoutOnlyWhereItIsAllowed) {
    struct Case {
        const char* role;
        bool dues;
        bool offered;
    };
    for (const Case& c : {Case{"Staff", true, false}, Case{"Manager", true, false}, Case{"Admin", true, true},
                          Case{"Staff", false, true}}) {
        SCOPED_TRACE(std::string(c.role) + (c.dues ? " with dues" : " without dues"));
        test::exec_main("DELETE FROM monthly_fees; DELETE FROM daily_fees; DELETE FROM allocation;");
        const test::Id s = owing_student("Monthly");
        // Both fee tables have to be settled, since an unpaid row in either counts as dues
        // whatever the stay's cycle.
        if (!c.dues)
            test::exec_main("UPDATE monthly_fees SET status = 'paid'; UPDATE daily_fees SET status = 'paid'");
        session::set_logged_in("user", c.role, 1);
        open(s);
        ASSERT_TRUE(win->show_tab(W::CHECKOUT_TAB));
        QWidget* tab = win->tab(W::CHECKOUT_TAB);
        auto* process = tab->findChild<QPushButton*>("processCheckoutButton");
        EXPECT_EQ(process != nullptr, c.offered);
        EXPECT_EQ(tab->findChild<QLabel*>("checkoutNeedsAdmin") == nullptr, c.offered);
        // Without dues there is no fee to decide on, so one click checks the student out at once.
        // The Admin's case with dues would open the decision dialog, so here it is checked for the
        // offer alone.
        if (process && !c.dues) {
            QTest::mouseClick(process, Qt::LeftButton);
            test::settle();
            EXPECT_EQ(test::scalar(*db, "SELECT allocation_status FROM allocation"), "Checked Out");
            EXPECT_EQ(dialogs.last().title, "Checkout");
        }
        win->close();
        test::flush_deletes();
    }
}

// A stay can owe a row in the table of the other cycle. Paying it has to mark the row in the table
// it came from, while the payment itself records the cycle of the stay.
TEST_F(StudentWindowTest, PaysARowOfTheOtherTableInTheStaysCycle) {
    struct Case {
        const char* cycle;
        bool daily_row;
    };
    for (const Case& c : {Case{"Monthly", true}, Case{"Daily", false}}) {
        SCOPED_TRACE(c.cycle);
        // Payments refer to both stays and fee rows, so they are deleted first. The tables then
        // hold one row each for the queries without a WHERE clause.
        test::exec_main(
            "DELETE FROM payment; DELETE FROM allocation; DELETE FROM monthly_fees; DELETE FROM daily_fees;");
        test::Id s = active_student("Sara Khan", c.cycle);
        const test::Id fee =
            c.daily_row
                ? test::insert_daily_fee(*db, {.student_id = s, .room_id = ground.room_id, .amount = 600})
                : test::insert_monthly_fee(*db, {.student_id = s, .room_id = ground.room_id, .amount = 600});
        open(s);
        ASSERT_TRUE(win->show_tab(W::PAYMENTS_TAB));
        QWidget* tab = win->tab(W::PAYMENTS_TAB);
        auto* fees = test::child<QTreeWidget>(tab, "feeList");
        ASSERT_EQ(test::table_rows(fees).size(), 1u);
        fees->setCurrentItem(fees->topLevelItem(0));
        test::click(tab, "processPaymentButton");  // the discount as it stands: "0"
        EXPECT_TRUE(dialogs.last().text.startsWith("Payment processed."));
        const char* table = c.daily_row ? "daily_fees" : "monthly_fees";
        EXPECT_EQ(test::scalar(*db, std::string("SELECT status FROM ") + table +
                                        " WHERE fee_id = " + std::to_string(fee)),
                  "paid");
        // A monthly stay with id 3 that pays daily row 7 gives Monthly|3|-|7, so the fee's id is
        // in the column of its own table and the other column is null. The coalesce is needed
        // because joining a null into a text makes the whole result null in SQL.
        EXPECT_EQ(
            test::scalar(*db,
                         "SELECT payment_cycle || '|' || allocation_id || '|' || "
                         "coalesce(monthly_fee_id, '-') || '|' || coalesce(daily_fee_id, '-') FROM payment"),
            std::string(c.cycle) + "|" + std::to_string(allocation_id) + "|" +
                (c.daily_row ? "-|" + std::to_string(fee) : std::to_string(fee) + "|-"));
        EXPECT_TRUE(test::has_log("Process Rent Payment", "amount 600.00 disc 0.0%"));
        win->close();
        test::flush_deletes();
    }
}

TEST_F(StudentWindowTest, TheVerifiedBadgeIsAsTallAsItsText) {
    test::Id sara = active_student();
    // The photo gives the badge's row its height. Without a tall neighbour the badge would have
    // nothing to be stretched to, and the test would prove nothing.
    QImage photo(240, 300, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    const fs::path file = util::students_dir() / "sara.png";
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(photo.save(QString::fromStdString(file.string())));
    test::exec_main("UPDATE student SET verified = 1, photo = '" + file.string() +
                    "' WHERE student_id = " + std::to_string(sara));
    open(sara);
    win->show();
    test::settle();
    auto* badge = test::child<QLabel>(win, "verifiedBadge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), QStringLiteral("✓ VERIFIED"));
    EXPECT_EQ(test::child<QLabel>(win, "studentPhoto")->height(), 150 + 4);  // the row is the photo's height
    // A widget in a row is stretched to the row's height unless it is aligned, so the badge has to
    // match its own size hint. The second bound, less than two lines of text, catches a hint that
    // is itself too tall.
    EXPECT_EQ(badge->height(), badge->sizeHint().height());
    EXPECT_LT(badge->height(), 2 * badge->fontMetrics().height());
}

// Seeds an unpaid rent, a cancelled one and a fee row that belongs to a charge bill, then pays the
// rent with a discount and opens the receipt. The charge bill's row stays out of this list under
// either filter.
TEST_F(StudentWindowTest, PaysARentRowAndOpensItsReceipt) {
    test::Id sara = active_student();
    const test::Id rent = test::insert_monthly_fee(
        *db, {.student_id = sara, .month = "March", .year = 2026, .room_id = ground.room_id, .amount = 800});
    test::insert_monthly_fee(*db, {.student_id = sara,
                                   .month = "April",
                                   .year = 2026,
                                   .room_id = ground.room_id,
                                   .amount = 50,
                                   .status = "cancelled"});
    const test::Id charge_fee = test::insert_monthly_fee(*db, {.student_id = sara,
                                                               .month = "March",
                                                               .year = 2026,
                                                               .room_id = ground.room_id,
                                                               .amount = 300,
                                                               .type = "Wi-Fi"});
    test::insert_charge_bill(*db, allocation_id, charge_fee, 300);
    open(sara);
    ASSERT_TRUE(win->show_tab(W::PAYMENTS_TAB));
    QWidget* tab = win->tab(W::PAYMENTS_TAB);
    auto* fees = test::child<QTreeWidget>(tab, "feeList");
    ASSERT_EQ(test::table_rows(fees).size(), 1u);  // the charge bill's row is paid in the charges tab
    test::choose(tab, "feeStatusFilter", "All");
    ASSERT_EQ(test::table_rows(fees).size(), 2u);
    // The later month comes first: April's cancelled row is item 0 and March's rent item 1, which
    // the selections below go by.
    EXPECT_EQ(test::table_rows(fees)[0][2], "April 2026");

    fees->setCurrentItem(fees->topLevelItem(0));
    test::click(tab, "processPaymentButton");
    // A cancelled row is refused with the same words as a paid one, so the message does not tell
    // the two apart.
    EXPECT_EQ(dialogs.last().text, "This fee is already paid.");  // cancelled

    fees->setCurrentItem(fees->topLevelItem(1));
    EXPECT_EQ(test::child<QLabel>(tab, "selectedTotal")->text(), "Rs 800.00");
    test::type_into(tab, "discountEntry", "10");
    // The selected total shows the amount before the discount, so typing 10 leaves it at 800.00.
    // The discount first shows in the payment that is written.
    EXPECT_EQ(test::child<QLabel>(tab, "selectedTotal")->text(), "Rs 800.00");
    test::click(tab, "processPaymentButton");
    EXPECT_TRUE(dialogs.last().text.startsWith("Payment processed.\nInvoice: "));
    EXPECT_EQ(test::scalar(*db, "SELECT status FROM monthly_fees WHERE fee_id = " + std::to_string(rent)),
              "paid");
    // Both figures are kept: 800 is the full amount, and 800 less 10 percent is 720. The history
    // text below gives the discounted figure, the log entry the full amount with the percentage.
    EXPECT_EQ(test::scalar(*db,
                           "SELECT total_amount || '|' || amount_with_discount || '|' || status FROM payment "
                           "WHERE monthly_fee_id = " +
                               std::to_string(rent)),
              "800.0|720.0|paid");
    EXPECT_TRUE(test::scalar(*db,
                             "SELECT event_description FROM student_history WHERE event_type = "
                             "'payment_paid'")
                    .starts_with("Paid monthly_fees fee Rent & Security Deposit: 720.00 (Invoice "));
    EXPECT_TRUE(test::has_log("Process Rent Payment", "amount 800.00 disc 10.0%"));

    auto* invoices = test::child<QTreeWidget>(tab, "invoiceList");
    ASSERT_EQ(test::table_rows(invoices).size(), 1u);
    invoices->setCurrentItem(invoices->topLevelItem(0));
    // The signal is emitted directly, so the item need not be on screen or hit by a mouse
    // position.
    emit invoices->itemDoubleClicked(invoices->topLevelItem(0), 0);
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.opened.front().endsWith(".pdf"));
}

}  // namespace

namespace {

TEST_F(StudentWindowTest, ARentRowWhoseAmountIsNotANumberIsNeitherCountedNorPaid) {
    test::Id sara = active_student();
    const test::Id rent = test::insert_monthly_fee(
        *db, {.student_id = sara, .month = "March", .year = 2026, .room_id = ground.room_id, .amount = 800});
    // SQLite keeps a text that is no number as it is, even in a numeric column, so a row like this
    // can exist. Reading it as 0 would let the rent be settled for nothing.
    db->exec("UPDATE monthly_fees SET amount = 'abc' WHERE fee_id = " + std::to_string(rent));
    open(sara);
    ASSERT_TRUE(win->show_tab(W::PAYMENTS_TAB));
    QWidget* tab = win->tab(W::PAYMENTS_TAB);
    auto* fees = test::child<QTreeWidget>(tab, "feeList");
    ASSERT_EQ(fees->topLevelItemCount(), 1);
    EXPECT_EQ(fees->topLevelItem(0)->text(3), "Not a number");

    // Selecting the row is enough to bring up the box naming it, and the total turns into a dash
    // rather than 0.00. Trying to pay then fails with the same words, and neither a payment nor a
    // change of status is written.
    fees->setCurrentItem(fees->topLevelItem(0));
    const QString named =
        QString("Monthly fee row %1 (Rent & Security Deposit) has an amount that is not a number").arg(rent);
    EXPECT_TRUE(dialogs.last().text.startsWith(named)) << dialogs.last().text.toStdString();
    EXPECT_EQ(test::child<QLabel>(tab, "selectedTotal")->text(), QStringLiteral("—"));
    test::click(tab, "processPaymentButton");
    EXPECT_TRUE(dialogs.last().text.startsWith("Payment failed:\n" + named))
        << dialogs.last().text.toStdString();
    EXPECT_EQ(test::scalar(*db, "SELECT COUNT(*) FROM payment"), "0");
    EXPECT_EQ(test::scalar(*db, "SELECT status FROM monthly_fees"), "unpaid");
}

TEST_F(StudentWindowTest, SavesTheProfileAsAnA4PdfAndCloses) {
    test::Id sara = active_student();
    test::exec_main("UPDATE student SET age = 0, email = 'sara@example.org' WHERE student_id = " +
                    std::to_string(sara));
    int closed = 0;
    // Built here instead of through open, because this window is given a callback as its last
    // argument.
    win = new W(nullptr, QString::number(sara), "staff1", [&] { ++closed; });
    test::flush_deletes();
    // An empty file name stands for a cancelled file dialog: the window stays and nothing is
    // logged.
    dialogs.next_file("");
    test::click(win, "downloadPdfButton");  // cancelled: nothing happens
    EXPECT_FALSE(win.isNull());
    EXPECT_FALSE(test::has_log("Download Student PDF"));

    const fs::path target = home->path() / "profile.pdf";
    // A file of that name is there already, so saving has to replace it. What is read back below
    // must be a one-page PDF.
    test::make_file(target, "earlier");
    dialogs.next_file(QString::fromStdString(target.string()));
    test::click(win, "downloadPdfButton");
    test::flush_deletes();
    EXPECT_TRUE(win.isNull());
    // The window is gone after the save, yet the callback has not run, so a caller cannot count on
    // it to hear about this way of closing.
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(test::has_log("Download Student PDF", "Student " + std::to_string(sara)));
    const auto pdf = test::read_pdf(target.string());
    ASSERT_EQ(pdf.pages, 1);
    // A4 is 210 by 297 mm. A millimetre either way allows for rounding in the page size that is
    // read back.
    EXPECT_NEAR(pdf.width_mm, 210, 1);
    EXPECT_NEAR(pdf.height_mm, 297, 1);
    for (const char* part :
         {"STUDENT INFORMATION", "HOSTEL ALLOCATION", "EMERGENCY CONTACT", "SARA KHAN", "sara@example.org",
          "Expected Checkout", "CONFIDENTIALITY NOTICE", "12000.0", "support@quenmark.example"})
        EXPECT_NE(pdf.text.find(part), std::string::npos) << part;
    // The number is padded to four digits: id 7 gets three zeros and reads STUD-0007, while 12345
    // stays as it is. Capping the length at 4 keeps the unsigned subtraction from wrapping round
    // for longer ids.
    EXPECT_NE(
        pdf.text.find("STUD-" + std::string(4 - std::min<std::size_t>(4, std::to_string(sara).size()), '0') +
                      std::to_string(sara)),
        std::string::npos);
}

}  // namespace

namespace {

TEST_F(StudentWindowTest, EditsTheAllocationFromItsTab) {
    test::Id sara = active_student();
    open(sara);
    ASSERT_TRUE(win->show_tab(W::EDIT_ALLOCATION_TAB));
    QWidget* tab = win->tab(W::EDIT_ALLOCATION_TAB);
    // Only the rent is changed, and the rest of the form is saved as it was loaded. The tab widget
    // outlives the save while its content is replaced, so the pointer is still good for looking up
    // the new form.
    test::type_into(tab, "rentAmount", "11000");
    test::click(tab, "saveChangesButton");
    test::settle();
    EXPECT_EQ(test::scalar(*db, "SELECT rent_amount FROM allocation"), "11000.0");
    EXPECT_EQ(
        test::scalar_int(*db, "SELECT COUNT(*) FROM student_history WHERE event_type = 'allocation_edited'"),
        1);
    EXPECT_NE(tab->findChild<QLineEdit*>("rentAmount"), nullptr);  // the tab was rebuilt with a new form
    EXPECT_TRUE(win->tab_visible(W::EDIT_ALLOCATION_TAB));
}

}  // namespace

namespace {

// The charges tab's three sub-tabs of the window open on `student`.
struct ChargeTabs {
    // The four pointers belong to the open window and die with it, so a test that opens another
    // window has to fetch them again.
    ui::ChargesTab* tab;
    ui::StudentAssignedCharges* assigned;
    ui::StudentGenerateBills* generate;
    ui::StudentChargeBills* pay;
};

class StudentChargesTest : public StudentWindowTest {
protected:
    // Opens the window and picks out the parts of its charges tab. Since it returns a value, it
    // can use only gtest's non-fatal checks: the fatal ones need a function returning void.
    ChargeTabs charges_of(test::Id student) {
        open(student);
        EXPECT_TRUE(win->show_tab(W::CHARGES_TAB));
        auto* tab = qobject_cast<ui::ChargesTab*>(win->tab(W::CHARGES_TAB));
        EXPECT_NE(tab, nullptr);
        return {tab, tab->sub_assigned, tab->sub_generate, tab->sub_pay};
    }
    // Types units into the Units cell of a row, as a double-click and Return do.
    void type_units(ui::StudentGenerateBills* sub, int row, const QString& units) {
        // Column 3 holds the units, and its double-click signal opens the editor. The flush after
        // Return removes the finished editor, so that the next search by name cannot come upon the
        // old one.
        auto* list = test::child<QTreeWidget>(sub, "monthChargesList");
        emit list->itemDoubleClicked(list->topLevelItem(row), 3);
        auto* editor = sub->findChild<QLineEdit*>("unitsEditor");
        ASSERT_NE(editor, nullptr);
        editor->setText(units);
        QTest::keyClick(editor, Qt::Key_Return);
        test::flush_deletes();
    }
    // Fixed when the fixture is constructed, so before SetUp and before any window. Lists that
    // start at the current month open on March 2026, and a charge assigned today starts in March.
    util::ScopedFixedClock clock{"2026-03-10 10:00:00"};
};

// Pays one charge bill and checks that the bill, its fee row, the payment, the history and the log
// agree, after a number of attempts that must write nothing.
TEST_F(StudentChargesTest, PaysAChargeBillAndItsFeeRowTogether) {
    test::Id sara = active_student();
    const test::Id fee = test::insert_monthly_fee(*db, {.student_id = sara,
                                                        .month = "March",
                                                        .year = 2026,
                                                        .room_id = ground.room_id,
                                                        .amount = 300,
                                                        .type = "Wi-Fi"});
    const test::Id bill = test::insert_charge_bill(*db, allocation_id, fee, 300);
    ChargeTabs t = charges_of(sara);
    auto* bills = test::child<QTreeWidget>(t.pay, "chargeBillList");
    ASSERT_EQ(test::table_rows(bills),
              (std::vector<QStringList>{
                  {QString::number(bill), "Wi-Fi", "March 2026", "Rs 300.00", "—", "unpaid"}}));

    test::click(t.pay, "processChargePaymentButton");
    EXPECT_EQ(dialogs.last().text, "Select a bill to pay.");
    bills->setCurrentItem(bills->topLevelItem(0));
    EXPECT_EQ(test::child<QLabel>(t.pay, "chargeSelectedTotal")->text(), "Rs 300.00");
    // One value above 100, one below 0 and one that is no number. Each is refused with the same
    // text, and the count after the loop shows that none of them left a payment.
    for (const char* discount : {"150", "-1", "ten"}) {
        test::type_into(t.pay, "chargeDiscountEntry", discount);
        test::click(t.pay, "processChargePaymentButton");
        EXPECT_EQ(dialogs.last().text, "Discount must be a number from 0 to 100.") << discount;
    }
    EXPECT_EQ(test::scalar_int(*db, "SELECT COUNT(*) FROM payment"), 0);

    test::type_into(t.pay, "chargeDiscountEntry", "10");
    test::choose(t.pay, "chargePaymentMethod", "UPI");
    test::click(t.pay, "processChargePaymentButton");
    ASSERT_TRUE(dialogs.last().text.startsWith("Payment processed.\nInvoice: "));
    // The invoice number is the last word of the message, so taking the part after the last blank
    // yields it for the history and log checks.
    const std::string invoice = dialogs.last().text.section(' ', -1).toStdString();
    // 300 less 10 percent is 270, and the payment points to the fee row behind the bill. The
    // method and the month are stored along with it.
    EXPECT_EQ(
        test::scalar(*db,
                     "SELECT total_amount || '|' || amount_with_discount || '|' || payment_method || '|' || "
                     "bill_month || '|' || monthly_fee_id FROM payment"),
        "300.0|270.0|UPI|March 2026|" + std::to_string(fee));
    // The last column compares the bill's payment id with the payment's own and gives 1 when they
    // match, so the bill is tied to this payment and not merely marked as paid.
    EXPECT_EQ(test::scalar(*db,
                           "SELECT b.status || '|' || f.status || '|' || (b.payment_id = p.payment_id) FROM "
                           "charge_bills b JOIN monthly_fees f ON f.fee_id = b.monthly_fee_id, payment p"),
              "paid|paid|1");
    EXPECT_EQ(test::scalar(*db,
                           "SELECT event_description || '|' || created_by FROM student_history WHERE "
                           "event_type = 'charge_paid'"),
              "Paid charge 'Wi-Fi' for March 2026: 270.00 (Invoice " + invoice + ")|staff1");
    EXPECT_TRUE(
        test::has_log("Process Charge Payment", "Student " + std::to_string(sara) + " invoice " + invoice));
    EXPECT_EQ(test::table_rows(bills).size(), 0u);  // "Unpaid" shows it no more
    auto* invoices = test::child<QTreeWidget>(t.pay, "chargeInvoiceList");
    ASSERT_EQ(test::table_rows(invoices).size(), 1u);
    EXPECT_EQ(test::table_rows(invoices)[0][5], "March 2026");
    test::choose(t.pay, "invoiceStatusFilter", "Unpaid");
    EXPECT_EQ(test::table_rows(invoices).size(), 0u);

    // A bill paid elsewhere after the list was read is refused, and nothing is written twice.
    test::choose(t.pay, "billStatusFilter", "All");
    // The bill is set back to unpaid so that the list can be loaded with a row that looks payable.
    // Setting it to paid after that leaves the list out of date, and the payment has to look at
    // the stored status again.
    test::exec_main("UPDATE charge_bills SET status = 'unpaid'");
    t.pay->load();
    bills->setCurrentItem(bills->topLevelItem(0));
    test::exec_main("UPDATE charge_bills SET status = 'paid'");
    test::click(t.pay, "processChargePaymentButton");
    EXPECT_EQ(dialogs.last().text, "Bill not payable.");
    EXPECT_EQ(test::scalar_int(*db, "SELECT COUNT(*) FROM payment"), 1);
    // The list now shows the bill as paid, so the same click is turned down with another text than
    // the refusal that came from the database.
    bills->setCurrentItem(bills->topLevelItem(0));
    test::click(t.pay, "processChargePaymentButton");
    EXPECT_EQ(dialogs.last().text, "This bill is already paid.");
}

TEST_F(StudentChargesTest, AssignsUnderTheWindowsUserAndBillsTheListedMonthWithItsUnits) {
    test::Id sara = active_student();
    test::insert_charge_type(*db, {.name = "Power", .billing_type = "per_unit", .default_amount = 25});
    ChargeTabs t = charges_of(sara);
    test::click(t.assigned, "assignChargeButton");
    QDialog* d = test::open_dialog(t.assigned, "assignChargeDialog");
    ASSERT_NE(d, nullptr);
    test::choose(d, "typeChoice", "Power (per_unit)");
    test::click(d, "saveChargeButton");
    test::flush_deletes();
    ASSERT_EQ(test::table_rows(test::child<QTreeWidget>(t.assigned, "assignedChargesList")).size(), 1u);
    // The history names staff1, the user the window was opened with, for a charge assigned in a
    // dialog two levels further down.
    EXPECT_EQ(
        test::scalar(*db, "SELECT created_by FROM student_history WHERE event_type = 'charge_assigned'"),
        "staff1");
    const std::string charge = test::scalar(*db, "SELECT student_charge_id FROM student_charges");

    auto* list = test::child<QTreeWidget>(t.generate, "monthChargesList");
    auto rows = [&] { return test::table_rows(list); };
    ASSERT_EQ(rows(), (std::vector<QStringList>{{"Power", "per_unit", "25.00", "0", "Pending"}}));
    // The charge was assigned under the fixed date in March, so it is not due in February, and
    // that month lists nothing.
    test::choose(t.generate, "billMonth", "February");  // starts in March
    EXPECT_EQ(rows().size(), 0u);
    test::choose(t.generate, "billMonth", "March");

    // The refused value leaves the cell at 0. A valid one is stored at once in a table of its own,
    // before there is any bill.
    type_units(t.generate, 0, "-4");
    EXPECT_EQ(dialogs.last().text, "Units cannot be negative.");
    EXPECT_EQ(rows()[0][3], "0");
    type_units(t.generate, 0, "12");
    EXPECT_EQ(test::main_rows("SELECT month, year, units FROM pending_charge_units"),
              (std::vector<std::vector<std::string>>{{"March", "2026", "12.0"}}));

    // Another year is another list, and its units are its own.
    test::type_into(t.generate, "billYear", "2027");
    ASSERT_EQ(t.generate->listed(), (charges::MonthYear{"March", 2027}));
    EXPECT_EQ(rows()[0][3], "0");
    // A year that is no number empties the list instead of leaving the old rows up, so there is no
    // row that could be billed for the wrong period. Generating then finds nothing selected.
    test::type_into(t.generate, "billYear", "20x");
    EXPECT_EQ(rows().size(), 0u);
    test::click(t.generate, "generateBillButton");
    EXPECT_EQ(dialogs.last().text, "Select a charge row first.");
    test::type_into(t.generate, "billYear", "2026");
    // The 12 units come back from the stored pending row for March 2026, as the list was emptied
    // and loaded again in between.
    EXPECT_EQ(rows()[0][3], "12");

    list->setCurrentItem(list->topLevelItem(0));
    test::click(t.generate, "generateBillButton");
    EXPECT_EQ(dialogs.last().text, "Bill generated.");
    // The bill is 12 units at 25 each: 300. The pending row is used up by it, so the same units
    // cannot go into another bill.
    EXPECT_EQ(test::main_rows("SELECT student_charge_id, month, year, units_used, amount FROM charge_bills"),
              (std::vector<std::vector<std::string>>{{charge, "March", "2026", "12.0", "300.0"}}));
    EXPECT_EQ(test::scalar_int(*db, "SELECT COUNT(*) FROM pending_charge_units"), 0);
    EXPECT_EQ(rows()[0][4], "Already billed");
    // The row is selected again because the list was loaded anew after the bill. A second bill for
    // the same month is refused, and the payment sub-tab, which the test did not reload, already
    // lists the one that was made.
    list->setCurrentItem(list->topLevelItem(0));
    test::click(t.generate, "generateBillButton");
    EXPECT_EQ(dialogs.last().text, "Already billed for this month.");
    EXPECT_EQ(test::table_rows(test::child<QTreeWidget>(t.pay, "chargeBillList")).size(), 1u);
}

// The units box ends once, whichever way it ends: a refusal is shown once, a list loaded again drops what
// was typed, and generating with the box still open bills what it holds.
TEST_F(StudentChargesTest, TheUnitsBoxEndsOnceWhicheverWayItEnds) {
    test::Id sara = active_student();
    const test::Id power =
        test::insert_charge_type(*db, {.name = "Power", .billing_type = "per_unit", .default_amount = 25});
    test::insert_student_charge(*db, {.allocation_id = allocation_id,
                                      .charge_type_id = power,
                                      .amount_per_unit = 25,
                                      .start_date = "2026-01-01"});
    ChargeTabs t = charges_of(sara);
    auto* list = test::child<QTreeWidget>(t.generate, "monthChargesList");
    ASSERT_EQ(test::table_rows(list).size(), 1u);
    // Opens the editor on the first row's units and returns it, or null if none appeared. The
    // tests below fill it without Return, to end it in other ways.
    auto open_box = [&] {
        emit list->itemDoubleClicked(list->topLevelItem(0), 3);
        return t.generate->findChild<QLineEdit*>("unitsEditor");
    };
    auto pending = [&] { return test::scalar_int(*db, "SELECT COUNT(*) FROM pending_charge_units"); };

    // The count starts from zero here. Pressing Return and losing the focus can both end an
    // editor, so a refusal handled at each would show up as two boxes.
    dialogs.clear();
    type_units(t.generate, 0, "-4");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.last().text, "Units cannot be negative.");
    EXPECT_EQ(t.generate->findChild<QLineEdit*>("unitsEditor"), nullptr);

    QLineEdit* box = open_box();
    ASSERT_NE(box, nullptr);
    box->setText("9");
    // Going to April and back loads the list twice while the box is open. The 9 that was typed
    // must be lost: no editor is left, nothing is stored and the cell still reads 0.
    test::choose(t.generate, "billMonth", "April");
    test::choose(t.generate, "billMonth", "March");
    test::flush_deletes();
    EXPECT_EQ(t.generate->findChild<QLineEdit*>("unitsEditor"), nullptr);
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(test::table_rows(list)[0][3], "0");

    // The row is selected before the box opens, because generating works on the selected row. The
    // click comes while 7 is still in the box, and the bill has to take it in: 7 units at 25 give
    // 175.
    list->setCurrentItem(list->topLevelItem(0));
    box = open_box();
    ASSERT_NE(box, nullptr);
    box->setText("7");
    test::click(t.generate, "generateBillButton");
    EXPECT_EQ(dialogs.last().text, "Bill generated.");
    EXPECT_EQ(test::main_rows("SELECT units_used, amount FROM charge_bills"),
              (std::vector<std::vector<std::string>>{{"7.0", "175.0"}}));
    // Two boxes in the whole test: the refusal of -4 and the notice that the bill was generated. A
    // further one would mean that some way of ending the editor reported twice.
    EXPECT_EQ(dialogs.shown().size(), 2u);
}

// Checks the rule at two levels: the buttons are disabled for Staff, and the handlers behind them
// refuse as well, so the rule does not hang on how a button looks.
TEST_F(StudentChargesTest, StaffMayNotBillOrTakeChargePayments) {
    test::Id sara = active_student();
    const test::Id fee = test::insert_monthly_fee(*db, {.student_id = sara,
                                                        .month = "March",
                                                        .year = 2026,
                                                        .room_id = ground.room_id,
                                                        .amount = 300,
                                                        .type = "Wi-Fi"});
    test::insert_charge_bill(*db, allocation_id, fee, 300);
    test::insert_charge_type(*db, {.name = "Laundry", .default_amount = 400});
    session::login_state().current_role = "Staff";
    ChargeTabs t = charges_of(sara);
    EXPECT_FALSE(test::child<QPushButton>(t.pay, "processChargePaymentButton")->isEnabled());
    EXPECT_FALSE(test::child<QPushButton>(t.generate, "generateBillButton")->isEnabled());

    auto* bills = test::child<QTreeWidget>(t.pay, "chargeBillList");
    bills->setCurrentItem(bills->topLevelItem(0));
    // A disabled button cannot be clicked, so the handler is called directly. A bill is selected
    // first, so that the refusal is about the role and not about an empty selection.
    t.pay->_process();
    EXPECT_EQ(dialogs.last().kind, test::BoxKind::Warning);
    EXPECT_TRUE(dialogs.last().text.contains("may not make charge bills or take charge payments"));
    auto* list = test::child<QTreeWidget>(t.generate, "monthChargesList");
    ASSERT_EQ(test::table_rows(list).size(), 1u);  // the bill's own charge, billed; a new one follows
    // Adds an unbilled charge with plain SQL, which the open window does not notice, so the list
    // is loaded again below before the row is used.
    test::exec_main(
        "INSERT INTO student_charges (allocation_id, charge_type_id, amount_per_unit, start_date, "
        "is_active) SELECT " +
        std::to_string(allocation_id) +
        ", charge_type_id, 400, '2026-01-01', 1 FROM charge_types WHERE name = 'Laundry'");
    t.generate->load();
    list->setCurrentItem(list->topLevelItem(0));
    // Makes sure that the selected row could be billed. With a billed row the handler might refuse
    // for that reason, and the test would not show that the role was checked.
    ASSERT_EQ(list->topLevelItem(0)->text(4), "Pending");
    t.generate->_generate();
    EXPECT_TRUE(dialogs.last().text.contains("may not make charge bills"));
    EXPECT_EQ(test::scalar_int(*db, "SELECT COUNT(*) FROM payment"), 0);
    // The one bill is the one seeded at the start, so the refused call added none.
    EXPECT_EQ(test::scalar_int(*db, "SELECT COUNT(*) FROM charge_bills"), 1);

    // Assigning stays open to every role, but not its "bill now".
    test::click(t.assigned, "assignChargeButton");
    QDialog* d = test::open_dialog(t.assigned, "assignChargeDialog");
    ASSERT_NE(d, nullptr);
    test::choose(d, "typeChoice", "Laundry (fixed)");
    EXPECT_FALSE(test::child<QCheckBox>(d, "billNowCheck")->isEnabled());
    d->reject();

    // The role changes while the window stays open, and the handler goes by the role at the time
    // of the call. The bill selected earlier is still the current one, and this time it is paid.
    session::login_state().current_role = "Manager";
    t.pay->_process();
    EXPECT_TRUE(dialogs.last().text.startsWith("Payment processed."));
}

TEST_F(StudentChargesTest, ShowsWhatFailsAndKeepsTheWindow) {
    test::Id sara = active_student();
    const test::Id fee =
        test::insert_monthly_fee(*db, {.student_id = sara, .room_id = ground.room_id, .amount = 300});
    test::insert_charge_bill(*db, allocation_id, fee, 300);
    // A deactivation the database refuses says why and changes nothing.
    test::exec_main(
        "CREATE TRIGGER no_change BEFORE UPDATE ON student_charges BEGIN SELECT RAISE(ABORT, "
        "'charges are locked'); END");
    ChargeTabs t = charges_of(sara);
    auto* assigned = test::child<QTreeWidget>(t.assigned, "assignedChargesList");
    assigned->setCurrentItem(assigned->topLevelItem(0));
    // The answer is queued before the click, because the question asked before a change is
    // answered while the click is still being handled.
    dialogs.next_answer(test::Answer::Yes);
    test::click(t.assigned, "toggleChargeButton");
    EXPECT_EQ(dialogs.last().kind, test::BoxKind::Error);
    EXPECT_TRUE(dialogs.last().text.contains("charges are locked"));
    EXPECT_EQ(test::scalar(*db, "SELECT is_active FROM student_charges"), "1");
    win->close();
    test::flush_deletes();

    // A list that cannot be read is reported; the other lists and the window stay.
    dialogs.clear();
    // A view takes the table's name but has no units column, so the query fails on that column
    // rather than on an unknown table, and the error text can be searched for the column's name.
    test::exec_main("DROP TABLE pending_charge_units");
    test::exec_main("CREATE VIEW pending_charge_units AS SELECT 1 AS other");
    // The earlier pointers went with the closed window, so they are fetched again from the new
    // one.
    t = charges_of(sara);
    ASSERT_FALSE(win.isNull());
    EXPECT_TRUE(dialogs.shown_with(test::BoxKind::Error, "units"));
    EXPECT_EQ(test::table_rows(test::child<QTreeWidget>(t.pay, "chargeBillList")).size(), 1u);
    EXPECT_EQ(test::table_rows(test::child<QTreeWidget>(t.assigned, "assignedChargesList")).size(), 1u);
}

}  // namespace

namespace {

// Long charge names and invoice numbers read whole in the window's payment lists, also in tabs that were
// hidden while their rows were loaded.
TEST_F(StudentChargesTest, LongValuesInThePaymentListsReadWhole) {
    test::Id sara = active_student();
    const std::string name = "Wi-Fi Internet (Unlimited Fibre, Second Floor)";
    test::insert_monthly_fee(*db, {.student_id = sara,
                                   .month = "March",
                                   .year = 2026,
                                   .room_id = ground.room_id,
                                   .amount = 1500,
                                   .type = name});
    test::insert_payment(*db, {.allocation_id = allocation_id, .invoice_number = "INV-20260907000000-4811"});
    // Makes a fee row of its own for each bill, so that the two bills do not share one.
    auto fee = [&] { return test::insert_monthly_fee(*db, {.student_id = sara, .room_id = ground.room_id}); };
    test::insert_charge_bill(*db, allocation_id, fee(), 300, "September", 2026);
    // Without a WHERE clause this renames every charge type, so both seeded bills carry the long
    // name.
    test::exec_main("UPDATE charge_types SET name = '" + name + "'");
    // A second bill, paid, gives the charge invoice list its row.
    const test::Id paid = test::insert_charge_bill(*db, allocation_id, fee(), 300, "August", 2026);
    const test::Id invoice = test::insert_payment(
        *db, {.allocation_id = allocation_id, .invoice_number = "INV-20260807000000-0042"});
    // The payment becomes the invoice of the August bill only through this link, while the
    // September bill stays unpaid for the bill list.
    test::exec_main("UPDATE charge_bills SET status = 'paid', payment_id = " + std::to_string(invoice) +
                    " WHERE charge_bill_id = " + std::to_string(paid));
    win = new W(nullptr, QString::number(sara), "staff1");  // every list loads while its tab is hidden
    win->resize(1366, 768);
    // Compares the width each cell asks for with the width its column has; a cell that asks for
    // more would be cut. The count is checked first, because an empty list would pass without
    // having compared anything.
    auto whole = [](QTreeWidget* tree) {
        ASSERT_GT(tree->topLevelItemCount(), 0) << tree->objectName().toStdString();
        for (int r = 0; r < tree->topLevelItemCount(); ++r)
            for (int c = 0; c < tree->columnCount(); ++c)
                EXPECT_LE(tree->sizeHintForIndex(tree->model()->index(r, c)).width(), tree->columnWidth(c))
                    << tree->objectName().toStdString() << " row " << r << " column " << c;
    };
    ASSERT_TRUE(win->show_tab(W::PAYMENTS_TAB));
    test::flush_deletes();
    QWidget* payments = win->tab(W::PAYMENTS_TAB);
    whole(test::child<QTreeWidget>(payments, "feeList"));
    whole(test::child<QTreeWidget>(payments, "invoiceList"));

    ASSERT_TRUE(win->show_tab(W::CHARGES_TAB));
    auto* tab = qobject_cast<ui::ChargesTab*>(win->tab(W::CHARGES_TAB));
    // The payment sub-tab is still hidden behind another one after the charges tab is shown, so it
    // is brought to the front before its columns are measured.
    tab->findChild<QTabWidget*>("chargesNotebook")->setCurrentWidget(tab->sub_pay);
    test::flush_deletes();
    whole(test::child<QTreeWidget>(tab->sub_pay, "chargeBillList"));
    whole(test::child<QTreeWidget>(tab->sub_pay, "chargeInvoiceList"));
}

}  // namespace
