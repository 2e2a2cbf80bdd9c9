// A second program started on a data folder that a running one uses: its start-up would sweep away the
// hidden copies the first is still writing (its exit backup, an upload), so it ends at once, touching
// nothing. Whatever a program that is gone left in the lock file's place never keeps a start out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "store/settings.h"
#include "support/faults.h"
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

// The process id written into the lock file's first line; 0 when there is none.
qint64 lock_holder() {
    std::ifstream in(ui::DataFolderLock::path());
    std::string line;
    if (!std::getline(in, line) || line.empty() || line.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoll(line);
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

// What stands in the lock file's place at a start, and the start it gives: the lock is a live program's
// only while a running program holds the file under the kernel's lock, whatever the file holds.
struct LockState {
    const char* name;
    // Lays the state down; what it returns lives until the start has been judged (a held lock, a
    // program). `id_readable` says whether the starting program's id can be read from the file afterwards.
    std::function<std::shared_ptr<void>(bool& id_readable)> make;
    bool starts;
    // The holder the refusal names; -1 for the test's own process.
    long long holder = 0;
};

fs::path lock_path() {
    return ui::DataFolderLock::path();
}

// The id of a process that has ended.
pid_t dead_process() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// A file left in the lock file's place by a program that is gone.
std::shared_ptr<void> left_file(const std::string& bytes) {
    fs::create_directories(lock_path().parent_path());
    make_file(lock_path(), bytes);
    return nullptr;
}

// An open descriptor, closed when the returned handle goes.
std::shared_ptr<void> keep_open(int fd) {
    return std::shared_ptr<void>(nullptr, [fd](void*) { ::close(fd); });
}

const LockState LOCK_STATES[] = {
    // What a program killed right after making the file leaves, or a power cut.
    {"AnEmptyFile", [](bool&) { return left_file(""); }, true},
    {"RandomBytes", [](bool&) { return left_file(std::string("\x93\x00\xff\n7\x01garbage", 13)); }, true},
    {"ADeadOwnersId", [](bool&) { return left_file(std::to_string(dead_process()) + "\n"); }, true},
    {"AnEmptyFolder",
     [](bool&) -> std::shared_ptr<void> {
         fs::create_directories(lock_path());
         return nullptr;
     },
     true},
    // One that cannot be replaced: its own lock is held instead, and no id can be written into it.
    {"AFolderWithAFileInIt",
     [](bool& id_readable) -> std::shared_ptr<void> {
         fs::create_directories(lock_path());
         make_file(lock_path() / "kept", "x");
         id_readable = false;
         return nullptr;
     },
     true},
    // Another user's lock: owned by someone else and not readable or writable by this user; for root, whom
    // modes do not stop, marked immutable as well, so that it can be neither written nor replaced.
    {"AnotherUsersFile",
     [](bool& id_readable) -> std::shared_ptr<void> {
         left_file(std::to_string(dead_process()) + "\nBunkhold\nanother-host\n");
         if (::geteuid() != 0) {
             fs::permissions(lock_path(), fs::perms::none);
             return nullptr;
         }
         EXPECT_EQ(::chown(lock_path().c_str(), 65534, 65534), 0);
         fs::permissions(lock_path(), fs::perms::none);
         if (!set_immutable(lock_path(), true)) return nullptr;
         id_readable = false;
         return std::shared_ptr<void>(nullptr, [](void*) { set_immutable(lock_path(), false); });
     },
     true},
    // Another running program holds the file's lock, having written its id.
    {"ALiveProgramsLock",
     [](bool&) -> std::shared_ptr<void> {
         fs::create_directories(lock_path().parent_path());
         const int fd = ::open(lock_path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
         EXPECT_GE(fd, 0);
         const std::string id = std::to_string(::getpid()) + "\n";
         EXPECT_EQ(::write(fd, id.data(), id.size()), ssize_t(id.size()));
         EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
         return keep_open(fd);
     },
     false, -1},
    // The same without an id it could read.
    {"ALiveProgramsLockWithoutAnId",
     [](bool&) -> std::shared_ptr<void> {
         fs::create_directories(lock_path().parent_path());
         const int fd = ::open(lock_path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
         EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
         return keep_open(fd);
     },
     false, 0},
};

void PrintTo(const LockState& state, std::ostream* os) {
    *os << state.name;
}

class LockStateTest : public ::testing::TestWithParam<LockState> {};

TEST_P(LockStateTest, StartsOrRefusesByWhetherARunningProgramHoldsTheLock) {
    const LockState& state = GetParam();
    TempHome home;
    seed_login_screen();
    bool id_readable = true;
    const std::shared_ptr<void> kept = state.make(id_readable);
    if (HasFatalFailure()) return;

    if (state.starts) {
        RunningProgram program;
        ASSERT_TRUE(program.wait_until_started()) << program.output().toStdString();
        if (id_readable) {
            EXPECT_EQ(lock_holder(), program.process().processId());
        }
        // A second start meanwhile is refused: the lock really is held.
        RunningProgram second;
        EXPECT_TRUE(second.wait_for("Bunkhold is already running with the data folder "))
            << second.output().toStdString();
        end_normally(second, 1);
        end_normally(program, 0);
        if (id_readable) {
            EXPECT_FALSE(fs::exists(lock_path()));
        }
        return;
    }
    const Snapshot before = snapshot({util::app_dir()});
    RunningProgram refused;
    const long long holder = state.holder < 0 ? ::getpid() : state.holder;
    EXPECT_TRUE(refused.wait_for(QString::fromStdString(
        "Bunkhold is already running with the data folder " + util::app_dir().string() + " (process " +
        std::to_string(holder) + "); this one ends without changing anything.")))
        << refused.output().toStdString();
    end_normally(refused, 1);
    EXPECT_EQ(snapshot({util::app_dir()}), before);
}

INSTANTIATE_TEST_SUITE_P(States, LockStateTest, ::testing::ValuesIn(LOCK_STATES),
                         [](const auto& info) { return std::string(info.param.name); });

// A data folder in which the lock file cannot be made: the start says so in plain words, not that another
// program runs, and changes nothing.
TEST(SecondStart, ALockFileThatCannotBeMadeIsSaidInPlainWords) {
    TempHome home;
    seed_login_screen();
    ReadOnlyFolder locked(util::app_dir());
    if (!locked.holds()) GTEST_SKIP() << "nothing makes a folder read-only for root here";
    const Snapshot before = snapshot({util::app_dir()});
    RunningProgram refused;
    EXPECT_TRUE(
        refused.wait_for(QString::fromStdString("Bunkhold could not start: Cannot make the lock file " +
                                                lock_path().string() + ": Permission denied")))
        << refused.output().toStdString();
    end_normally(refused, 1);
    EXPECT_FALSE(refused.output().contains("already running")) << refused.output().toStdString();
    EXPECT_EQ(snapshot({util::app_dir()}), before);
}

}  // namespace
