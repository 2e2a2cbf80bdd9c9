#pragma once

#include <QString>
#include <QWidget>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <functional>
#include <optional>

class QTreeWidget;

namespace bunkhold::ui {

// The bookings page's token list: every walk-in token, newest first, coloured by status, with New Booking,
// View Details and, for "Admin", Cancel and Cancel & Refund. Uses the page's connection while it lives.
//
// Object names: "newBookingButton", "viewDetailsButton", "cancelTokenButton", "refundTokenButton",
// "refreshTokensButton", "tokenTable".
class QuickBookingsTab : public QWidget {
    Q_OBJECT
public:
    QuickBookingsTab(QWidget* parent, SQLite::Database& db, const QString& username);

    void load_quick_bookings();
    void new_quick_booking();
    void fulfill_token();
    void view_quick_details();
    void _cancel_quick_selected(bool refund);

    // Called after the walk-in window closes: the page reloads all its lists.
    std::function<void()> on_changed;

    QTreeWidget* table() const { return table_; }

private:
    std::optional<std::int64_t> focused_id() const;

    SQLite::Database& db_;
    QString username_;
    QTreeWidget* table_ = nullptr;
};

}  // namespace bunkhold::ui
