/*
 * Drives the add and edit student pages with simulated clicks and keys, then checks the database
 * rows, the files under the temporary home and the message boxes that result. A page is built
 * under a host widget, its controls are found by object name, and its return callback bumps a
 * counter. File picks and box answers are queued on the dialogs object before the click that needs
 * them. Expected timestamps rest on a fixed clock, and only one page may live under the host at a
 * time, or a lookup could reach the wrong one.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <unistd.h>

#include <functional>
#include <vector>

#include "students/student_store.h"
#include "support/db_check.h"
#include "support/student_seed.h"
#include "support/temp_home.h"
#include "support/ui_input.h"
#include "ui/students/student_form.h"
#include "ui/widgets/date_field.h"
#include "util/clock.h"
#include "util/paths.h"

using namespace bunkhold;
namespace fs = std::filesystem;

namespace {

QString q(const fs::path& p) {
    return QString::fromStdString(p.string());
}

// A host widget standing in for the opener, counting the return callback's calls.
class StudentFormTest : public test::AppTest {
protected:
    void SetUp() override {
        test::AppTest::SetUp();
        host = std::make_unique<QWidget>();
        new QVBoxLayout(host.get());
        host->resize(1100, 780);
    }
    // The host and the page under it are destroyed before the base fixture is torn down, so no
    // widget outlives the environment it was built in.
    void TearDown() override {
        host.reset();
        test::AppTest::TearDown();
    }

    // Searches the whole tree below the host and returns the first match. A miss is recorded as a
    // failure with the name, but the null still goes back to the caller, because the fatal ASSERT
    // macros cannot be used in a function that returns a value.
    template <class T>
    T* child(const QString& name) {
        T* w = host->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Keystrokes are inserted into whatever the field already holds, so it is emptied first; on an
    // edit page the loaded name would otherwise stay in front of the typed one.
    void type(const QString& field, const QString& text) {
        auto* e = child<QLineEdit>(field);
        e->clear();
        QTest::keyClicks(e, text);
    }
    void click(const QString& name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    // The file must be queued before the click, since the click is what asks for it. The key is
    // the document type as stored in the database, and also the suffix of the button's object
    // name.
    void pick_document(const std::string& key, const fs::path& file) {
        dialogs.next_file(q(file));
        click(QString::fromStdString("docBrowse_" + key));
    }
    // Fills what a save asks for, plus the national id, which may be empty. The birth date and age
    // are left alone.
    void fill_required(const QString& name, const QString& cnic) {
        type("full_name", name);
        type("father_name", "Akram");
        type("phone", "0300-1234567");
        type("national_id", cnic);
        auto* gender = child<QComboBox>("gender");
        // Choosing by text keeps this independent of the item order. The match is exact, so "Male"
        // does not land on "Female".
        gender->setCurrentIndex(gender->findText("Male"));
    }
    std::string scalar(const std::string& sql) {
        auto db = test::open_main_db();
        return test::scalar(db, sql);
    }

    // Source of the created and uploaded timestamps expected below. A test may move it forward to
    // tell a later save from an earlier one.
    util::ScopedFixedClock clock{"2026-03-05 10:00:00"};
    std::unique_ptr<QWidget> host;
    int returned = 0;
};

TEST_F(StudentFormTest, AddingAStudentWithPhotoAndDocumentsFillsTheFolderAndTheRows) {
    auto* form = new ui::AddStudentPage(host.get(), "admin", [this] { ++returned; });
    host->show();
    EXPECT_TRUE(child<ui::DateField>("dob")->is_empty());
    EXPECT_EQ(child<QComboBox>("gender")->currentText(), "");

    // The padding is deliberate input: the row keeps the spaces, while the folder name, history
    // entry and log line use the trimmed "Ali Khan".
    fill_required("  Ali Khan  ", "35202-1");
    type("age", "20");
    fs::path photo = test::make_image(home->path() / "Pictures" / "me.png", 300, 400);
    dialogs.next_file(q(photo));
    QTest::mouseClick(child<QLabel>("photoBox"), Qt::LeftButton);
    EXPECT_FALSE(child<QLabel>("photoBox")->pixmap().isNull());
    // The picture fills the box exactly. Scaling 300x400 to fit with its proportions kept would
    // give a width of about 127, not 130.
    EXPECT_EQ(child<QLabel>("photoBox")->pixmap().size(), QSize(130, 170));
    // Fatal on purpose, because front() on an empty list is undefined behaviour.
    ASSERT_EQ(dialogs.file_dirs().size(), 1u);
    EXPECT_EQ(dialogs.file_dirs().front(), q(home->path())) << "the picker starts in the home folder";

    pick_document("id_card_front", test::make_image(home->path() / "scans" / "front.jpg", 800, 500));
    // A file outside HOME is copied as well.
    const fs::path outside =
        fs::temp_directory_path() / ("bunkhold-outside-" + std::to_string(getpid()) + ".PDF");
    // The process id in the name keeps parallel runs from sharing a file in the common temp
    // folder. The upper-case extension must still count as a PDF and must survive into the stored
    // name, b_form.PDF.
    pick_document("b_form", test::make_file(outside, "%PDF"));
    auto* front_preview = child<QLabel>("docPreview_id_card_front");
    EXPECT_FALSE(front_preview->isHidden());
    // The preview is bounded by 200x140. An 800x500 scan with its proportions kept comes to
    // 200x125, so the width is the tighter limit here.
    EXPECT_LE(front_preview->pixmap().width(), 200);
    EXPECT_LE(front_preview->pixmap().height(), 140);
    EXPECT_EQ(child<QLabel>("docPreview_b_form")->text(), "📄 PDF Document Selected");
    // A third pick cleared again is not saved.
    pick_document("domicile", test::make_file(home->path() / "x.txt", "not an image"));
    EXPECT_EQ(child<QLabel>("docPreview_domicile")->text(), "⚠ Cannot preview this file");
    click("docClear_domicile");
    EXPECT_TRUE(child<QLabel>("docPreview_domicile")->isHidden());
    // This marks the student, not the papers: the student row ends with verified 1 while both
    // document rows stay at 0.
    click("verifyButton");
    EXPECT_EQ(child<QPushButton>("verifyButton")->text(), "✓ Verified");

    click("saveButton");
    EXPECT_EQ(returned, 1);
    EXPECT_TRUE(dialogs.shown_with(test::BoxKind::Information, "✅ Student added successfully!"));
    EXPECT_FALSE(dialogs.any(test::BoxKind::Error));
    (void)form;

    // Stored paths are relative to the home folder, so the existence checks below put the home
    // path in front. The folder name is the trimmed name, a dash and the national id.
    const std::string folder = "Documents/Bunkhold/Students/Ali Khan - 35202-1/";
    auto db = test::open_main_db();
    EXPECT_EQ(
        test::rows(db,
                   "SELECT full_name, national_id, age, dob, verified, photo, status, created_date "
                   "FROM student"),
        (std::vector<std::vector<std::string>>{{"  Ali Khan  ", "35202-1", "20", "<null>", "1",
                                                folder + "photo.png", "Inactive", "2026-03-05 10:00:00"}}));
    // Comparing the full list also proves that the cleared domicile left no row behind.
    EXPECT_EQ(test::rows(db,
                         "SELECT document_type, file_path, uploaded_date, verified FROM student_documents "
                         "ORDER BY document_id"),
              (std::vector<std::vector<std::string>>{
                  {"id_card_front", folder + "id_card_front.jpg", "2026-03-05 10:00:00", "0"},
                  {"b_form", folder + "b_form.PDF", "2026-03-05 10:00:00", "0"}}));
    for (const char* f : {"photo.png", "id_card_front.jpg", "b_form.PDF"})
        EXPECT_TRUE(fs::exists(home->path() / (folder + f))) << f;
    EXPECT_EQ(test::rows(db, "SELECT event_type, event_description, created_by FROM student_history"),
              (std::vector<std::vector<std::string>>{
                  {"student_added", "Student 'Ali Khan' added. CNIC: 35202-1", "admin"}}));
    EXPECT_TRUE(test::has_log("Add Student", "Added student ID: 1, Name: Ali Khan, CNIC: 35202-1"));
    // Lies outside the temporary home, so it has to be removed here.
    fs::remove(outside);
}

TEST_F(StudentFormTest, MissingRequiredFieldsAreListedAndNothingIsSaved) {
    new ui::AddStudentPage(host.get(), "admin", [this] { ++returned; });
    // Spaces alone count as missing, so the name is listed. The short phone number is accepted,
    // and the blank national id is not listed because it is optional.
    type("full_name", "   ");
    type("phone", "0300");
    click("saveButton");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.last().title, "Missing Information");
    EXPECT_EQ(dialogs.last().text,
              "⚠ Please fill the following fields:\n\n• Full Name\n• Father Name\n• Gender");
    EXPECT_EQ(returned, 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM student"), "0");

    // Back asks first; No keeps the form.
    dialogs.next_answer(test::Answer::No);
    click("backButton");
    EXPECT_EQ(dialogs.last().text, "⚠ Unsaved changes will be lost. Go back?");
    EXPECT_EQ(returned, 0);
    // No answer is queued this time, and the page is left.
    click("backButton");
    EXPECT_EQ(returned, 1);
}

TEST_F(StudentFormTest, StudentsWithTheSameFolderNameKeepTheirFilesApart) {
    // An unsafe name, saved twice: both folders stay inside Students and neither photo is overwritten.
    for (int colour = 0; colour < 2; ++colour) {
        auto* form = new ui::AddStudentPage(host.get(), "admin", [] {});
        // Slashes and the colon turn into underscores while the dots stay, giving ".._.._x_y_z".
        // The empty national id becomes NO-CNIC in the folder name.
        fill_required("../../x:y/z", "");
        fs::path photo = test::make_file(home->path() / "in" / ("p" + std::to_string(colour) + ".jpg"),
                                         "photo " + std::to_string(colour));
        dialogs.next_file(q(photo));
        QTest::mouseClick(child<QLabel>("photoBox"), Qt::LeftButton);
        click("saveButton");
        // Must go before the next pass, or the lookups by name could find this page's widgets
        // again.
        delete form;
    }
    const fs::path root = util::students_dir();
    // The photos are plain text, so equal bytes show that each was copied unchanged, and the
    // differing digit shows which pass it came from.
    EXPECT_EQ(test::read_file_bytes(root / ".._.._x_y_z - NO-CNIC" / "photo.jpg"), "photo 0");
    EXPECT_EQ(test::read_file_bytes(root / ".._.._x_y_z - NO-CNIC (2)" / "photo.jpg"), "photo 1");
    std::vector<std::string> entries;
    for (const auto& e : fs::directory_iterator(util::app_dir()))
        entries.push_back(e.path().filename().string());
    // Directory iteration has no defined order. Sorting is by byte value, which puts the capital S
    // before the lower-case d.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"Students", "database"}));
    EXPECT_EQ(scalar("SELECT photo FROM student WHERE student_id = 2"),
              "Documents/Bunkhold/Students/.._.._x_y_z - NO-CNIC (2)/photo.jpg");
}

class EditStudentFormTest : public StudentFormTest {
protected:
    // A saved student with a photo and two documents in the student folder.
    long long saved_student() {
        students::StudentFields f;
        f.full_name = "Sara";
        f.father_name = "Noor";
        f.gender = "Female";
        f.phone = "0311";
        f.national_id = "111";
        f.dob = "2004-02-29";
        f.photo = test::make_image(home->path() / "pics" / "sara.png").string();
        auto r = students::add_student(
            f, {{"id_card_front", test::make_image(home->path() / "a.png").string()},
                {"domicile", test::make_file(home->path() / "d.pdf", "%PDF").string()}});
        // Runs after the insert because it needs the new id. The rename test relies on the photo
        // then being in the student folder as photo.png.
        students::normalize_student_photo(r.student_id);
        return r.student_id;
    }
};

TEST_F(EditStudentFormTest, RenamingMovesEverythingToTheNewFolderAndKeepsTheOld) {
    long long id = saved_student();
    // Moved after the first save, so the later uploaded dates show that the edit wrote both
    // document entries anew.
    clock.set("2026-03-06 09:00:00");
    new ui::EditStudentPage(host.get(), "manager", QString::number(id), [this] { ++returned; });
    host->show();
    const fs::path old_folder = util::students_dir() / "Sara - 111";
    EXPECT_EQ(child<QLineEdit>("full_name")->text(), "Sara");
    EXPECT_EQ(child<ui::DateField>("dob")->text(), "2004-02-29");
    EXPECT_EQ(child<QComboBox>("gender")->currentText(), "Female");
    // A stored document that exists is shown with its full path, although the database holds it
    // relative to home.
    EXPECT_EQ(child<QLineEdit>("docPath_id_card_front")->text(), q(old_folder / "id_card_front.png"));
    EXPECT_FALSE(child<QLabel>("docPreview_id_card_front")->pixmap().isNull());
    EXPECT_EQ(child<QLabel>("docPreview_domicile")->text(), "📄 PDF Document Selected");
    EXPECT_FALSE(child<QLabel>("photoBox")->pixmap().isNull());
    EXPECT_EQ(child<QPushButton>("verifyButton")->text(), "○ Mark as Verified");

    // The folder name is built from the name and id, so this change alone sends the files from
    // "Sara - 111" to "Sara Noor - 111".
    type("full_name", "Sara Noor");
    click("verifyButton");
    click("saveButton");
    EXPECT_TRUE(dialogs.shown_with(test::BoxKind::Information, "✅ Student updated successfully!"));
    EXPECT_FALSE(dialogs.any(test::BoxKind::Error));
    EXPECT_EQ(returned, 1);

    const std::string folder = "Documents/Bunkhold/Students/Sara Noor - 111/";
    auto db = test::open_main_db();
    EXPECT_EQ(
        test::rows(db, "SELECT full_name, photo, verified, dob FROM student"),
        (std::vector<std::vector<std::string>>{{"Sara Noor", folder + "photo.png", "1", "2004-02-29"}}));
    EXPECT_EQ(test::rows(db,
                         "SELECT document_type, file_path, uploaded_date FROM student_documents "
                         "ORDER BY document_id"),
              (std::vector<std::vector<std::string>>{
                  {"id_card_front", folder + "id_card_front.png", "2026-03-06 09:00:00"},
                  {"domicile", folder + "domicile.pdf", "2026-03-06 09:00:00"}}));
    // Each file must exist in both places: the edit copies and leaves the old folder intact.
    for (const char* f : {"photo.png", "id_card_front.png", "domicile.pdf"}) {
        EXPECT_TRUE(fs::exists(home->path() / (folder + f))) << f;
        EXPECT_TRUE(fs::exists(old_folder / f)) << f;
    }
    EXPECT_EQ(
        test::scalar(db, "SELECT event_description FROM student_history WHERE event_type = 'student_edited'"),
        "Student information updated by manager");
    EXPECT_TRUE(test::has_log("Edit Student", "Updated student ID: 1, Name: Sara Noor, CNIC: 111"));
}

TEST_F(EditStudentFormTest, AGoneStoredDocumentIsSkippedWithAWarningAndAnEmptyDateStaysEmpty) {
    long long id = test::seed_student(test::SeedStudent().name("Token Walk-in").cnic(""));
    // Inserted directly because the row must point to a file that was never created.
    test::exec_main("INSERT INTO student_documents (student_id, document_type, file_path) VALUES (" +
                    std::to_string(id) + ", 'b_form', 'Documents/gone/b_form.png')");
    new ui::EditStudentPage(host.get(), "admin", QString::number(id), [this] { ++returned; });
    EXPECT_TRUE(child<ui::DateField>("dob")->is_empty());
    EXPECT_EQ(child<QLineEdit>("docPath_b_form")->text(), "Documents/gone/b_form.png");
    // isHidden reports an explicit hide, so it is meaningful even though the host is never shown
    // in this test.
    EXPECT_TRUE(child<QLabel>("docPreview_b_form")->isHidden());
    pick_document("domicile", test::make_image(home->path() / "dom.jpg"));

    click("saveButton");
    EXPECT_EQ(returned, 1);
    EXPECT_TRUE(dialogs.shown_with(test::BoxKind::Information, "✅ Student updated successfully!"));
    // The warning names the document by its label, not by its key b_form. The save still succeeds,
    // and the stale row keeps its path.
    EXPECT_TRUE(dialogs.shown_with(test::BoxKind::Warning, "B-Form: Documents/gone/b_form.png"));
    auto db = test::open_main_db();
    // typeof tells a real NULL from an empty string, which would report "text".
    EXPECT_EQ(test::scalar(db, "SELECT typeof(dob) FROM student"), "null");
    EXPECT_EQ(test::rows(db, "SELECT document_type, file_path FROM student_documents ORDER BY document_id"),
              (std::vector<std::vector<std::string>>{
                  {"b_form", "Documents/gone/b_form.png"},
                  {"domicile", "Documents/Bunkhold/Students/Token Walk-in - NO-CNIC/domicile.jpg"}}));
}

TEST_F(EditStudentFormTest, ABirthDateOf1900SurvivesAnEditAndAClearedOneIsStoredAsNone) {
    long long id = test::seed_student(test::SeedStudent().name("Old Timer").cnic("9"));
    test::exec_main("UPDATE student SET dob = '1900-01-01' WHERE student_id = " + std::to_string(id));
    // Replacing the host destroys the previous page with it, so each call loads the student afresh
    // from the database and lookups can only reach the new page.
    auto edit = [&] {
        host = std::make_unique<QWidget>();
        new QVBoxLayout(host.get());
        new ui::EditStudentPage(host.get(), "admin", QString::number(id), [this] { ++returned; });
        host->show();
    };
    edit();
    EXPECT_EQ(child<ui::DateField>("dob")->text(), "1900-01-01");
    // Saved untouched: the date must come through the load and save round trip without being taken
    // for a blank.
    click("saveButton");
    EXPECT_EQ(scalar("SELECT dob FROM student"), "1900-01-01");

    edit();
    child<ui::DateField>("dob")->clear_date();
    click("saveButton");
    EXPECT_EQ(scalar("SELECT typeof(dob) FROM student"), "null");
    EXPECT_EQ(returned, 2);
}

TEST_F(EditStudentFormTest, AStudentThatDoesNotExistGetsNoSave) {
    saved_student();
    // One id is a number with no row and the other is not a number; both must end in the same
    // message and a page that cannot save.
    for (const QString& id : {QString("99"), QString("abc")}) {
        SCOPED_TRACE(id.toStdString());
        // Emptied so that last() can only return a box from this pass.
        dialogs.clear();
        auto* form = new ui::EditStudentPage(host.get(), "admin", id, [this] { ++returned; });
        EXPECT_EQ(dialogs.last().title, "Error");
        EXPECT_EQ(dialogs.last().text, "Student with ID " + id + " not found.");
        EXPECT_FALSE(form->loaded());
        auto* save = child<QPushButton>("saveButton");
        EXPECT_FALSE(save->isEnabled());
        EXPECT_TRUE(save->isHidden());
        EXPECT_EQ(child<QLineEdit>("full_name")->text(), "");
        delete form;
    }
    EXPECT_EQ(scalar("SELECT full_name FROM student"), "Sara");
}

TEST_F(EditStudentFormTest, AGonePhotoStillSavesThenReportsTheMissingFile) {
    // The path is relative and no such file is created. The error message shows it resolved
    // against the home folder.
    long long id = test::seed_student(test::SeedStudent().name("Ahmed").with_photo("pics/lost.png"));
    new ui::EditStudentPage(host.get(), "admin", QString::number(id), [this] { ++returned; });
    type("phone", "0999");
    click("saveButton");
    EXPECT_EQ(returned, 1);
    // Order matters: success is reported first and the missing photo last, with the row already
    // updated.
    ASSERT_GE(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text, "✅ Student updated successfully!");
    EXPECT_EQ(dialogs.last().title, "Error");
    EXPECT_EQ(dialogs.last().text, "Photo not found: " + q(home->path() / "pics/lost.png"));
    // Joining both columns lets one value show that the new phone was stored and the old photo
    // path kept.
    EXPECT_EQ(scalar("SELECT phone || '|' || photo FROM student"), "0999|pics/lost.png");
}

}  // namespace

namespace {

// The birth date typed with real keys, as an office worker would: over the whole field, into one section
// after a click, and a day that does not exist.
TEST_F(StudentFormTest, ATypedBirthDateIsSavedAsTyped) {
    struct Case {
        const char* what;
        std::function<void(ui::DateField*)> type;
        const char* stored;  // nullptr: refused with a warning, no student saved
    };
    // Select-all makes the keys replace the whole field. The inner lambda keeps only the pointer,
    // which is fine for string literals because they live as long as the program.
    auto whole = [](const char* keys) {
        return [keys](ui::DateField* dob) {
            QTest::keyClick(dob, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(dob, keys);
        };
    };
    const std::vector<Case> cases = {
        {"a whole date", whole("2004-05-10"), "2004-05-10"},
        {"the year typed after a click into it",
         [whole](ui::DateField* dob) {
             // A full date is entered first so that month and day are set. After Tab leaves the
             // field, a click at text position 1 lands among the year digits, and typing 1999
             // changes only those: 2004-05-10 becomes 1999-05-10.
             whole("2004-05-10")(dob);
             QTest::keyClick(dob, Qt::Key_Tab);
             test::click_text_at(dob->findChild<QLineEdit*>(), 1);
             QTest::keyClicks(dob, "1999");
         },
         "1999-05-10"},
        {"a day February does not have", whole("2025-02-30"), nullptr},
    };
    // Number of students stored so far. It gives each case its own national id and is the row
    // count a refused save must leave: 2 when the last case runs.
    int saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host = std::make_unique<QWidget>();
        new QVBoxLayout(host.get());
        host->resize(1100, 780);
        new ui::AddStudentPage(host.get(), "admin", [this] { ++returned; });
        host->show();
        // Real key input needs a window that is on screen, so the case stops here if it never
        // appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        host->activateWindow();
        fill_required("Ali Khan", "35202-" + QString::number(saved));
        auto* dob = child<ui::DateField>("dob");
        dob->setFocus();
        c.type(dob);
        // Boxes from earlier cases are still in the list, so a refusal is measured as exactly one
        // more than before the click.
        const std::size_t boxes = dialogs.shown().size();
        click("saveButton");
        if (!c.stored) {
            ASSERT_EQ(dialogs.shown().size(), boxes + 1);
            EXPECT_EQ(dialogs.last().title, "Invalid Date");
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM student"), std::to_string(saved));
            continue;
        }
        ++saved;
        // The highest id is the row just saved; earlier cases left theirs in the table.
        EXPECT_EQ(scalar("SELECT dob FROM student ORDER BY student_id DESC LIMIT 1"), c.stored);
    }
}

TEST_F(StudentFormTest, ABlankBirthDateOpensItsCalendarYearsBack) {
    new ui::AddStudentPage(host.get(), "admin", [this] { ++returned; });
    host->show();
    auto* dob = child<ui::DateField>("dob");
    EXPECT_TRUE(dob->is_empty());
    // Aims 8 pixels in from the right edge at mid-height, where the button that opens the calendar
    // sits.
    QTest::mouseClick(dob, Qt::LeftButton, {}, QPoint(dob->width() - 8, dob->height() / 2));
    ASSERT_TRUE(dob->calendarWidget()->isVisible());
    // 18 years before the fixed clock's 2026.
    EXPECT_EQ(dob->calendarWidget()->yearShown(), 2008);
    // Opening the calendar on a year must not put a date into the field.
    EXPECT_TRUE(dob->is_empty());
}

}  // namespace
