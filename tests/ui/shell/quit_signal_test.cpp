// The real program, ended by the signals a desktop or a system sends at log-out and shut-down: it must end
// as it does on its own, with every queued log entry written and the exit backup made.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backup/backup.h"
#include "store/settings.h"
#include "support/db_check.h"
#include "support/running_program.h"
#include "support/temp_home.h"
#include "util/paths.h"

using namespace bunkhold;
using namespace bunkhold::test;
namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::vector<std::string>>;

TEST(QuitSignal, EachQuitSignalEndsTheProgramAsItsOwnCloseDoes) {
    TempHome home;
    struct Case {
        int signal;
        const char* name;
        bool box_at_start;  // an unreadable log file makes start-up show a message box
    };
    const Case cases[] = {{SIGTERM, "SIGTERM", false},
                          {SIGHUP, "SIGHUP", false},
                          {SIGINT, "SIGINT", false},
                          {SIGTERM, "SIGTERM", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.box_at_start ? " with a message box open" : ""));
        fs::remove_all(util::app_dir());
        seed_login_screen();
        store::save_setting("auto_backup", "1");
        if (c.box_at_start) std::ofstream(util::log_db_path(), std::ios::binary) << std::string(5000, 'z');

        RunningProgram program;
        ASSERT_TRUE(program.wait_until_started()) << program.output().toStdString();
        ASSERT_EQ(::kill(pid_t(program.process().processId()), c.signal), 0);
        ASSERT_TRUE(program.process().waitForFinished(60000)) << program.output().toStdString();
        EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit) << program.output().toStdString();
        EXPECT_EQ(program.process().exitCode(), 0);

        // The entries queued at the login screen, then the exit, in that order.
        Entries kept;
        for (const auto& e : log_entries())
            if (e[1] == "Application Started" || e[1] == "Login Page" || e[1] == "Application Exit")
                kept.push_back(e);
        EXPECT_EQ(kept, (Entries{{"SYSTEM", "Application Started", "Bunkhold application launched"},
                                 {"SYSTEM", "Login Page", "Login page loaded"},
                                 {"Unknown", "Application Exit",
                                  std::string("Application ended by signal ") + c.name + " (role: None)"}}));
        EXPECT_EQ(backup::list_backups(util::default_backup_dir()).size(), 1u);
    }
}

// The exit backup failing at a signal's end: the program still ends normally, and says why on the console
// and in the log (no box: nobody asked for this end at the screen).
TEST(QuitSignal, AFailedExitBackupAtASignalIsPrintedAndLogged) {
    TempHome home;
    seed_login_screen();
    store::save_setting("auto_backup", "1");
    const fs::path blocker = home.path() / "blocker";
    std::ofstream(blocker) << "x";
    store::save_setting("backup_folder", (blocker / "Backups").string());

    RunningProgram program;
    ASSERT_TRUE(program.wait_until_started()) << program.output().toStdString();
    ASSERT_EQ(::kill(pid_t(program.process().processId()), SIGTERM), 0);
    ASSERT_TRUE(program.process().waitForFinished(60000)) << program.output().toStdString();
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), 0);
    const std::string reason = "Cannot create the folder " + (blocker / "Backups").string() + ": ";
    EXPECT_TRUE(program.output().contains(QString::fromStdString("[Auto-backup] Failed: " + reason)))
        << program.output().toStdString();
    int logged = 0;
    for (const auto& e : log_entries()) logged += e[1] == "Auto-backup Failed" && e[2].rfind(reason, 0) == 0;
    EXPECT_EQ(logged, 1);
}

// While the box "Bunkhold could not start" is open, a signal closes it and the program ends.
TEST(QuitSignal, ASignalEndsAStartThatFailed) {
    TempHome home;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<SQLite::Database>()> spoil;  // what it returns is held meanwhile
    };
    const Case cases[] = {
        {"a file that is not a database",
         [] {
             fs::create_directories(util::database_dir());
             std::ofstream(util::main_db_path(), std::ios::binary) << std::string(5000, 'z');
             return std::unique_ptr<SQLite::Database>();
         }},
        {"a database locked by another program",
         [] {
             store::initialize_database();
             auto other =
                 std::make_unique<SQLite::Database>(util::main_db_path().string(), SQLite::OPEN_READWRITE);
             other->exec("BEGIN EXCLUSIVE");
             return other;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(util::app_dir());
        const auto held = c.spoil();
        RunningProgram program;
        ASSERT_TRUE(program.wait_for("Bunkhold could not start")) << program.output().toStdString();
        ASSERT_EQ(::kill(pid_t(program.process().processId()), SIGTERM), 0);
        ASSERT_TRUE(program.process().waitForFinished(20000)) << program.output().toStdString();
        EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit) << program.output().toStdString();
        EXPECT_EQ(program.process().exitCode(), 1);
    }
}

}  // namespace
