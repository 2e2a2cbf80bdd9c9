#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "allocation/allocation_form.h"
#include "allocation/extra_charges.h"
#include "bookings/token_fulfilment.h"
#include "ui/bookings/booking_popup.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace bunkhold::ui {

class StayTermsEditor;

// "🎫 Fulfill Token": turns an "Active" walk-in token into students, one card per bed of the token. A card
// can be left out or moved to another bed; "✅ Confirm & Allocate" asks what becomes of the token's beds no
// card takes and writes everything in one core call. A card whose bed was taken since the token was made
// opens left out and cannot be included until it is moved. `on_close` is called whenever the window closes.
//
// Object names: "tokenEntry", "loadButton", "tokenInfo", "confirmButton", "cancelButton", "statusLine",
// "securityAllEntry", "applySecurityButton", "placeholder", detail values "detailToken", "detailGuestName",
// "detailGuestCnic", "detailGuestPhone", "detailStatus", "detailBookedDate", "detailBedCount",
// "detailTotalAdvance", "detailShare", "bedsInToken", "summaryAllocate", "summaryExcluded",
// "summaryAdvance"; each card "card_{i}" with "includeCheck", "changeBedButton", "advanceLine",
// "bedStateLine", "fullName", "fatherName", "gender", "phone", "cnic", "email", "mealPlan",
// "securityDeposit", "rentType", "stayDays", "allocationDate", "expectedCheckout", "rentEntry", "bookedDate",
// "chargeCheck_{type id}", "chargeAmount_{type id}".
class FulfillBookingWindow : public BookingPopup {
    Q_OBJECT
public:
    FulfillBookingWindow(QWidget* parent, const QString& username = {}, std::function<void()> on_close = {},
                         const QString& prefill_token = {});
    ~FulfillBookingWindow() override;

    void _load_token();
    void _apply_security_all();
    void _confirm_all();

private:
    struct ChargeRow {
        allocation::ChargeOption option;
        QCheckBox* tick = nullptr;
        QLineEdit* amount = nullptr;
    };
    struct Card {
        int number = 0;
        bookings::FulfilmentBed bed;
        QGroupBox* frame = nullptr;
        QCheckBox* include = nullptr;
        QLabel* advance = nullptr;
        QLabel* bed_state = nullptr;
        QLineEdit *name = nullptr, *father = nullptr, *phone = nullptr, *cnic = nullptr, *email = nullptr;
        QComboBox* gender = nullptr;
        StayTermsEditor* terms = nullptr;
        std::vector<ChargeRow> charges;
    };

    void _build_ui();
    QWidget* _build_detail_box(QWidget* parent);
    void _refresh_detail_box();
    void _refresh_live_summary();
    void _build_bed_forms();
    void _build_one_form(int number, const bookings::FulfilmentBed& bed);
    QString _card_title(const Card& card) const;
    void _refresh_card_title(Card& card);
    // A card whose bed can no longer be taken is left out, with the reason, until it is moved to a free bed.
    void _refresh_bed_state(Card& card);
    void _refresh_charges_for_cycle(Card& card);
    // The dialog acts on the card only while the card is still one of this window's: a load meanwhile
    // replaces every card.
    void _open_change_bed_dialog(const std::shared_ptr<Card>& card);
    bookings::FulfilmentCard card_input(const Card& card) const;
    // One decision per left-out token bed; nothing when the operator cancels.
    std::optional<std::vector<bookings::LeftOutDecision>> _ask_unbook_decisions(
        const std::vector<bookings::FulfilmentBed>& left_out);
    void log(const std::string& action, const std::string& details) const;

    QString username_;
    std::optional<bookings::TokenForFulfilment> token_;
    std::vector<allocation::MealChoice> meals_;
    std::vector<allocation::ChargeOption> charge_types_;
    // What may outlive a load (a bed-change dialog, the old cards' widgets until they are deleted) holds
    // its card weakly.
    std::vector<std::shared_ptr<Card>> cards_;

    QLineEdit* token_entry_ = nullptr;
    QLabel* info_ = nullptr;
    QPushButton* confirm_ = nullptr;
    QLabel* status_ = nullptr;
    QLineEdit* security_all_ = nullptr;
    QWidget* cards_box_ = nullptr;
    QVBoxLayout* cards_layout_ = nullptr;
    QWidget* placeholder_ = nullptr;
    QLabel *d_token_ = nullptr, *d_name_ = nullptr, *d_cnic_ = nullptr, *d_phone_ = nullptr,
           *d_status_ = nullptr, *d_booked_ = nullptr, *d_count_ = nullptr, *d_advance_ = nullptr,
           *d_share_ = nullptr, *d_beds_ = nullptr, *s_allocate_ = nullptr, *s_excluded_ = nullptr,
           *s_advance_ = nullptr;
};

}  // namespace bunkhold::ui
