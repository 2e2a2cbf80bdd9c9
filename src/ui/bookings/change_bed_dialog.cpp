#include "ui/bookings/change_bed_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "session/currency.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/qt_text.h"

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
    setAttribute(Qt::WA_DeleteOnClose);
    resize(520, 520);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QString("Form #%1 — change assignment").arg(card_number), this);
    heading->setFont(platform::font("Arial", 12, true));
    layout->addWidget(heading);
    auto* now = new QLabel("Current: " + current_title, this);
    now->setStyleSheet("color: grey; font-style: italic;");
    layout->addWidget(now);

    auto* type_label = new QLabel("Room Type:", this);
    type_ = new QComboBox(this);
    type_->setObjectName("roomTypeChoice");
    type_label->setBuddy(type_);
    types_ = allocation::load_room_type_choices(db_);
    std::stable_sort(types_.begin(), types_.end(),
                     [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& t : types_) type_->addItem(qs(allocation::room_type_entry(t, session::get_currency())));
    layout->addWidget(type_label);
    layout->addWidget(type_);

    auto* rooms_label = new QLabel("Available Rooms:", this);
    room_list_ = new QListWidget(this);
    room_list_->setObjectName("roomList");
    room_list_->setFixedHeight(room_list_->fontMetrics().height() * 8 + 12);
    rooms_label->setBuddy(room_list_);
    layout->addWidget(rooms_label);
    layout->addWidget(room_list_);

    layout->addWidget(new QLabel("Available Beds:", this));
    bed_box_ = new QWidget(this);
    bed_grid_ = new QGridLayout(bed_box_);
    layout->addWidget(bed_box_, 1);

    auto* buttons = new QHBoxLayout();
    auto* apply_button = new QPushButton("Apply", this);
    apply_button->setObjectName("applyBedButton");
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cancelBedButton");
    buttons->addStretch(1);
    buttons->addWidget(apply_button);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(type_, &QComboBox::currentIndexChanged, this,
            [this] { guarded(this, "Error", [this] { load_rooms(); }); });
    connect(room_list_, &QListWidget::currentRowChanged, this,
            [this] { guarded(this, "Error", [this] { load_beds(); }); });
    connect(apply_button, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { apply(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    const auto it = std::find_if(types_.begin(), types_.end(),
                                 [&](const auto& t) { return t.room_type_id == current_.room_type_id; });
    type_->blockSignals(true);
    type_->setCurrentIndex(it == types_.end() ? 0 : int(it - types_.begin()));
    type_->blockSignals(false);
    load_rooms();
}

void ChangeBedDialog::load_rooms() {
    room_list_->blockSignals(true);
    room_list_->clear();
    room_list_->blockSignals(false);
    rooms_.clear();
    load_beds();
    const int index = type_->currentIndex();
    if (index < 0 || index >= int(types_.size())) return;
    rooms_ = bookings::load_rooms_of_type(db_, types_[std::size_t(index)].room_type_id);
    room_list_->blockSignals(true);
    for (const auto& r : rooms_)
        room_list_->addItem(
            qs("Room " + r.room_number + " — " + std::to_string(r.beds) + " bed(s) free/booked"));
    room_list_->setCurrentRow(-1);
    room_list_->blockSignals(false);
}

void ChangeBedDialog::load_beds() {
    for (QPushButton* b : bed_buttons_) delete b;
    bed_buttons_.clear();
    beds_.clear();
    chosen_.reset();
    const int row = room_list_->currentRow();
    if (row < 0 || row >= int(rooms_.size())) return;
    beds_ = bookings::load_beds_of_room(db_, rooms_[std::size_t(row)].room_id, token_beds_);
    for (std::size_t i = 0; i < beds_.size(); ++i) {
        const auto& choice = beds_[i];
        const bool on_other_card = other_cards_beds_.count(choice.bed.bed_id) > 0;
        QString text = QString("Bed %1\n[%2]").arg(choice.bed.bed_number).arg(qs(choice.bed.status));
        if (on_other_card) text += "\n(in use by another form)";
        auto* b = new QPushButton(text, bed_box_);
        b->setObjectName(QString("bedButton_%1").arg(choice.bed.bed_id));
        b->setCheckable(true);
        b->setAutoExclusive(true);
        const bool usable = !on_other_card && (choice.free || choice.bed.bed_id == current_.bed_id);
        b->setEnabled(usable);
        b->setStyleSheet(!usable                         ? "background: #D5D8DC; color: #7F8C8D;"
                         : choice.bed.status == "Booked" ? "background: #F5B7B1;"
                                                         : "background: #ABEBC6;");
        connect(b, &QPushButton::clicked, this, [this, i] { chosen_ = beds_[i].bed; });
        bed_grid_->addWidget(b, int(i / 4), int(i % 4));
        bed_buttons_.push_back(b);
    }
}

void ChangeBedDialog::apply() {
    if (!chosen_) {
        platform::show_warning(this, "Pick a bed", "Select a bed first.");
        return;
    }
    if (on_apply_) on_apply_(*chosen_);
    close();
}

}  // namespace bunkhold::ui
