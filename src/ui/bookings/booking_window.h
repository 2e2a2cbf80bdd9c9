#pragma once

#include <QString>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "allocation/allocation_form.h"
#include "bookings/pre_booking.h"
#include "ui/bookings/booking_popup.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace bunkhold::ui {

class RoomBedChooser;
class StayTermsEditor;

// The pre-booking window "Booking": books one bed with a meal plan, dates and money for an "Inactive"
// student, or, given `existing_booking_id`, edits that "Active" booking of the student. It keeps its own
// connection until it closes. `on_close` is called whenever it closes after it opened (a save, "Close" or
// the frame), never when it closes itself because an opening check failed. It deletes itself when closed.
//
// Object names: "headerLabel", "studentValue{0..5}", "bookingDate", "allocationDate", "expectedCheckout",
// "mealPlan", "rentType", "stayDays", "rentAmount", "securityDeposit", "advancePaid", "paymentMethod",
// "totalsLine", "saveBookingButton", "closeButton", "roomType", "roomList", "bedRadio_{bed id}",
// "roomInfoType", "roomInfoBeds", "roomInfoDaily", "roomInfoMonthly", "roomInfoDescription".
class BookingWindow : public BookingPopup {
    Q_OBJECT
public:
    static constexpr const char* BOOKING_TYPE = bookings::BOOKING_TYPE;

    BookingWindow(QWidget* parent, const QString& username, std::int64_t student_id,
                  std::function<void()> on_close = {},
                  std::optional<std::int64_t> existing_booking_id = std::nullopt);
    ~BookingWindow() override;

    // Whether the opening checks passed and the window was built.
    bool opened() const { return opened_; }

    // A room type was chosen: its prices become the current ones and set the rent.
    void _on_room_type_select();
    void _save();

private:
    bool open_checks();
    void build_ui();
    QWidget* build_left(QWidget* parent);
    QWidget* build_right(QWidget* parent);
    void load_meal_plans();
    void load_room_types();
    void load_stored_values();

    QString username_;
    std::int64_t student_id_ = 0;
    std::optional<std::int64_t> existing_id_;
    bool opened_ = false;
    bool loading_ = false;

    allocation::StudentDetails student_;
    std::optional<bookings::StoredBooking> stored_;
    double daily_price_ = 0;
    double monthly_price_ = 0;

    StayTermsEditor* terms_ = nullptr;
    QComboBox* method_ = nullptr;
    RoomBedChooser* chooser_ = nullptr;
};

}  // namespace bunkhold::ui
