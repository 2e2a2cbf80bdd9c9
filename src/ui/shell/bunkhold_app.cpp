#include "ui/shell/bunkhold_app.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "activity/log_store.h"
#include "backup/backup.h"
#include "fees/fee_generator.h"
#include "session/currency.h"
#include "session/state.h"
#include "store/db.h"
#include "store/schema.h"
#include "store/settings.h"
#include "students/student_file.h"
#include "ui/forms/add_hostel_page.h"
#include "ui/forms/login_window.h"
#include "ui/forms/register_window.h"
#include "ui/platform/dialogs.h"
#include "ui/shell/dashboard_window.h"
#include "ui/widgets/theme.h"
#include "util/files.h"
#include "util/leftovers.h"
#include "util/paths.h"

namespace bunkhold::ui {

using activity::log_action;

int& BunkholdApp::exit_pause_ms() {
    static int ms = 300;
    return ms;
}

BunkholdApp::BunkholdApp() : QWidget(nullptr) {
    setObjectName("bunkholdApp");
    setWindowTitle("Bunkhold");
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
    setWindowState(Qt::WindowMaximized);
    setStyleSheet((QString("#bunkholdApp { background: ") + theme::APP_BG + "; }"));
    bind_shortcuts();

    log_action("SYSTEM", "Application Started", "Bunkhold application launched");

    const QString icon = QCoreApplication::applicationDirPath() + "/assets/icon.ico";
    if (QFile::exists(icon)) setWindowIcon(QIcon(icon));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    container_ = new QWidget(this);
    container_->setObjectName("container");
    auto* inner = new QVBoxLayout(container_);
    inner->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container_);

    // The default backup folder exists from the first start on.
    try {
        util::make_private_dirs(util::default_backup_dir());
    } catch (const std::exception& e) {
        std::cout << e.what() << std::endl;
    }
    std::vector<std::filesystem::path> waiting_uploads;
    util::remove_interrupted_copies(waiting_uploads);

    store::initialize_database();
    // Before any screen lists a document: an upload killed at its commit is finished or undone.
    if (!waiting_uploads.empty()) {
        try {
            SQLite::Database db = store::connect_db();
            students::finish_interrupted_uploads(db, waiting_uploads);
        } catch (const std::exception& e) {
            std::cout << e.what() << std::endl;
        }
    }
    // The backup folder may be configured in the database, so it is swept once that is open.
    backup::remove_interrupted_backups();
    const auto set_aside = activity::initialize_db_setting_broken_file_aside();
    activity::cleanup_old_logs();
    session::load_currency_from_db();

    check_flow();

    // Said over the first screen, once the window is up.
    if (set_aside) {
        const QString text = QString(
                                 "The activity log file could not be read. It was kept as:\n%1\n\n"
                                 "A new activity log was started in:\n%2")
                                 .arg(QString::fromStdString(set_aside->kept_as.string()),
                                      QString::fromStdString(set_aside->fresh.string()));
        QTimer::singleShot(0, this, [this, text] { platform::show_warning(this, "Activity Log", text); });
    }
}

void BunkholdApp::bind_shortcuts() {
    // An application-wide QShortcut is blocked while a modal dialog is open and swallows Escape, which
    // dialogs need for closing; a filter on the whole application sees the keys first and everywhere.
    qApp->installEventFilter(this);
}

bool BunkholdApp::eventFilter(QObject* watched, QEvent* event) {
    // Only the widget a key is delivered to: the same event also passes the window and the widget's parents.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || exited_)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeyCombination combination = key->keyCombination();
    if (combination == QKeyCombination(Qt::Key_F11)) {
        if (!key->isAutoRepeat()) toggle_fullscreen();
        return true;
    }
    if (combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Q)) {
        // After the key's delivery returns: the handler may ask a question and close the window.
        if (!key->isAutoRepeat()) QTimer::singleShot(0, this, &BunkholdApp::on_app_close);
        return true;
    }
    if (combination == QKeyCombination(Qt::Key_Escape)) {
        exit_fullscreen();
        return false;  // a dialog still closes on Escape
    }
    return QWidget::eventFilter(watched, event);
}

void BunkholdApp::toggle_fullscreen() {
    is_fullscreen_ = !is_fullscreen_;
    // Kept on top for a moment so the switch is not hidden behind other windows.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show_in_mode();
    QTimer::singleShot(10, this, [this] {
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        show_in_mode();
    });
}

void BunkholdApp::show_in_mode() {
    if (is_fullscreen_)
        showFullScreen();
    else
        showMaximized();
}

void BunkholdApp::exit_fullscreen() {
    is_fullscreen_ = false;
    setWindowFlag(Qt::FramelessWindowHint, false);
    if (windowState() & Qt::WindowFullScreen) showMaximized();
}

