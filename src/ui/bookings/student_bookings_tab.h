#pragma once

#include <QString>
#include <QWidget>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>

#include "bookings/student_bookings.h"

class QComboBox;
class QLineEdit;
class QTreeWidget;

namespace bunkhold::ui {

// The bookings page's student bookings: a status filter and a search, the list coloured by status, and
// View Details, Edit Booking, Allocate Now and, for "Admin", Cancel and Refund & Cancel. Uses the page's
// connection while it lives.
//
// Object names: "bookingStatusFilter", "bookingSearch", "applyBookingsButton", "refreshBookingsButton",
// "viewBookingButton", "editBookingButton", "allocateNowButton", "cancelBookingButton",
// "refundBookingButton", "bookingTable".
class StudentBookingsTab : public QWidget {
    Q_OBJECT
public:
    StudentBookingsTab(QWidget* parent, SQLite::Database& db, const QString& username,
                       std::optional<std::int64_t> focus_student_id = std::nullopt);

    void load_bookings();
    void view_booking();
    void edit_booking();
    void allocate_now();
    void cancel_selected(bool refund);

    QTreeWidget* table() const { return table_; }

private:
    std::optional<std::int64_t> selected_id() const;
    // Logs the action for the selected booking; warns and returns nothing without a selection.
    std::optional<std::int64_t> begin_action(const std::string& action);
    // begin_action, then the selected booking while it exists and is "Active" (warning `title` otherwise).
    std::optional<bookings::BookingState> active_booking(const std::string& action, const QString& title,
                                                         const QString& verb);

    SQLite::Database& db_;
    QString username_;
    std::optional<std::int64_t> focus_student_id_;
    QComboBox* status_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTreeWidget* table_ = nullptr;
};

}  // namespace bunkhold::ui
