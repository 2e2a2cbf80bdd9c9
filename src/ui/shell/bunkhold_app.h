#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <string>

namespace bunkhold::ui {

// The root window: makes the data ready, picks the first screen and runs the close handler.
class BunkholdApp : public QWidget {
    Q_OBJECT
public:
    // Runs the whole start-up; a failing step throws (the program reports it and exits).
    BunkholdApp();

    QWidget* container() const { return container_; }
    bool is_fullscreen() const { return is_fullscreen_; }
    // True once the close handler has gone all the way through.
    bool has_exited() const { return exited_; }

    void clear_container();
    void check_flow();
    void show_register();
    void show_hostel();
    void show_login();
    void login_success(const QString& username);
    void logout();
    void on_app_close();
    // The close handler without its question, for an end the user did not choose here (the system's
    // shut-down, the desktop session's end): writes the queued log entries, makes the exit backup when it
    // is on and closes every window, so the program's databases are closed as it returns.
    // `cause` names what ended the program in the log entry.
    void shut_down_without_questions(const std::string& cause);
    void toggle_fullscreen();
    void exit_fullscreen();

    // The screen currently in the container.
    QWidget* current_screen() const;

    // How long the close handler holds the event loop before writing the log (tests shorten it).
    static int& exit_pause_ms();

signals:
    void exited();

protected:
    void closeEvent(QCloseEvent* event) override;
    // F11, Escape and Control-q, seen for every window of the program, modal dialogs included.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bind_shortcuts();
    void show_in_mode();
    void set_screen(QWidget* screen);
    // The exit backup when it is on; the reason when it failed (also printed and logged).
    std::optional<std::string> run_exit_backup();
    // The "Application Exit" entry: how the program ended, under the user and role it ended with.
    void log_exit(const std::string& user, const std::string& role, const std::string& how);
    void finish_exit();
    void close_other_windows();

    QWidget* container_ = nullptr;
    bool is_fullscreen_ = false;
    bool exited_ = false;
};

// The root window above a widget, if any.
BunkholdApp* find_app(QWidget* widget);

}  // namespace bunkhold::ui
