/*
 * Checks how a student's name and national id become one folder under the students directory, and
 * how picked files are copied into it. The naming tests go from the pure text rule to
 * student_folder_for, which also looks at the database to keep two students out of one folder. The
 * copy tests then follow a file from its source to the target name and to the HOME-relative path
 * that is returned. The fixture supplies the home directory and database that the tests work in.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "store/db.h"
#include "students/student_folder.h"
#include "students/student_store.h"
#include "support/db_check.h"
#include "support/student_seed.h"
#include "support/temp_home.h"
#include "util/error.h"
#include "util/paths.h"

using namespace bunkhold;
namespace fs = std::filesystem;

namespace {

class StudentFolder : public test::AppTest {};

// Both parts are trimmed, and a blank national id becomes NO-CNIC. Characters such as slashes,
// colons, wildcards, newlines and tabs turn into one underscore each, while dots stay: "../../x"
// gives ".._.._x", a single path component.
TEST_F(StudentFolder, NamesAreOneSafeFolderDirectlyInsideStudents) {
    struct Case {
        std::string full_name, national_id, expected;
    };
    const Case cases[] = {
        {"  Ali Khan  ", " 35202-1 ", "Ali Khan - 35202-1"},
        {"Ali", "", "Ali - NO-CNIC"},
        {"Ali", "   ", "Ali - NO-CNIC"},
        {"../../x", "", ".._.._x - NO-CNIC"},
        {"..", "..", ".. - .."},
        {"a/b", "12:34", "a_b - 12_34"},
        {"q*?\"<>|\\", "", "q_______ - NO-CNIC"},
        {"line\nbreak", "tab\tin", "line_break - tab_in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.full_name);
        EXPECT_EQ(students::student_folder_name(c.full_name, c.national_id), c.expected);
        auto db = store::connect_db();
        // No student is seeded in this test, so nothing competes for the folder and the plain name
        // comes back without an id.
        fs::path folder = students::student_folder_for(db, 1, c.full_name, c.national_id);
        EXPECT_EQ(folder.parent_path(), util::students_dir());
        EXPECT_EQ(folder.filename().string(), c.expected);
        // Normalizing folds any ".." component, so the parent would change here if a name could
        // still climb out of the students directory.
        EXPECT_EQ(folder.lexically_normal().parent_path(), util::students_dir());
    }
}

TEST_F(StudentFolder, ALaterStudentMappingToTheSameFolderGetsItsIdAppended) {
    long long first = test::seed_student(test::SeedStudent().name("Ali").cnic(""));
    // Trimming makes " Ali " equal to "Ali", and a national id typed as NO-CNIC equals the
    // placeholder for a blank one. Both students therefore map to "Ali - NO-CNIC"; the earlier one
    // keeps it and this one gets its id in brackets.
    long long second = test::seed_student(test::SeedStudent().name(" Ali ").cnic("NO-CNIC"));
    long long slash = test::seed_student(test::SeedStudent().name("a/b"));
    // Slash and colon both become an underscore, so two names that differ as typed still collide
    // as "a_b".
    long long colon = test::seed_student(test::SeedStudent().name("a:b"));
    long long other = test::seed_student(test::SeedStudent().name("Ali").cnic("999"));
    auto db = store::connect_db();
    const fs::path root = util::students_dir();
    EXPECT_EQ(students::student_folder_for(db, first, "Ali", ""), root / "Ali - NO-CNIC");
    EXPECT_EQ(students::student_folder_for(db, second, " Ali ", "NO-CNIC"),
              root / ("Ali - NO-CNIC (" + std::to_string(second) + ")"));
    EXPECT_EQ(students::student_folder_for(db, slash, "a/b", ""), root / "a_b - NO-CNIC");
    EXPECT_EQ(students::student_folder_for(db, colon, "a:b", ""),
              root / ("a_b - NO-CNIC (" + std::to_string(colon) + ")"));
    EXPECT_EQ(students::student_folder_for(db, other, "Ali", "999"), root / "Ali - 999");
}

TEST_F(StudentFolder, AFolderHoldingAnotherStudentsFilesIsNotTakenOver) {
    // Student 1 is renamed to the name of student 2, whose files already lie in the plain folder.
    long long renamed = test::seed_student(test::SeedStudent().name("Zara"));
    // The owner's photo path may be stored relative to HOME or absolute, and either form must mark
    // the folder as taken.
    for (bool relative : {true, false}) {
        SCOPED_TRACE(relative);
        fs::path photo = util::students_dir() / "Bob - NO-CNIC" / "photo.png";
        // The owner is seeded after the renamed student, so being the earlier student is not
        // enough to win the plain name. The test creates no photo file; the path in the row is
        // what reserves the folder.
        long long owner = test::seed_student(test::SeedStudent().name("Bob").with_photo(
            relative ? util::to_stored_path(photo) : photo.string()));
        auto db = store::connect_db();
        EXPECT_EQ(students::student_folder_for(db, renamed, "Bob", ""),
                  util::students_dir() / ("Bob - NO-CNIC (" + std::to_string(renamed) + ")"));
        // Removing the owner leaves the next round with only its own form of photo path, and the
        // document check below with no photo that could explain the result.
        db.exec("DELETE FROM student WHERE student_id = " + std::to_string(owner));
    }
    // A document row counts as well.
    long long owner = test::seed_student(test::SeedStudent().name("Bob"));
    test::exec_main("INSERT INTO student_documents (student_id, document_type, file_path) VALUES (" +
                    std::to_string(owner) +
                    ", 'b_form', 'Documents/Bunkhold/Students/Bob - NO-CNIC/b_form.png')");
    auto db = store::connect_db();
    EXPECT_EQ(students::student_folder_for(db, renamed, "Bob", "").filename().string(),
              "Bob - NO-CNIC (" + std::to_string(renamed) + ")");
}

TEST_F(StudentFolder, CopyKeepsTheExtensionAndReturnsAHomeRelativePath) {
    const fs::path folder = util::students_dir() / "Ali - NO-CNIC";
    // An empty source means there is nothing to copy: the result is empty too, and the folder is
    // not created as a side effect.
    EXPECT_EQ(students::copy_file_to_student_folder("", folder, "b_form"), "");
    EXPECT_FALSE(fs::exists(folder));

    struct Case {
        std::string source_name, key, expected_name;
    };
    // The target is the key plus the source's extension with its case kept. A leading dot does not
    // start an extension in std::filesystem, so ".hidden" adds nothing to "student_card".
    const Case cases[] = {
        {"scan.PDF", "b_form", "b_form.PDF"},
        {"card.jpeg", "id_card_front", "id_card_front.jpeg"},
        {"noext", "domicile", "domicile"},
        {".hidden", "student_card", "student_card"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source_name);
        fs::path src = test::make_file(home->path() / "picked" / c.source_name, "data " + c.source_name);
        std::string stored = students::copy_file_to_student_folder(src.string(), folder, c.key);
        EXPECT_EQ(stored, "Documents/Bunkhold/Students/Ali - NO-CNIC/" + c.expected_name);
        EXPECT_EQ(test::read_file_bytes(folder / c.expected_name), "data " + c.source_name);
    }
}

TEST_F(StudentFolder, CopyOfTheTargetItselfOrAnUnreadableSourceLeavesTheTargetAlone) {
    const fs::path folder = util::students_dir() / "Ali - NO-CNIC";
    fs::path target = test::make_file(folder / "b_form.png", "original");
    // Taken before the copies, because the file's bytes alone could not tell an untouched target
    // from one rewritten with the same content.
    const auto before = fs::last_write_time(target);

    // The target itself, given absolute and relative to HOME.
    for (const std::string& src : {target.string(), util::to_stored_path(target)}) {
        EXPECT_EQ(students::copy_file_to_student_folder(src, folder, "b_form"),
                  "Documents/Bunkhold/Students/Ali - NO-CNIC/b_form.png");
    }
    EXPECT_EQ(fs::last_write_time(target), before);

    fs::path missing = home->path() / "gone.png";
    try {
        students::copy_file_to_student_folder(missing.string(), folder, "b_form");
        FAIL() << "expected an error";
    } catch (const Error& e) {
        // The message has to contain the full source path, so that the user can tell which file
        // could not be read.
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos);
    }
    EXPECT_EQ(test::read_file_bytes(target), "original");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);  // no leftovers
}

TEST_F(StudentFolder, CopyKeepsTheSourceTimeOnlyWhenAsked) {
    const fs::path folder = util::students_dir() / "X - NO-CNIC";
    fs::path src = test::make_file(home->path() / "in.png", "img");
    // The source is dated two days back, which leaves a wide gap between a kept time and the time
    // of a new copy.
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(src, old_time);
    students::copy_file_to_student_folder(src.string(), folder, "kept", true);
    students::copy_file_to_student_folder(src.string(), folder, "fresh", false);
    EXPECT_EQ(fs::last_write_time(folder / "kept.png"), old_time);
    // The limit lies halfway between the source's time and now, so neither clock granularity nor a
    // slow run can blur the two cases.
    EXPECT_GT(fs::last_write_time(folder / "fresh.png"), old_time + std::chrono::hours(24));
}

TEST_F(StudentFolder, StoredPathsResolveAgainstHomeAndAbsolutePathsStay) {
    const std::string home_text = home->path().string();
    EXPECT_EQ(util::resolve_stored_path("Documents/a.png"), home->path() / "Documents/a.png");
    EXPECT_EQ(util::resolve_stored_path("/elsewhere/a.png"), fs::path("/elsewhere/a.png"));
    // "~/" and a plain relative path both resolve against HOME, not against the directory the
    // process was started in.
    EXPECT_EQ(students::resolve_user_path("~/pics/a.png"), home_text + "/pics/a.png");
    EXPECT_EQ(students::resolve_user_path("pics/a.png"), home_text + "/pics/a.png");
    EXPECT_EQ(students::resolve_user_path("/abs/a.png"), "/abs/a.png");

    // Storing is the reverse of resolving: the HOME prefix is cut off, while a path outside HOME
    // stays absolute because it has no relative form there. Relative and empty texts pass through
    // unchanged.
    EXPECT_EQ(students::path_for_storage(home_text + "/Documents/a.png"), "Documents/a.png");
    EXPECT_EQ(students::path_for_storage("/elsewhere/a.png"), "/elsewhere/a.png");
    EXPECT_EQ(students::path_for_storage("Documents/a.png"), "Documents/a.png");
    EXPECT_EQ(students::path_for_storage(""), "");
}

}  // namespace
