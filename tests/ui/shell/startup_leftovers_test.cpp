#include <gtest/gtest.h>

#include <filesystem>

#include "store/schema.h"
#include "store/settings.h"
#include "support/db_check.h"
#include "support/file_size_limit.h"
#include "support/student_seed.h"
#include "support/temp_home.h"
#include "ui/shell/bunkhold_app.h"
#include "util/paths.h"

using namespace bunkhold;
using namespace bunkhold::test;
namespace fs = std::filesystem;

namespace {

class StartupLeftoversTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_process_state();
        ui::BunkholdApp::exit_pause_ms() = 0;
    }
    void TearDown() override { reset_process_state(); }

    TempHome home;
    ScriptedDialogs dialogs;
};

TEST_F(StartupLeftoversTest, StartingRemovesWhatKilledWritesLeftAndNothingElse) {
    store::initialize_database();
    struct Case {
        fs::path path;
        bool removed;
    };
    const fs::path db = util::database_dir();
    const fs::path docs = util::student_documents_dir() / "1";
    const fs::path forms = util::students_dir() / "Sara Khan - NO-CNIC";
    const fs::path chosen = home.path() / "Desktop";
    store::save_setting("backup_folder", chosen.string());
    const Case cases[] = {
        // A restore killed part-way: the incoming copy, the journal of its upgrade, the safety copy.
        {db / ".bunkhold-Ab12Cd.tmp", true},
        {db / ".bunkhold-Ab12Cd.tmp-journal", true},
        {fs::path(util::main_db_path().string() + ".backup"), true},
        // Uploads and student-form copies killed part-way.
        {docs / ".other.63077205.part", true},
        {docs / ".bunkhold-Xy34Zw.tmp", true},
        {forms / ".bunkhold-Qr56St.tmp", true},
        // A report delete killed before its commit.
        {util::reports_dir() / ".Revenue_Summary_Report_1_2026-03-01_to_2026-03-31.pdf.12345678.part", true},
        // The user's own files, whatever their names.
        {docs / "id_card_front.jpg", false},
        {docs / "scan.part", false},
        {docs / "notes.tmp", false},
        {forms / "photo.jpg", false},
        {db / "notes.tmp", false},
        {util::reports_dir() / "Revenue_Summary_Report_2_2026-03-01_to_2026-03-31.pdf", false},
        {util::default_backup_dir() / "hostel_backup_20260301_100000.db", false},
        // Backups killed part-way, in the default and in the configured folder: only their own copies go
        // from a folder that may be any of the user's.
        {util::default_backup_dir() / ".bunkhold-Kd93Lp.tmp", true},
        {chosen / ".bunkhold-Zx81Qa.tmp", true},
        {chosen / "hostel_backup_20260301_100000.db", false},
        {chosen / ".download.zip.part", false},
        {chosen / "notes.tmp", false},
    };
    for (const Case& c : cases) {
        fs::create_directories(c.path.parent_path());
        make_file(c.path, "x");
    }
    // A hidden name that is a folder, not a file, is not the program's.
    fs::create_directories(docs / ".keep.part");

    ui::BunkholdApp app;
    for (const Case& c : cases) EXPECT_EQ(fs::exists(c.path), !c.removed) << c.path;
    EXPECT_TRUE(fs::is_directory(docs / ".keep.part"));
    EXPECT_EQ(app.current_screen()->objectName(), "registerWindow");
}

// An upload killed between its commit and putting its copy in place is finished at the next start, and
// one killed before its commit is undone: the copies that waited for their rows are gone either way.
TEST_F(StartupLeftoversTest, StartingFinishesACommittedUploadAndUndoesOneThatDidNotCommit) {
    store::initialize_database();
    const std::string student = std::to_string(seed_student(SeedStudent().name("Sara Khan")));
    const fs::path docs = util::student_documents_dir() / student;
    fs::create_directories(docs);
    make_file(docs / "other.pdf", "earlier");
    make_file(docs / ".other.pdf.20260310100000.upload", "new");
    exec_main("INSERT INTO student_documents (student_id, document_type, file_path, uploaded_date) VALUES (" +
              student + ", 'other', '" + (docs / "other.pdf").string() + "', '2026-03-10 10:00:00')");
    // No row names this one: its upload never committed.
    make_file(docs / ".b_form.pdf.20260310100000.upload", "never committed");

    ui::BunkholdApp app;
    EXPECT_EQ(file_bytes((docs / "other.pdf").string()), "new");
    EXPECT_FALSE(fs::exists(docs / ".other.pdf.20260310100000.upload"));
    EXPECT_FALSE(fs::exists(docs / ".b_form.pdf.20260310100000.upload"));
    EXPECT_FALSE(fs::exists(docs / "b_form.pdf"));
}

}  // namespace
