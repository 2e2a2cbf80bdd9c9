// A second program started on a data folder that a running one uses: its start-up would sweep away the
// hidden copies the first is still writing (its exit backup, an upload), so it ends at once, touching
// nothing. A lock left by a program that was killed is taken over.
#include <gtest/gtest.h>

#include <QLockFile>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "store/settings.h"
#include "support/running_program.h"
#include "support/student_seed.h"
#include "support/temp_home.h"
#include "ui/shell/data_folder_lock.h"
#include "util/paths.h"

using namespace bunkhold;
using namespace bunkhold::test;
namespace fs = std::filesystem;

namespace {

// Every file under the folders, by path: its size, a hash of its bytes and its modification time.
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(std::initializer_list<fs::path> roots) {
    Snapshot out;
    for (const fs::path& root : roots)
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes(std::istreambuf_iterator<char>(in), {});
            out[entry.path().string()] = std::to_string(bytes.size()) + " bytes, hash " +
                                         std::to_string(std::hash<std::string>{}(bytes)) + ", modified " +
                                         std::to_string(entry.last_write_time().time_since_epoch().count());
        }
    return out;
}

// The process id written into the lock file.
qint64 lock_holder() {
    QLockFile lock(QString::fromStdString(ui::DataFolderLock::path().string()));
    qint64 pid = 0;
    QString host, app;
    return lock.getLockInfo(&pid, &host, &app) ? pid : 0;
}

void end_normally(RunningProgram& program, int exit_code) {
    ASSERT_EQ(::kill(pid_t(program.process().processId()), SIGTERM), 0);
    ASSERT_TRUE(program.process().waitForFinished(60000)) << program.output().toStdString();
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit) << program.output().toStdString();
    EXPECT_EQ(program.process().exitCode(), exit_code) << program.output().toStdString();
}

TEST(SecondStart, ASecondStartOnAFolderInUseEndsAndTouchesNothing) {
    TempHome home;
    seed_login_screen();
    const fs::path chosen = home.path() / "Desktop" / "Hostel Backups";
    store::save_setting("backup_folder", chosen.string());
    store::save_setting("auto_backup", "1");

    RunningProgram first;
    ASSERT_TRUE(first.wait_until_started()) << first.output().toStdString();
    EXPECT_EQ(lock_holder(), first.process().processId());
    // What the first is writing at this moment: the copy of its exit backup, an upload's copy and the
    // kept copy of the document it replaces.
    const fs::path in_progress[] = {chosen / ".bunkhold-Ab12Cd.tmp",
                                    util::default_backup_dir() / ".bunkhold-Kd93Lp.tmp",
                                    util::student_documents_dir() / "1" / ".bunkhold-Xy34Zw.tmp",
                                    util::student_documents_dir() / "1" / ".other.63077205.part"};
    for (const fs::path& p : in_progress) {
        fs::create_directories(p.parent_path());
        make_file(p, "half a copy");
    }
    const Snapshot before = snapshot({util::app_dir(), chosen});

    RunningProgram second;
    EXPECT_TRUE(second.wait_for(QString::fromStdString("Bunkhold is already running with the data folder " +
                                                       util::app_dir().string() + " (process " +
                                                       std::to_string(first.process().processId()) + ")")))
        << second.output().toStdString();
    // Its box, like the box of a start that failed, is ended by a signal.
    end_normally(second, 1);
    EXPECT_FALSE(second.output().contains("[Logs]")) << second.output().toStdString();
    EXPECT_EQ(snapshot({util::app_dir(), chosen}), before);

    // The first goes on, still holding the folder, until it ends; the lock goes with it.
    EXPECT_EQ(first.process().state(), QProcess::Running);
    EXPECT_EQ(lock_holder(), first.process().processId());
    end_normally(first, 0);
    EXPECT_FALSE(fs::exists(ui::DataFolderLock::path()));
}

TEST(SecondStart, ALockLeftByAKilledProgramIsTakenOver) {
    TempHome home;
    seed_login_screen();
    {
        RunningProgram killed;
        ASSERT_TRUE(killed.wait_until_started()) << killed.output().toStdString();
        killed.process().kill();
        ASSERT_TRUE(killed.process().waitForFinished(60000));
    }
    ASSERT_TRUE(fs::exists(ui::DataFolderLock::path()));
    const fs::path left = util::default_backup_dir() / ".bunkhold-Kd93Lp.tmp";
    make_file(left, "half a copy");

    RunningProgram next;
    ASSERT_TRUE(next.wait_until_started()) << next.output().toStdString();
    EXPECT_EQ(lock_holder(), next.process().processId());
    EXPECT_FALSE(fs::exists(left));  // its start-up ran in full
    end_normally(next, 0);
    EXPECT_FALSE(fs::exists(ui::DataFolderLock::path()));
}

}  // namespace
