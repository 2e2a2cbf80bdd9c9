#pragma once

#include <QDialog>
#include <QString>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <functional>

class QVBoxLayout;

namespace bunkhold::ui {

// The shape of both read-only detail windows: modal over the page, a header band, sections, and "Close",
// which calls `on_close` and closes. Closing by the window frame calls nothing. A missing row shows
// "Not found" and the window goes without calling anything. It deletes itself when closed. It reads once, as
// it is built, on the page's connection, and keeps nothing of it.
class BookingDetailBase : public QDialog {
    Q_OBJECT
public:
    bool found() const { return found_; }

protected:
    BookingDetailBase(QWidget* parent, const QString& object_name, const QString& title, QSize size,
                      std::function<void()> on_close);
    void closeEvent(QCloseEvent* event) override;

    // The body to fill, and the "Close" row added below it.
    QVBoxLayout* body() const { return body_; }
    void finish_layout();
    // Shows "Not found" with the text (none when empty: the error was shown) and goes 50 ms later.
    void not_found(const QString& text);

private:
    QVBoxLayout* body_ = nullptr;
    std::function<void()> on_close_;
    bool found_ = true;
};

// "Token Booking #{id} — Details". Object names: "headerLabel", "guest{i}", "financials{i}", "bedsList",
// "notesLabel", "closeButton".
class QuickBookingDetailWindow : public BookingDetailBase {
    Q_OBJECT
public:
    QuickBookingDetailWindow(QWidget* parent, SQLite::Database& db, const QString& username,
                             std::int64_t quick_id, std::function<void()> on_close = {});
};

// "Booking #{id} — Details". Object names: "headerLabel", "student{i}", "room{i}", "dates{i}",
// "financials{i}", "closeButton".
class BookingDetailWindow : public BookingDetailBase {
    Q_OBJECT
public:
    BookingDetailWindow(QWidget* parent, SQLite::Database& db, const QString& username,
                        std::int64_t booking_id, std::function<void()> on_close = {});
};

}  // namespace bunkhold::ui
