/*
 * Checks how students are added, updated and given a photo, looking at both the database rows and
 * the files in the student's folder. Each test works in the fixture's home directory and usually
 * reads the tables directly after calling the store. The failing cases matter as much as the good
 * ones: a refused save must leave neither rows nor, where checked, a folder behind. A folder is
 * expected only when a document or photo has to be placed in it.
 */
#include <gtest/gtest.h>

#include "students/student_store.h"
#include "support/db_check.h"
#include "support/student_seed.h"
#include "support/temp_home.h"
#include "util/clock.h"
#include "util/error.h"
#include "util/files.h"
#include "util/paths.h"

using namespace bunkhold;
namespace fs = std::filesystem;

namespace {

class StudentStore : public test::AppTest {
protected:
    // Fills enough for missing_required_fields to return nothing, so a test changes only the field
    // it is about. The default national id is blank, which leads to folder names ending in
    // NO-CNIC.
    students::StudentFields fields(const std::string& name = "Ali Khan", const std::string& cnic = "") {
        students::StudentFields f;
        f.full_name = name;
        f.father_name = "Khan";
        f.gender = "Male";
        f.phone = "0300";
        f.national_id = cnic;
        return f;
    }
    // Holds the time fixed for as long as the fixture lives, so that created_date can be compared
    // as exact text.
    util::ScopedFixedClock clock{"2026-03-05 10:00:00"};
};

TEST_F(StudentStore, RequiredFieldsAreMissingWhenBlankAfterTrimming) {
    // Gender is never set, the name holds only spaces and the phone only a tab; all three count as
    // missing and are reported by their display labels.
    students::StudentFields f;
    f.full_name = "   ";
    f.father_name = "x";
    f.phone = "\t";
    EXPECT_EQ(students::missing_required_fields(f),
              (std::vector<std::string>{"Full Name", "Gender", "Phone"}));
    EXPECT_TRUE(students::missing_required_fields(fields()).empty());
}

TEST_F(StudentStore, AddStoresTextsAsTypedAndBlankNumbersAndDateAsNull) {
    auto f = fields("  Ali  ", "  ");
    f.age = "20";
    f.year = "  ";
    auto r = students::add_student(f, {});
    // The result carries the trimmed name and the NO-CNIC placeholder, while the row below keeps
    // the blanks exactly as typed.
    EXPECT_EQ(r.name, "Ali");
    EXPECT_EQ(r.cnic, "NO-CNIC");
    auto db = test::open_main_db();
    // typeof shows that the age typed as "20" is stored as a number. The blank year and the unset
    // birth date must be NULL, but an unset photo is empty text.
    auto row = test::rows(db,
                          "SELECT full_name, national_id, typeof(age), age, year, dob, photo, status, "
                          "created_date, verified FROM student");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0], (std::vector<std::string>{"  Ali  ", "  ", "integer", "20", "<null>", "<null>", "",
                                                "Inactive", "2026-03-05 10:00:00", "0"}));
    EXPECT_FALSE(fs::exists(util::students_dir()));  // no documents, no photo: no folder
}

TEST_F(StudentStore, AFailedDocumentCopyLeavesNoRows) {
    fs::path good = test::make_file(home->path() / "good.png", "g");
    // The good file is listed before the missing one, so a row left behind for the student or the
    // first document would show up in the counts below.
    std::vector<students::DocumentInput> docs = {{"id_card_front", good.string()},
                                                 {"b_form", (home->path() / "missing.pdf").string()}};
    EXPECT_THROW(students::add_student(fields(), docs), Error);
    // A birth date that is no day of the calendar is refused before any document is copied.
    auto f = fields();
    // 2004 is a leap year, yet its February ends on the 29th, so the 30th has to be refused in any
    // year.
    f.dob = "2004-02-30";
    EXPECT_THROW(students::add_student(f, {{"id_card_front", good.string()}}), InputError);
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM student"), 0);
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM student_documents"), 0);
}

TEST_F(StudentStore, UpdateOfAMissingStudentFailsAndAGoneUnchangedDocumentIsSkipped) {
    EXPECT_THROW(students::update_student(42, fields(), {}), Error);

    long long id = test::seed_student(test::SeedStudent().name("Ali Khan"));
    test::exec_main("INSERT INTO student_documents (student_id, document_type, file_path) VALUES (" +
                    std::to_string(id) + ", 'b_form', 'Documents/old/b_form.png')");
    fs::path fresh = test::make_file(home->path() / "new.jpg", "new");
    // The third value marks a document as unchanged. The b_form file does not exist but is so
    // marked, so the update reports it as skipped, keeps its row and still copies the newly picked
    // domicile file.
    auto r = students::update_student(
        id, fields(), {{"b_form", "Documents/old/b_form.png", true}, {"domicile", fresh.string(), false}});
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].key, "b_form");
    auto db = test::open_main_db();
    EXPECT_EQ(test::rows(db, "SELECT document_type, file_path FROM student_documents ORDER BY document_type"),
              (std::vector<std::vector<std::string>>{
                  {"b_form", "Documents/old/b_form.png"},
                  {"domicile", "Documents/Bunkhold/Students/Ali Khan - NO-CNIC/domicile.jpg"}}));

    // A newly picked file that does not exist still fails the save.
    EXPECT_THROW(students::update_student(id, fields(), {{"domicile", "/nowhere/x.png", false}}), Error);
}

