/*
 * Starts and ends the whole application window in a temporary home and checks what it shows, asks,
 * logs and leaves on disk. Constructing the window is the start: it prepares both databases and
 * picks the first screen from the rows it finds, so tests put rows or broken files in place
 * beforehand. A close the user chose may ask a question first, while an end imposed by the system
 * goes through without one; both lead to the exit log entries and, if switched on, a backup. State
 * shared by the whole process is reset around each test, and scripted dialogs answer the
 * questions.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "activity/log_store.h"
#include "backup/backup.h"
#include "session/state.h"
#include "store/schema.h"
#include "store/settings.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "ui/forms/policy_dialog.h"
#include "ui/shell/bunkhold_app.h"
#include "util/files.h"
#include "util/paths.h"

using namespace bunkhold;
using namespace bunkhold::test;
namespace fs = std::filesystem;

namespace {

// Has no window of its own: each test constructs one when its files and rows are ready, as the
// constructor already acts on them.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_process_state();
        // The function returns a reference to a setting shared by all windows; zero keeps each
        // exit from pausing the tests.
        ui::BunkholdApp::exit_pause_ms() = 0;
    }
    void TearDown() override { reset_process_state(); }

    // The tables must exist before the rows can be inserted, so the database is initialised first.
    // The password is a plain placeholder and not a hash, which is enough because the tests set
    // the session directly and never use the login form.
    void seed_user_and_hostel(bool hostel) {
        store::initialize_database();
        exec_main("INSERT INTO user (username, password, email, recovery_word, created_date) VALUES "
                  "('admin', 'x', 'e', 'r', 'd')");
        if (hostel)
            exec_main("INSERT INTO hostel (hostel_name, hostel_type, owner_name, phone_number, email, address, city) "
                      "VALUES ('H', 'Boys', 'o', 'p', 'e', 'a', 'c')");
    }

    // Returns whole entries and not a count, so a test can compare user, action and detail, and
    // also the order, in one go.
    std::vector<std::vector<std::string>> exits() {
        std::vector<std::vector<std::string>> out;
        for (auto& e : log_entries())
            if (e[1] == "Application Exit") out.push_back(e);
        return out;
    }

    // Declared before the dialogs, so it is constructed first and destroyed after them, and after
    // TearDown has reset the process state.
    TempHome home;
    ScriptedDialogs dialogs;
};

TEST_F(ShellTest, FirstScreenFollowsWhatIsMissing) {
    {
        // Each start sits in its own block, so this window is destroyed before the next one opens
        // the same files.
        ui::BunkholdApp app;
        // The home was empty, so the constructor alone must have made both files.
        EXPECT_TRUE(fs::exists(util::main_db_path()));
        EXPECT_TRUE(fs::exists(util::log_db_path()));
        ASSERT_NE(app.current_screen(), nullptr);
        EXPECT_EQ(app.current_screen()->objectName(), "registerWindow");
    }
    seed_user_and_hostel(false);
    {
        ui::BunkholdApp app;
        EXPECT_EQ(app.current_screen()->objectName(), "addHostelPage");
    }
    // The helper is not called again, because it would insert the user a second time.
    exec_main("INSERT INTO hostel (hostel_name, hostel_type, owner_name, phone_number, email, address, city) "
              "VALUES ('H', 'Boys', 'o', 'p', 'e', 'a', 'c')");
    ui::BunkholdApp app;
    EXPECT_EQ(app.current_screen()->objectName(), "loginWindow");
    EXPECT_TRUE(has_log("Application Started", "Bunkhold application launched"));
}

TEST_F(ShellTest, ClosingBeforeLoginAsksNothingAndWritesTwoExitEntries) {
    ui::BunkholdApp app;
    app.on_app_close();
    EXPECT_TRUE(app.has_exited());
    EXPECT_TRUE(dialogs.shown().empty());
    // With nobody logged in the user is "Unknown" and the role "None", and two entries are
    // written; a logged-in close writes only the second kind.
    EXPECT_EQ(exits(), (std::vector<std::vector<std::string>>{
                           {"Unknown", "Application Exit", "Application closed before login"},
                           {"Unknown", "Application Exit", "Window closed using close button (role: None)"}}));
    EXPECT_EQ(activity::queued_entries(), 0u);
}

TEST_F(ShellTest, LoggedInCloseAsksAndNoKeepsTheProgramAndTheBackup) {
    seed_user_and_hostel(true);
    store::save_setting("auto_backup", "1");
    ui::BunkholdApp app;
    // Set after the start, since the window begins at the login screen.
    session::set_logged_in("admin", "Admin", 1);

    dialogs.next_answer(ui::platform::Answer::No);
    app.on_app_close();
    EXPECT_FALSE(app.has_exited());
    EXPECT_EQ(dialogs.last().title, "Exit Application");
    EXPECT_EQ(dialogs.last().text, "You are logged in. Do you want to logout and exit?");
    // The backup is made before the question is asked, so answering No keeps the program running
    // but does not undo it.
    EXPECT_EQ(backup::list_backups(util::default_backup_dir()).size(), 1u);
    // A refused close leaves no trace among the exit entries.
    EXPECT_TRUE(exits().empty());

    dialogs.next_answer(ui::platform::Answer::Yes);
    app.on_app_close();
    EXPECT_TRUE(app.has_exited());
    EXPECT_EQ(exits(), (std::vector<std::vector<std::string>>{
                           {"admin", "Application Exit", "Window closed using close button (role: Admin)"}}));
}

// The system ending the program (see quit_signal_test.cpp for the signals themselves) asks nothing, also
// of a logged-in user, and ends it as a confirmed close does.
TEST_F(ShellTest, AnEndTheUserDidNotChooseAsksNothingAndKeepsTheLogAndTheBackup) {
    seed_user_and_hostel(true);
    store::save_setting("auto_backup", "1");
    ui::BunkholdApp app;
    session::set_logged_in("admin", "Admin", 1);
    // Gives the shutdown an entry to save besides its own.
    activity::log_action("admin", "Open Page", "Students");

    // The argument is put into the exit entry as the cause, word for word.
    app.shut_down_without_questions("signal SIGTERM");
    EXPECT_TRUE(app.has_exited());
    EXPECT_TRUE(dialogs.shown().empty());
    // Checked before the log is read, so that a flush done by the reading cannot be mistaken for
    // the one the shutdown has to do.
    EXPECT_EQ(activity::queued_entries(), 0u);
    EXPECT_TRUE(has_log("Open Page", "Students"));
    EXPECT_EQ(exits(),
              (std::vector<std::vector<std::string>>{
                  {"admin", "Application Exit", "Application ended by signal SIGTERM (role: Admin)"}}));
    EXPECT_EQ(backup::list_backups(util::default_backup_dir()).size(), 1u);

    // Once only: the session's end after the signal changes nothing.
    app.shut_down_without_questions("the end of the desktop session");
    EXPECT_EQ(exits().size(), 1u);
    EXPECT_EQ(backup::list_backups(util::default_backup_dir()).size(), 1u);
}

// A failed exit backup is said in a box at a close the user asked for, before the question, so the user
// still can stay and make one; at the system's end of the program the console line and a log entry say it.
TEST_F(ShellTest, AFailedExitBackupIsToldBeforeTheProgramEnds) {
    seed_user_and_hostel(true);
    store::save_setting("auto_backup", "1");
    // A file stands where the backup folder would be made.
    const fs::path blocker = home.path() / "blocker";
    // The stream is a temporary, so the file is written and closed by the end of this statement.
    // No folder can be made below a plain file, which makes the backup fail.
    std::ofstream(blocker) << "x";
    store::save_setting("backup_folder", (blocker / "Backups").string());
    // Ends at the colon because the operating system's own words follow, and they differ between
    // systems.
    const std::string reason = "Cannot create the folder " + (blocker / "Backups").string() + ": ";
    // Both rounds write to the same log, so the expected number of failure entries grows: 1 after
    // the first round, 2 after the second.
    int failures = 0;
    for (const bool chosen : {true, false}) {
        SCOPED_TRACE(chosen ? "closed by the user" : "ended by a signal");
        // The previous round ended its program, and the state that left in the process must not
        // reach the next window.
        reset_process_state();
        dialogs.clear();
        ui::BunkholdApp app;
        session::set_logged_in("admin", "Admin", 1);
        if (chosen)
            app.on_app_close();
        else
            app.shut_down_without_questions("signal SIGTERM");
        EXPECT_TRUE(app.has_exited());
        std::vector<std::pair<BoxKind, QString>> boxes;
        for (const auto& b : dialogs.shown()) boxes.emplace_back(b.kind, b.title);
        if (chosen) {
            // The order matters: the failure comes first and the question second. No answer is
            // scripted, and the program still ends, so the default answer agrees to the exit.
            EXPECT_EQ(boxes, (std::vector<std::pair<BoxKind, QString>>{
                                 {BoxKind::Error, "Auto-backup"}, {BoxKind::YesNo, "Exit Application"}}));
            EXPECT_TRUE(dialogs.shown_with(BoxKind::Error,
                                           QString::fromStdString("Failed to create backup: " + reason)));
            // The box must belong to the main window and not float on its own.
            EXPECT_EQ(dialogs.shown().front().over, &app);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        ++failures;
        int logged = 0;
        // `rfind` from position 0 tests whether the detail starts with the reason. Each matching
        // entry adds 1.
        for (const auto& e : log_entries())
            logged += e[0] == "SYSTEM" && e[1] == "Auto-backup Failed" && e[2].rfind(reason, 0) == 0;
        EXPECT_EQ(logged, failures);
    }
}

TEST_F(ShellTest, OnlyAutoBackupOneMakesABackup) {
    // "1 " with its trailing blank shows that the value is compared exactly, without trimming. The
    // empty string stands for a setting that is never saved.
    for (const char* value : {"", "0", "yes", "1 "}) {
        // Clears the folder for each value, so a backup found below can only come from this round.
        fs::remove_all(util::default_backup_dir());
        store::initialize_database();
        if (*value) store::save_setting("auto_backup", value);
        ui::BunkholdApp app;
        app.on_app_close();
        EXPECT_TRUE(backup::list_backups(util::default_backup_dir()).empty()) << value;
    }
}

TEST_F(ShellTest, FullScreenKeys) {
    ui::BunkholdApp app;
    app.show();
    app.toggle_fullscreen();
    EXPECT_TRUE(app.is_fullscreen());
    app.toggle_fullscreen();
    EXPECT_FALSE(app.is_fullscreen());
    app.toggle_fullscreen();
    app.exit_fullscreen();
    EXPECT_FALSE(app.is_fullscreen());
    // The window state is checked besides the program's own flag, because the two could drift
    // apart.
    EXPECT_FALSE(app.windowState() & Qt::WindowFullScreen);
}

TEST_F(ShellTest, TheKeysActInsideDialogsAndEscapeAlsoClosesTheDialog) {
    ui::BunkholdApp app;
    app.show();
    // The window is its Qt parent and deletes it, so the test does not.
    auto* modal = new QDialog(&app);
    modal->setModal(true);
    modal->show();
    // The key goes to the dialog, not to the window, and must still switch the window.
    QTest::keyClick(modal, Qt::Key_F11);
    EXPECT_TRUE(app.is_fullscreen());
    // One key press does two things: it leaves full screen and closes the dialog.
    QTest::keyClick(modal, Qt::Key_Escape);
    EXPECT_FALSE(app.is_fullscreen());
    EXPECT_FALSE(app.windowState() & Qt::WindowFullScreen);
    EXPECT_FALSE(modal->isVisible());

    // A dialog that does not block the window (the catalogue dialogs) closes on Escape too.
    auto* entry = new QDialog(&app);
    auto* field = new QLineEdit(entry);
    entry->show();
    // The text gives Escape something to discard; the dialog must close without asking about it.
    QTest::keyClicks(field, "typed, not saved");
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(entry->isVisible());

    auto* another = new QDialog(&app);
    another->setModal(true);
    another->show();
    QTest::keyClick(another, Qt::Key_Q, Qt::ControlModifier);
    // The exit may come later than the key event, so events are run until it happens, for at most
    // 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.has_exited(); }, 5000));
    EXPECT_FALSE(another->isVisible());
    // Nobody is logged in, so the exit writes its two entries.
    EXPECT_EQ(exits().size(), 2u);
}

TEST_F(ShellTest, ClosingThePolicyDialogRunsTheCloseHandler) {
    seed_user_and_hostel(true);
    ui::BunkholdApp app;
    app.show();
    session::set_logged_in("admin", "Admin", 1);
    // Made with `new` under the current screen, which owns it. The callback is empty because its
    // effect is not tested here.
    auto* policy = new ui::PolicyDialog(app.current_screen(), "admin", [] {});

    dialogs.next_answer(ui::platform::Answer::No);
    policy->close();  // the window system's close request
    // The question may appear only after `close()` has returned, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown().empty(); }, 5000));
    EXPECT_EQ(dialogs.last().title, "Exit Application");
    EXPECT_FALSE(app.has_exited());
    // Closing this dialog is a request to end the program, so after No the dialog has to be still
    // there.
    EXPECT_TRUE(policy->isVisible());

    dialogs.next_answer(ui::platform::Answer::Yes);
    QTest::keyClick(policy, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.has_exited(); }, 5000));
    EXPECT_FALSE(policy->isVisible());
    // A single entry: the refused close before it wrote none.
    EXPECT_EQ(exits(), (std::vector<std::vector<std::string>>{
                           {"admin", "Application Exit", "Window closed using close button (role: Admin)"}}));
}

TEST_F(ShellTest, StartupFailureThrowsInsteadOfShowingAnEmptyWindow) {
    // SQLite cannot open a folder as a database, so the start has to fail.
    fs::create_directories(util::main_db_path());  // a folder where the database file should be
    EXPECT_THROW(ui::BunkholdApp app, std::exception);
}

TEST_F(ShellTest, StartupErrorsNameTheFileThatFailed) {
    const fs::path file = util::main_db_path();
    // No window has run in this home yet, so the folder for the file has to be made first.
    fs::create_directories(file.parent_path());
    { std::ofstream(file, std::ios::binary) << std::string(5000, 'z'); }
    try {
        ui::BunkholdApp app;
        // Reached only if the constructor did not throw; without it a start that succeeded would
        // pass unnoticed.
        ADD_FAILURE() << "started";
    } catch (const std::exception& e) {
        // The path in the message tells the user which of the two database files is at fault.
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
}

// An activity-log file that is not a database is kept aside and a fresh log started: the program starts,
// says so once, and loses nothing of the broken file.
TEST_F(ShellTest, AnUnreadableLogFileIsKeptAsideAndAFreshLogStarted) {
    struct Case {
        const char* name;
        std::string content;
    };
    // The three contents differ in how far they resemble a database. The last begins with the real
    // SQLite header: 15 characters and a zero byte make 16, and 4080 more bytes fill one page of
    // 4096. The zero byte is added on its own because a string literal converted to a string stops
    // at it.
    const Case cases[] = {
        {"text", std::string(5000, 'z')},
        {"zeros", std::string(8192, '\0')},
        {"a database header over garbage", std::string("SQLite format 3") + '\0' + std::string(4080, '\x7f')},
    };
    seed_user_and_hostel(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_process_state();
        dialogs.clear();
        // The prefix also matches the copies kept aside in earlier rounds. With those gone,
        // exactly one kept file can be expected below.
        for (const auto& e : fs::directory_iterator(util::database_dir()))
            if (e.path().filename().string().starts_with("bunkhold_logs")) fs::remove(e.path());
        { std::ofstream(util::log_db_path(), std::ios::binary) << c.content; }

        {
            ui::BunkholdApp app;
            EXPECT_EQ(app.current_screen()->objectName(), "loginWindow");
            // The notice may come only once events are run, after the constructor has returned.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown().empty(); }, 5000));
            ASSERT_EQ(dialogs.shown().size(), 1u);
            EXPECT_EQ(dialogs.last().kind, BoxKind::Warning);
            app.on_app_close();
        }
        std::vector<fs::path> kept;
        for (const auto& e : fs::directory_iterator(util::database_dir()))
            if (e.path().filename().string().starts_with("bunkhold_logs.db.broken-"))
                kept.push_back(e.path());
        ASSERT_EQ(kept.size(), 1u);
        std::ifstream in(kept[0], std::ios::binary);
        // Compared byte for byte, so the broken file must have been moved or copied unchanged.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.content);
        // The notice has to name both paths: where the broken file went and where the fresh log
        // is.
        const QString text = dialogs.last().text;
        EXPECT_TRUE(text.contains(QString::fromStdString(kept[0].string()))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromStdString(util::log_db_path().string())))
            << text.toStdString();
        // The fresh log holds this run's entries.
        EXPECT_TRUE(has_log("Application Started", "Bunkhold application launched"));
        EXPECT_TRUE(has_log("Application Exit", "Application closed before login"));

        // Told once: the next start finds a good log and says nothing.
        dialogs.clear();
        {
            ui::BunkholdApp again;
            // Gives a notice that is waiting for the event loop its chance to appear; without this
            // the check below would prove nothing.
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(dialogs.shown().empty());
    }
}

TEST_F(ShellTest, TheDataFolderAndItsFilesAreTheOwnersOnly) {
    // Masks the status down to the permission bits, so it can be compared with the constants
    // directly.
    auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; };
    { ui::BunkholdApp app; }
    // The backup folder is checked although no backup was made, so the start itself must create
    // it.
    for (const fs::path& dir : {util::app_dir(), util::database_dir(), util::default_backup_dir()})
        EXPECT_EQ(mode(dir), util::PRIVATE_DIR) << dir;
    for (const fs::path& file : {util::main_db_path(), util::log_db_path()})
        EXPECT_EQ(mode(file), util::PRIVATE_FILE) << file;

    // What an older start left readable by everyone is made the owner's only at the next start.
    const auto open_to_all =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    // Opens the folders to 0755 and the files to 0644, so the next start has something to tighten.
    // The backup folder is not part of this second half.
    for (const fs::path& dir : {util::app_dir(), util::database_dir()})
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    for (const fs::path& file : {util::main_db_path(), util::log_db_path()})
        fs::permissions(file, open_to_all);
    { ui::BunkholdApp app; }
    for (const fs::path& dir : {util::app_dir(), util::database_dir()})
        EXPECT_EQ(mode(dir), util::PRIVATE_DIR) << dir;
    for (const fs::path& file : {util::main_db_path(), util::log_db_path()})
        EXPECT_EQ(mode(file), util::PRIVATE_FILE) << file;
}

}  // namespace
