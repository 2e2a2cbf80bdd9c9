// The start-up sweep of what killed writes left, over every folder it sweeps: only the exact names the
// program writes go, and never a copy that a running program still holds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "backup/backup.h"
#include "store/settings.h"
#include "support/student_seed.h"
#include "support/temp_home.h"
#include "util/files.h"
#include "util/leftovers.h"
#include "util/paths.h"

using namespace bunkhold;
using namespace bunkhold::test;
namespace fs = std::filesystem;

namespace {

struct SweptFolder {
    const char* name;
    fs::path dir;
    bool sets_files_aside;  // a folder where the program moves files aside under hidden ".part" names
};

class LeftoversTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        chosen = home->path() / "Shared Drive" / "Backups";
        store::save_setting("backup_folder", chosen.string());
    }
    std::vector<SweptFolder> folders() const {
        return {{"database", util::database_dir(), true},
                {"student documents", util::student_documents_dir(), true},
                {"a student's documents", util::student_documents_dir() / "7", true},
                {"students", util::students_dir(), true},
                {"a student's forms", util::students_dir() / "Sara Khan - NO-CNIC", true},
                {"reports", util::reports_dir(), true},
                {"default backups", util::default_backup_dir(), false},
                {"chosen backups", chosen, false}};
    }
    // What the start-up runs.
    static void sweep() {
        util::remove_interrupted_copies();
        backup::remove_interrupted_backups();
    }

    fs::path chosen;
};

// A report delete sets its file aside as ".{file}.{8 digits}.part"; the user's hidden files that merely
// look alike stay, in the folders the user browses as much as in the program's own.
TEST_F(LeftoversTest, OnlyTheAsideNamesTheProgramGivesGo) {
    const char* const programs[] = {".Revenue_Summary_Report_1_2026-03-01_to_2026-03-31.pdf.12345678.part",
                                    ".x.00000000.part", ".x.1.63077205.part", ".other.63077205.part"};
    const char* const users[] = {
        ".notes.part",
        ".my-draft.part",
        ".summary.part",
        ".x.1234567.part",    // seven digits
        ".x.123456789.part",  // nine
        ".x.1234567a.part",
        ".x.1234 567.part",
        ".x-12345678.part",  // no dot before the digits
        ".12345678.part",    // no file name
        "..12345678.part",
        ".x.12345678.PART",
        ".x.12345678.part.txt",
        ".x.12345678.parts",
        "x.12345678.part",  // not hidden
        ".x.12345678.part-journal",
    };
    for (const SweptFolder& folder : folders()) fs::create_directories(folder.dir);
    std::vector<std::pair<fs::path, bool>> files;  // path, whether the sweep takes it
    for (const SweptFolder& folder : folders()) {
        for (const char* name : programs) files.emplace_back(folder.dir / name, folder.sets_files_aside);
        for (const char* name : users) files.emplace_back(folder.dir / name, false);
        // The names the program really makes.
        for (const char* file : {"report.pdf", "Sara Khan.csv", "a.b.c"})
            files.emplace_back(folder.dir / util::aside_name(file), folder.sets_files_aside);
    }
    for (const auto& [path, taken] : files) make_file(path, "x");

    sweep();
    for (const auto& [path, taken] : files) EXPECT_EQ(fs::exists(path), !taken) << path;
}

// Another program's copy that is still being written (a backup folder two data folders share) is held
// under its lock, and the sweep leaves it; once nobody holds it, it is a leftover and goes.
TEST_F(LeftoversTest, ACopyARunningProgramHoldsStaysUntilItIsLetGo) {
    struct Copy {
        fs::path path;
        int fd = -1;  // the writer's own descriptor, holding the lock; -1: a copy nobody holds
    };
    std::vector<Copy> copies;
    for (const SweptFolder& folder : folders()) {
        SCOPED_TRACE(folder.name);
        fs::create_directories(folder.dir);
        for (const bool held : {true, false}) {
            const fs::path made = util::copy_to_temp(util::main_db_path(), folder.dir, false);
            Copy copy{made};
            if (held) {
                copy.fd = ::open(made.c_str(), O_RDWR | O_CLOEXEC);
                ASSERT_GE(copy.fd, 0);
                ASSERT_EQ(::flock(copy.fd, LOCK_EX | LOCK_NB), 0);
            }
            copies.push_back(copy);
        }
    }

    sweep();
    for (const Copy& copy : copies) EXPECT_EQ(fs::exists(copy.path), copy.fd >= 0) << copy.path;

    for (Copy& copy : copies)
        if (copy.fd >= 0) ::close(copy.fd);
    sweep();
    for (const Copy& copy : copies) EXPECT_FALSE(fs::exists(copy.path)) << copy.path;
}

}  // namespace
