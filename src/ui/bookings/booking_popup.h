#pragma once

#include <QDialog>
#include <QString>

#include <SQLiteCpp/SQLiteCpp.h>

#include <functional>
#include <optional>

namespace bunkhold::ui {

// A modal booking window that keeps its own connection while it is open and tells its opener when it
// closes: `on_close` is called once, whether it closes after a save, by its own button, by Escape or by the
// window frame. It deletes itself when closed.
class BookingPopup : public QDialog {
    Q_OBJECT
public:
    // Closes the connection, calls `on_close` (its errors ignored) and closes the window.
    void _close();

protected:
    BookingPopup(QWidget* parent, const QString& object_name, std::function<void()> on_close);
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    // Closes the window 50 ms later without calling `on_close`: it could not open.
    void close_silently_soon();

    std::optional<SQLite::Database> db_;

private:
    void finish();

    std::function<void()> on_close_;
    bool closing_ = false;
};

}  // namespace bunkhold::ui
