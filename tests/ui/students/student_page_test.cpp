/*
 * Drives the student management page through its own widgets, against a seeded database, and
 * checks what the list, the dialogs and the log say afterwards. The fixture shows the page in a
 * host widget, and its helpers find child widgets by object name, send real clicks and keys, and
 * read the listed names back from the tree's model. Tests that use the page seed their students
 * first and open it afterwards, because opening it loads the list. The page swaps its contents and
 * its windows go away by deferred deletion, so lookups flush those deletions first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include "support/db_check.h"
#include "support/student_seed.h"
#include "support/temp_home.h"
#include "support/ui_helpers.h"
#include "ui/bookings/booking_window.h"
#include "ui/student_window/student_detail_window.h"
#include "ui/students/student_form.h"
#include "ui/students/student_management_page.h"
#include "util/paths.h"

using namespace bunkhold;
namespace fs = std::filesystem;

namespace {

// deleteLater() only queues an event. A null receiver means the queued deletions of all objects
// are carried out here, so a widget that was replaced or closed is really gone before the next
// check.
void flush_deletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Tests call open_page() themselves, since their rows must exist before the first load. A test
// that never calls it leaves host null, and TearDown() copes with that because resetting a null
// pointer does nothing.
class StudentPageTest : public test::AppTest {
protected:
    // The layout and the page both belong to host through Qt's parent links. The fixed size and
    // show() matter to click_row(), which needs rows that have been laid out at a position on
    // screen.
    void open_page() {
        host = std::make_unique<QWidget>();
        new QVBoxLayout(host.get());
        page = new ui::StudentManagementPage(host.get(), "staff1");
        host->layout()->addWidget(page);
        host->resize(1200, 900);
        host->show();
    }
    // The widgets go first and the base class last, so no page or child window is still alive when
    // the base class tears down. The page pointer dangles from the reset on.
    void TearDown() override {
        host.reset();
        flush_deletes();
        test::AppTest::TearDown();
    }

    // Without the flush, findChild() could return a widget of the same name that the page has
    // already replaced. A name that is not found is reported as a non-fatal failure, and null is
    // returned.
    template <class T>
    T* child(const QString& name) {
        flush_deletes();
        T* w = page->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(const QString& name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    // findText() gives -1 for a value the combo does not have, which leaves no current item, so
    // the comparison catches it. The ASSERT ends only this helper; the calling test goes on.
    void choose(const QString& combo, const QString& value) {
        auto* c = child<QComboBox>(combo);
        c->setCurrentIndex(c->findText(value));
        ASSERT_EQ(c->currentText(), value);
    }
    // Key clicks insert at the cursor, so the old text has to be cleared first or the new text
    // would be added to it.
    void type(const QString& field, const QString& text) {
        auto* e = child<QLineEdit>(field);
        e->clear();
        QTest::keyClicks(e, text);
    }
    // The names shown, top to bottom.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        // Column 1 holds the name and column 0 the thumbnail. Reading the model rather than the
        // view also counts rows that are scrolled out of sight.
        auto* m = child<QTreeView>("tree")->model();
        for (int r = 0; r < m->rowCount(); ++r) out.push_back(m->index(r, 1).data().toString().toStdString());
        return out;
    }
    // Both visualRect() and the viewport use viewport coordinates, so the centre of the name cell
    // needs no conversion. The row must lie in the visible part of the tree for the click to reach
    // it.
    void click_row(int row) {
        auto* tree = child<QTreeView>("tree");
        QRect rect = tree->visualRect(tree->model()->index(row, 1));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // A count taken before and after a step shows that exactly one entry was added, where
    // has_log() can only show that an entry exists.
    long long log_count(const std::string& action) {
        long long n = 0;
        for (const auto& e : test::log_entries())
            if (e[1] == action) ++n;
        return n;
    }

    std::unique_ptr<QWidget> host;
    // Owned by host, not by this pointer.
    ui::StudentManagementPage* page = nullptr;
};

TEST_F(StudentPageTest, FilterSortAndSearchAsTheUserSetsThem) {
    test::seed_student(test::SeedStudent().name("Asad").with_status("Active").with_phone("0301"));
    test::seed_student(test::SeedStudent().name("Bina").with_status("Booked").with_phone("0302"));
    test::seed_student(test::SeedStudent().name("Cyra").with_status("Checked Out").with_phone(""));
    test::seed_student(
        test::SeedStudent().name("Dani").with_status("Inactive").with_phone("0304").with_email("d@x"));
    test::seed_student(test::SeedStudent().name("Emal").with_status(" active").with_phone("0305"));
    open_page();
    // The page opens with the sequence Active, Inactive, Checked out. Emal and Asad rank first,
    // with the newer Emal ahead; his " active" counts as Active despite the space and the small
    // letter. Dani and Cyra follow, and Bina's Booked is not in the sequence, so it comes last.
    EXPECT_EQ(shown(), (std::vector<std::string>{"Emal", "Asad", "Dani", "Cyra", "Bina"}));
    EXPECT_TRUE(test::has_log("Load Student Table", "Loaded student table with 5 record(s)"));

    // Nothing changes until Apply.
    choose("statusFilter", "Active");
    EXPECT_EQ(shown().size(), 5u);
    click("applyButton");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Emal", "Asad"}));

    choose("statusFilter", "All");
    choose("sortField", "Phone");
    choose("sortOrder", "Descending");
    click("applyButton");
    // The phones read 0305, 0304, 0302, 0301 and empty: a sort by phone is not grouped by status,
    // and the empty phone ends up last in descending order.
    EXPECT_EQ(shown(), (std::vector<std::string>{"Emal", "Dani", "Bina", "Asad", "Cyra"}));

    click("resetButton");
    // Reset writes a longer sequence than the one the page opens with. Booked now has a place
    // before Inactive, so Bina moves up from last to third, and the list reloads without Apply.
    EXPECT_EQ(child<QLineEdit>("sequenceEntry")->text(),
              "Active, Booked, Pre Booked, Confirm Booked, Paid Booked, Inactive, Checked out");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Emal", "Asad", "Bina", "Dani", "Cyra"}));

    type("sequenceEntry", " , ,");
    // All five names contain an "a", so the search result shows the order of the whole list.
    type("searchEntry", "a");
    click("searchButton");  // ascending id, one rank for all: newest first
    EXPECT_EQ(shown(), (std::vector<std::string>{"Emal", "Dani", "Cyra", "Bina", "Asad"}));
    // The underscore stands for any one character, as in SQL LIKE, so "03_1" finds Asad's 0301.
    type("searchEntry", "03_1");
    click("searchButton");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Asad"}));
    EXPECT_TRUE(test::has_log("Search Student", "Searched for keyword: '03_1' | 1 result(s) found"));
    // Apply shows the whole list again, not the search result.
    click("applyButton");
    EXPECT_EQ(shown().size(), 5u);
    type("searchEntry", "%");
    click("searchButton");
    EXPECT_EQ(shown().size(), 5u);
}

TEST_F(StudentPageTest, ThumbnailsForRelativeAndAbsolutePhotosAndNoneForAGoneFile) {
    // The two pictures differ in shape, yet both must give a thumbnail of exactly 50 by 60. Scaled
    // in proportion, the 64 by 64 one would come to 50 by 50.
    fs::path rel = test::make_image(util::students_dir() / "A - NO-CNIC" / "photo.png", 500, 700);
    fs::path abs = test::make_image(util::app_dir() / "elsewhere" / "b.jpg", 64, 64);
    test::seed_student(test::SeedStudent().name("Rel").with_photo(util::to_stored_path(rel)));
    test::seed_student(test::SeedStudent().name("Abs").with_photo(abs.string()));
    test::seed_student(test::SeedStudent().name("Gone").with_photo("Documents/none.png"));
    test::seed_student(test::SeedStudent().name("None"));
    // This file exists and is named like a picture but cannot be decoded, so finding the file is
    // not enough to get a thumbnail.
    test::seed_student(test::SeedStudent().name("Text").with_photo(
        test::make_file(util::app_dir() / "notimage.png", "xx").string()));
    open_page();
    // Finds the row by name, so the test does not depend on the sort order. A row without a
    // picture also yields a null pixmap; the added failure tells an unlisted name apart from that.
    auto thumbnail = [this](const std::string& name) {
        auto* m = child<QTreeView>("tree")->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 1).data().toString().toStdString() == name)
                return m->index(r, 0).data(Qt::DecorationRole).value<QPixmap>();
        ADD_FAILURE() << name;
        return QPixmap();
    };
    // The first pass checks the loaded list, and the second checks the result of the search made
    // at the end of the first.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(thumbnail("Rel").size(), QSize(50, 60));
        EXPECT_EQ(thumbnail("Abs").size(), QSize(50, 60));
        for (const char* none : {"Gone", "None", "Text"}) EXPECT_TRUE(thumbnail(none).isNull()) << none;
        type("searchEntry", "e");  // search results show thumbnails as well
        click("searchButton");
    }
}

TEST_F(StudentPageTest, EditAndViewNeedAFocusedRowAndFormsReturnToAFreshList) {
    test::seed_student(test::SeedStudent().name("Asad").with_status("Active"));
    long long bina = test::seed_student(test::SeedStudent().name("Bina").with_status("Inactive"));
    open_page();

    click("editStudentButton");
    EXPECT_EQ(dialogs.last().text, "Select a student to edit");
    EXPECT_TRUE(test::has_log("Edit Student Failed", "No student selected"));
    click("viewProfileButton");
    EXPECT_EQ(dialogs.last().text, "Select a student to view");
    EXPECT_TRUE(test::has_log("View Student Failed", "No student selected"));

    // The student window opens beside the list and reloads it when closed.
    choose("statusFilter", "Inactive");
    click("applyButton");
    ASSERT_EQ(shown(), (std::vector<std::string>{"Bina"}));
    click_row(0);
    click("viewProfileButton");
    EXPECT_TRUE(test::has_log("View Student Opened", "Student ID: " + std::to_string(bina)));
    auto* window = page->findChild<ui::StudentDetailWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Student Details — Bina");
    EXPECT_EQ(window->student_id(), QString::number(bina));
    EXPECT_EQ(window->current_tab(), ui::StudentDetailWindow::DETAILS_TAB);
    // The page is its parent, which is why findChild() finds it, but it is still a window of its
    // own.
    EXPECT_TRUE(window->isWindow());
    // Taken just before closing, so the one extra load can only come from the close.
    const long long loads = log_count("Load Student Table");
    window->close();
    flush_deletes();
    EXPECT_EQ(page->findChild<ui::StudentDetailWindow*>(), nullptr);
    EXPECT_EQ(log_count("Load Student Table"), loads + 1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Bina"}));  // reload keeps the filter

    // Edit opens the form in place of the list; Back returns to a list at its initial values.
    click_row(0);
    click("editStudentButton");
    EXPECT_TRUE(test::has_log("Open Edit Student Page", "Student ID: " + std::to_string(bina)));
    flush_deletes();
    auto* form = qobject_cast<ui::EditStudentPage*>(page->current_page());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->student_id(), QString::number(bina));
    EXPECT_EQ(page->findChild<QTreeView*>("tree"), nullptr);
    page->load_students();  // nothing to load while a form is shown
    click("backButton");
    flush_deletes();
    EXPECT_EQ(child<QComboBox>("statusFilter")->currentText(), "All");
    EXPECT_EQ(child<QLineEdit>("sequenceEntry")->text(), "Active, Inactive, Checked out");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Asad", "Bina"}));

    // Add, save, and the new student is listed.
    click("addStudentButton");
    ASSERT_NE(qobject_cast<ui::AddStudentPage*>(page->current_page()), nullptr);
    for (auto [field, text] : {std::pair{"full_name", "Cala"}, {"father_name", "F"}, {"phone", "1"}})
        type(field, text);
    choose("gender", "Other");
    click("saveButton");
    flush_deletes();
    // Cala's place shows that a new student is saved as Inactive: as the newest Active one, the
    // row would stand before Asad.
    EXPECT_EQ(shown(), (std::vector<std::string>{"Asad", "Cala", "Bina"}));  // newest first within a status
}

TEST_F(StudentPageTest, AFailingLoadSaysSoInsteadOfShowingAnEmptyList) {
    test::seed_student(test::SeedStudent().name("Asad"));
    open_page();
    EXPECT_EQ(shown().size(), 1u);
    // The page has already loaded once. From here on, queries that name the student table fail.
    test::exec_main("ALTER TABLE student RENAME TO student_moved");
    dialogs.clear();
    click("refreshButton");
    EXPECT_TRUE(dialogs.shown_with(test::BoxKind::Error, "Could not load the students list"));
    click("searchButton");
    EXPECT_TRUE(dialogs.shown_with(test::BoxKind::Error, "Could not search the students list"));
    // A search that failed must not be logged as one that was made.
    EXPECT_FALSE(test::has_log("Search Student"));
}

TEST_F(StudentPageTest, TheStudentWindowRefusesAnUnknownStudent) {
    int closed = 0;
    // The QPointer turns null when the window is destroyed, which shows that the window deletes
    // itself; the test never does. A refused window must not run the close callback, while a real
    // one runs it exactly once.
    QPointer<ui::StudentDetailWindow> w = new ui::StudentDetailWindow(nullptr, "77", "", [&] { ++closed; });
    EXPECT_EQ(dialogs.last().title, "Error");
    EXPECT_EQ(dialogs.last().text, "Student data not found");
    flush_deletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(closed, 0);

    long long id = test::seed_student(test::SeedStudent().name("Here"));
    w = new ui::StudentDetailWindow(nullptr, QString::number(id), "", [&] { ++closed; });
    EXPECT_TRUE(w->isVisible());
    EXPECT_GE(w->minimumWidth(), 900);
    w->close();
    flush_deletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(closed, 1);
}

TEST_F(StudentPageTest, PreBookingOpensOnlyForAnInactiveStudent) {
    test::seed_student(test::SeedStudent().name("Asad").with_status("Active"));
    test::seed_student(test::SeedStudent().name("Dani").with_status("Inactive"));
    open_page();
    click("preBookButton");
    EXPECT_EQ(dialogs.last().text, "Select a student to pre-book");
    // The position is read from the list instead of assumed. With two rows, 1 - asad is the other
    // one: 0 gives 1, and 1 gives 0.
    const auto names = shown();
    const int asad = int(std::find(names.begin(), names.end(), "Asad") - names.begin());
    click_row(asad);
    click("preBookButton");
    EXPECT_EQ(dialogs.last().title, "Not allowed");
    EXPECT_EQ(dialogs.last().text,
              "This student is already 'Active'. Only Inactive students can be pre-booked.");
    EXPECT_EQ(test::visible_window<ui::BookingWindow>(), nullptr);

    click_row(1 - asad);
    click("preBookButton");
    auto* window = test::visible_window<ui::BookingWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->opened());
    EXPECT_EQ(window->findChild<QLabel*>("headerLabel")->text(), QStringLiteral("📌 Booking — Dani"));
    window->_close();
    flush_deletes();
    EXPECT_EQ(test::visible_window<ui::BookingWindow>(), nullptr);
}

}  // namespace
