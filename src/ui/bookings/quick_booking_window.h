#pragma once

#include <QString>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "bookings/quick_bookings.h"
#include "ui/bookings/booking_popup.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace bunkhold::ui {

class DateField;

// The walk-in token window "📌 New Booking": holds free beds for a guest under one new token with one
// advance. `on_close` is called whenever the window closes (after a booking or a plain close), never after
// a refused entry or a failed save, which leave it open. It deletes itself when closed.
//
// Object names: "closeButton", "bookNowButton", "guestName", "guestCnic", "guestPhone", "guestNotes",
// "roomFilter", "selectRoomButton", "clearButton", "refreshBedsButton", "bedCheck_{bed id}",
// "noBedsLabel", "selectionCount", "advanceEntry", "advanceHint", "bookedDate", "allocationDate",
// "expectedCheckout".
class QuickBookingWindow : public BookingPopup {
    Q_OBJECT
public:
    QuickBookingWindow(QWidget* parent, const QString& username = {}, std::function<void()> on_close = {});
    ~QuickBookingWindow() override;

    void _load_available_beds();
    void _render_beds();
    void _update_selection_count();
    void _select_whole_room();
    void _clear_selection();
    void _book_now();

private:
    void _build_ui();
    std::vector<std::int64_t> ticked_beds() const;

    QString username_;

    std::vector<bookings::AvailableBed> beds_;
    std::map<std::int64_t, bool> ticks_;

    QLineEdit* name_ = nullptr;
    QLineEdit* cnic_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QLineEdit* notes_ = nullptr;
    QComboBox* filter_ = nullptr;
    QWidget* bed_area_ = nullptr;
    QVBoxLayout* bed_layout_ = nullptr;
    QLabel* count_ = nullptr;
    QLineEdit* advance_ = nullptr;
    QLineEdit* booked_date_ = nullptr;
    DateField* allocation_date_ = nullptr;
    DateField* checkout_date_ = nullptr;
};

}  // namespace bunkhold::ui