QWidget* BunkholdApp::current_screen() const {
    auto* layout = container_->layout();
    return layout->count() > 0 ? layout->itemAt(0)->widget() : nullptr;
}

void BunkholdApp::clear_container() {
    auto* layout = container_->layout();
    while (auto* item = layout->takeAt(0)) {
        if (auto* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

void BunkholdApp::set_screen(QWidget* screen) {
    clear_container();
    container_->layout()->addWidget(screen);
    screen->show();
}

void BunkholdApp::check_flow() {
    clear_container();
    long long users = 0, hostels = 0;
    {
        SQLite::Database db = store::connect_db();
        users = store::count_rows(db, "user");
        hostels = store::count_rows(db, "hostel");
    }
    if (users == 0)
        show_register();
    else if (hostels == 0)
        show_hostel();
    else
        show_login();
}

void BunkholdApp::show_register() {
    set_screen(new RegisterWindow(container_, [this] { check_flow(); }));
}

void BunkholdApp::show_hostel() {
    set_screen(new AddHostelPage(container_, [this] { check_flow(); }));
}

void BunkholdApp::show_login() {
    // Every showing of the login screen brings the fees up to date first.
    fees::run_session_start_fees();
    set_screen(new LoginWindow(container_, [this](const QString& username) { login_success(username); }));
}

void BunkholdApp::login_success(const QString& username) {
    set_screen(new DashboardWindow(container_, username));
}

void BunkholdApp::logout() {
    clear_container();
    show_login();
}

std::optional<std::string> BunkholdApp::run_exit_backup() {
    if (store::load_setting("auto_backup", "0") != "1") return std::nullopt;
    try {
        auto result = backup::write_backup(backup::RetentionTest::Exit);
        std::cout << "[Auto-backup] Saved → " << result.path.string() << std::endl;
        return std::nullopt;
    } catch (const std::exception& e) {
        std::cout << "[Auto-backup] Failed: " << e.what() << std::endl;
        log_action("SYSTEM", "Auto-backup Failed", e.what());
        return std::string(e.what());
    }
}

void BunkholdApp::on_app_close() {
    if (exited_) return;
    const std::string user = session::current_user();
    const std::string role = session::current_role();

    // Said before the question, so the user who counted on the backup can still stay and make one.
    if (const auto failed = run_exit_backup()) {
        platform::show_error(this, "Auto-backup",
                             QString::fromStdString("Failed to create backup: " + *failed +
                                                    "\n\nThe database was not backed up on this exit."));
        if (exited_) return;  // the system ended the program while the box was open
    }

    if (!user.empty()) {
        if (!platform::ask_yes_no(this, "Exit Application",
                                  "You are logged in. Do you want to logout and exit?"))
            return;
        if (exited_) return;  // the system ended the program while the question was open
    } else {
        log_action("Unknown", "Application Exit", "Application closed before login");
    }
    log_exit(user, role, "Window closed using close button");

    if (exit_pause_ms() > 0) QThread::msleep(exit_pause_ms());
    finish_exit();
}

void BunkholdApp::shut_down_without_questions(const std::string& cause) {
    if (exited_) return;
    const std::string user = session::current_user();
    const std::string role = session::current_role();
    run_exit_backup();
    log_exit(user, role, "Application ended by " + cause);
    finish_exit();
    // Also from inside a dialog's own event loop: every loop ends and the program returns from main.
    QCoreApplication::quit();
}

void BunkholdApp::log_exit(const std::string& user, const std::string& role, const std::string& how) {
    log_action(user.empty() ? "Unknown" : user, "Application Exit",
               how + " (role: " + (role.empty() ? std::string("None") : role) + ")");
}

void BunkholdApp::finish_exit() {
    activity::flush_remaining_logs(activity::EXIT_FLUSH_BUSY_TIMEOUT_MS);
    activity::cleanup_old_logs();

    exited_ = true;
    close();
    close_other_windows();
    emit exited();
}

void BunkholdApp::close_other_windows() {
    // Dialogs still open (the close may have started inside one) go with the program; hiding a dialog also
    // ends its own event loop, so the program can return from it and exit.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->hide();
}

void BunkholdApp::closeEvent(QCloseEvent* event) {
    if (exited_) {
        event->accept();
        return;
    }
    event->ignore();
    // The handler may show a question; run it after the window system's close request returns.
    QTimer::singleShot(0, this, &BunkholdApp::on_app_close);
}

BunkholdApp* find_app(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* app = qobject_cast<BunkholdApp*>(w)) return app;
    return nullptr;
}

}  // namespace bunkhold::ui
