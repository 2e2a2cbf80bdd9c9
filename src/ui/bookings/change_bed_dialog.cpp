/*
 * Lets the user pick another bed for one fulfilment card and hands the choice to a callback. A
 * RoomBedChooser does the browsing and asks the dialog for the rooms of a type and the beds of a
 * room. The beds last read are kept in beds_, and apply() looks the picked id up there, so what is
 * drawn and what is handed over come from the same reading. The database connection belongs to the
 * caller and must stay open while the dialog is in use.
 */
#include "ui/bookings/change_bed_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/room_bed_chooser.h"
#include "ui/widgets/theme.h"
#include "util/bed_status.h"

namespace bunkhold::ui {

ChangeBedDialog::ChangeBedDialog(QWidget* parent, SQLite::Database& db, int card_number,
                                 const QString& current_title, const bookings::FulfilmentBed& current,
                                 std::vector<std::int64_t> token_beds,
                                 std::set<std::int64_t> other_cards_beds,
                                 std::function<void(const bookings::FulfilmentBed&)> on_apply)
    : QDialog(parent),
      db_(db),
      current_(current),
      token_beds_(std::move(token_beds)),
      other_cards_beds_(std::move(other_cards_beds)),
      on_apply_(std::move(on_apply)) {
    setObjectName("changeBedDialog");
    setWindowTitle("Change Room / Bed");
    setModal(true);
    // The caller creates the dialog with new and keeps no pointer to it, so closing it is what
    // frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(520, 520);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QString("Form #%1 — change assignment").arg(card_number), this);
    heading->setFont(platform::font("Arial", 12, true));
    layout->addWidget(heading);
    auto* now = text_label("Current: " + current_title, this);
    set_text_role(now, TextRole::Hint);
    layout->addWidget(now);

    RoomBedChooser::Options o;
    o.type_box_name = QStringLiteral("roomTypeChoice");
    o.types_by_name = true;
    o.rooms_of_type = [this](std::int64_t room_type_id) {
        std::vector<RoomBedChooser::RoomEntry> out;
        for (const auto& r : bookings::load_rooms_of_type(db_, room_type_id))
            out.push_back({r.room_id,
                           "Room " + r.room_number + " — " + std::to_string(r.beds) + " bed(s) free/booked",
                           r.beds});
        return out;
    };
    o.beds_of_room = [this](std::int64_t room_id) { return bed_entries(room_id); };
    o.bed_view = RoomBedChooser::BedView::Tiles;
    o.bed_name_prefix = QStringLiteral("bedButton_");
    o.show_information = false;
    chooser_ = new RoomBedChooser(this, db_, std::move(o));
    layout->addWidget(chooser_, 1);

    auto* buttons = new QHBoxLayout();
    auto* apply_button = new QPushButton("Apply", this);
    apply_button->setObjectName("applyBedButton");
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cancelBedButton");
    buttons->addStretch(1);
    buttons->addWidget(apply_button);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(apply_button, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { apply(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    // The card's own room type first; the first by name when it is gone.
    chooser_->load_room_types(true);
    chooser_->choose_room_type(current_.room_type_id);
}

std::vector<RoomBedChooser::BedEntry> ChangeBedDialog::bed_entries(std::int64_t room_id) {
    // beds_ is replaced for each room asked for, and chosen() relies on that: otherwise the picked
    // id would be looked up among the beds of an earlier room.
    beds_ = bookings::load_beds_of_room(db_, room_id, token_beds_);
    std::vector<RoomBedChooser::BedEntry> out;
    for (const auto& choice : beds_) {
        const bool on_other_card = other_cards_beds_.count(choice.bed.bed_id) > 0;
        QString text = QString("Bed %1\n[%2]").arg(choice.bed.bed_number).arg(qs(choice.bed.status));
        if (on_other_card) text += "\n(in use by another form)";
        // Being on another card rules a bed out first, even if it is free. The card's own bed
        // stays choosable even when it is not free. With bed 7 on this card and bed 8 on another,
        // 8 is unusable whatever its status, while 7 is usable in any status.
        const bool usable = !on_other_card && (choice.free || choice.bed.bed_id == current_.bed_id);
        out.push_back({choice.bed.bed_id, text, usable,
                       !usable ? QString("background: %1; color: %2;").arg(theme::UNUSABLE_TILE, theme::MUTED)
                       : util::parse_bed_status(choice.bed.status) == util::BedStatus::Booked
                           ? QString("background: %1;").arg(theme::BOOKED_TILE)
                           : QString("background: %1;").arg(theme::OPEN_TILE)});
    }
    return out;
}

// Gives nothing both when no bed is picked and when the picked id is not among the beds last read;
// apply() treats the two alike.
std::optional<bookings::FulfilmentBed> ChangeBedDialog::chosen() const {
    const auto id = chooser_->bed_id();
    if (!id) return std::nullopt;
    for (const auto& choice : beds_)
        if (choice.bed.bed_id == *id) return choice.bed;
    return std::nullopt;
}

void ChangeBedDialog::apply() {
    const auto bed = chosen();
    if (!bed) {
        platform::show_warning(this, "Pick a bed", "Select a bed first.");
        return;
    }
    // The callback runs before close(), so if it throws, this call does not go on to close the
    // dialog.
    if (on_apply_) on_apply_(*bed);
    close();
}

}  // namespace bunkhold::ui
