#pragma once

#include <QDialog>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "allocation/allocation_form.h"
#include "bookings/token_fulfilment.h"

class QComboBox;
class QGridLayout;
class QListWidget;
class QPushButton;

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

    void load_rooms();
    void load_beds();
    void apply();

private:
    SQLite::Database& db_;
    bookings::FulfilmentBed current_;
    std::vector<std::int64_t> token_beds_;
    std::set<std::int64_t> other_cards_beds_;
    std::function<void(const bookings::FulfilmentBed&)> on_apply_;
    std::vector<allocation::RoomTypeChoice> types_;
    std::vector<bookings::RoomChoice> rooms_;
    std::vector<bookings::BedChoice> beds_;
    std::optional<bookings::FulfilmentBed> chosen_;
    QComboBox* type_ = nullptr;
    QListWidget* room_list_ = nullptr;
    QWidget* bed_box_ = nullptr;
    QGridLayout* bed_grid_ = nullptr;
    std::vector<QPushButton*> bed_buttons_;
};

}  // namespace bunkhold::ui
