#pragma once

#include <QDialog>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "bookings/token_fulfilment.h"
#include "ui/widgets/room_bed_chooser.h"

namespace bunkhold::ui {

// "Change Room / Bed": moves one fulfilment card to another bed. Offers the beds free for this fulfilment;
// beds on other cards, and beds that are not free (held by another token or booking), are grey and cannot
// be chosen. `on_apply` gets the chosen bed; the dialog then closes. It deletes itself when closed.
//
// Object names: "changeBedDialog", "roomTypeChoice", "roomList", "bedButton_{bed id}", "applyBedButton",
// "cancelBedButton".
class ChangeBedDialog : public QDialog {
    Q_OBJECT
public:
    ChangeBedDialog(QWidget* parent, SQLite::Database& db, int card_number, const QString& current_title,
                    const bookings::FulfilmentBed& current, std::vector<std::int64_t> token_beds,
                    std::set<std::int64_t> other_cards_beds,
                    std::function<void(const bookings::FulfilmentBed&)> on_apply);

    void apply();

private:
    // The room's beds as the chooser draws them; a bed on another card or not free is greyed.
    std::vector<RoomBedChooser::BedEntry> bed_entries(std::int64_t room_id);
    std::optional<bookings::FulfilmentBed> chosen() const;

    SQLite::Database& db_;
    bookings::FulfilmentBed current_;
    std::vector<std::int64_t> token_beds_;
    std::set<std::int64_t> other_cards_beds_;
    std::function<void(const bookings::FulfilmentBed&)> on_apply_;
    std::vector<bookings::BedChoice> beds_;  // of the room shown
    RoomBedChooser* chooser_ = nullptr;
};

}  // namespace bunkhold::ui