TEST_F(StudentStore, PhotoPlacementCopiesIntoTheStudentFolder) {
    // The inner catch checks the message and then rethrows, so that EXPECT_THROW can check the
    // type of the same error.
    EXPECT_THROW(
        {
            try {
                students::normalize_student_photo(7);
            } catch (const Error& e) {
                EXPECT_STREQ(e.what(), "Student not found");
                throw;
            }
        },
        Error);

    long long none = test::seed_student(test::SeedStudent().name("No Photo"));
    // A student without a photo is no error: the call returns quietly and creates no folder.
    students::normalize_student_photo(none);
    EXPECT_FALSE(fs::exists(util::students_dir()));

    test::make_file(home->path() / "pics" / "me.JPG", "jpg");
    // The same picture is given as a "~" path, relative to HOME and absolute; each form must end
    // as a copy in the student's folder.
    for (const std::string& stored : {std::string("~/pics/me.JPG"), std::string("pics/me.JPG"),
                                      (home->path() / "pics/me.JPG").string()}) {
        SCOPED_TRACE(stored);
        // Each round adds another Sara with the same national id, so later rounds get a folder
        // with the id appended, such as "Sara - 1-2 (id)". That is why the check below compares
        // only the start and the end of the stored path.
        long long id = test::seed_student(test::SeedStudent().name("Sara").cnic("1-2").with_photo(stored));
        students::normalize_student_photo(id);
        auto db = test::open_main_db();
        std::string photo =
            test::scalar(db, "SELECT photo FROM student WHERE student_id = " + std::to_string(id));
        EXPECT_TRUE(photo.starts_with("Documents/Bunkhold/Students/Sara - 1-2"));
        EXPECT_TRUE(photo.ends_with("/photo.JPG"));
        EXPECT_EQ(test::read_file_bytes(util::resolve_stored_path(photo)), "jpg");
        students::normalize_student_photo(id);  // already in place: unchanged
        EXPECT_EQ(test::scalar(db, "SELECT photo FROM student WHERE student_id = " + std::to_string(id)),
                  photo);
    }

    // The row names a file that was never created. The error must show the path resolved against
    // HOME, while the row keeps its relative text.
    long long gone = test::seed_student(test::SeedStudent().name("Gone").with_photo("pics/gone.png"));
    try {
        students::normalize_student_photo(gone);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Photo not found: " + (home->path() / "pics/gone.png").string());
    }
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar(db, "SELECT photo FROM student WHERE student_id = " + std::to_string(gone)),
              "pics/gone.png");
}

TEST_F(StudentStore, AnOverLongNameWithADocumentOrPhotoIsRefusedBeforeAnythingIsWritten) {
    fs::path doc = test::make_file(home->path() / "card.png", "c");
    // With " - NO-CNIC" added the folder name has 310 characters, beyond the 255 bytes that common
    // file systems allow for one name.
    const std::string long_name(300, 'A');
    struct Case {
        const char* what;
        std::string photo;
        std::vector<students::DocumentInput> documents;
    };
    // A document and a photo each need the folder on their own, so either one must trigger the
    // refusal.
    const Case cases[] = {
        {"document", "", {{"id_card_front", doc.string()}}},
        {"photo", doc.string(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = fields(long_name);
        f.photo = c.photo;
        try {
            students::add_student(f, c.documents);
            // ADD_FAILURE records the failure without leaving the test, so the row and folder
            // checks below still run; FAIL would return here.
            ADD_FAILURE() << "saved";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("too long to name the student's folder"), std::string::npos)
                << e.what();
        }
        auto db = test::open_main_db();
        EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM student"), 0);
        EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM student_documents"), 0);
        // Even the shared parent directory must be absent, which shows that the name is checked
        // before any directory is made.
        EXPECT_FALSE(fs::exists(util::students_dir()));
    }

    // The same name without files needs no folder and is saved; an edit that adds a document is refused.
    auto saved = students::add_student(fields(long_name), {});
    // The student already exists here, so the refusal has to come from the update itself and must
    // not add a document row.
    EXPECT_THROW(students::update_student(saved.student_id, fields(long_name), {{"b_form", doc.string()}}),
                 Error);
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM student_documents"), 0);
    EXPECT_FALSE(fs::exists(util::students_dir()));
}

TEST_F(StudentStore, StudentFoldersAndCopiesAreTheOwnersOnly) {
    fs::path doc = test::make_file(home->path() / "card.png", "c");
    // The source is made readable by group and others, so a copy that merely took over its mode
    // would fail the last check.
    fs::permissions(
        doc, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    students::add_student(fields("Ali"), {{"id_card_front", doc.string()}});
    const fs::path folder = util::students_dir() / "Ali - NO-CNIC";
    // The parent directory is created by the same save, so it needs the private mode as much as
    // the student's own folder.
    for (const fs::path& dir : {util::students_dir(), folder})
        EXPECT_EQ(fs::status(dir).permissions() & fs::perms::mask, util::PRIVATE_DIR) << dir;
    EXPECT_EQ(fs::status(folder / "id_card_front.png").permissions() & fs::perms::mask, util::PRIVATE_FILE);
}

}  // namespace
