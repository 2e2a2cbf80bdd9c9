/*
 * Lets the user go from a room type to a room to a bed, with a summary of the type beside them.
 * Choosing a type fills the room list and the summary, choosing a room draws its beds, and
 * bed_id() reads the choice back. A Listing picked in the constructor supplies rooms and beds,
 * either from the database or from the form's callbacks. Choices made by code block the widget's
 * signal and call the handler a click would reach, so it runs once. load_room_types has to run
 * before a type can be chosen.
 */
#include "ui/widgets/room_bed_chooser.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "session/currency.h"
#include "ui/platform/box_loops.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/bed_picker.h"
#include "ui/widgets/qt_text.h"
#include "util/money.h"
#include "util/text.h"

#include <algorithm>

namespace bunkhold::ui {

namespace {
// The room's id is under Qt::UserRole and its number of beds under the next role, so selecting a
// row needs no further query.
constexpr int ROOM_BEDS_ROLE = Qt::UserRole + 1;
constexpr const char* BED_ID = "bedId";
constexpr int BEDS_PER_ROW = 4;
}  // namespace

// The source of rooms and the drawing of beds behind the chooser. build must come first, since
// draw, clear, choose and chosen use the widgets it creates.
class RoomBedChooser::Listing {
public:
    virtual ~Listing() = default;
    // The bed area under "Available Beds:"; `chosen` runs when the user picks a bed.
    virtual QWidget* build(QWidget* parent, QLabel* label, std::function<void()> chosen) = 0;
    virtual std::vector<RoomEntry> rooms(const allocation::RoomTypeChoice& type) = 0;
    // Draws the room's beds for the allocation date and returns how many are shown. Database errors propagate.
    virtual std::size_t draw(std::int64_t room_id, const std::string& allocation_date) = 0;
    virtual void clear() = 0;
    // Returns false when the bed cannot be chosen, for example because it is not among those
    // drawn.
    virtual bool choose(std::int64_t bed_id) = 0;
    virtual std::optional<std::int64_t> chosen() const = 0;
    // The bed's status when its tile was drawn; empty where the listing does not say.
    virtual std::string status_seen(std::int64_t /*bed_id*/) const { return {}; }
};

namespace {

// The allocation forms' listing: the rooms with a free or booked bed and the allocation tiles, with the
// reservation blocking rule for the allocation date.
class CatalogueListing final : public RoomBedChooser::Listing {
public:
    CatalogueListing(store::Connection& db, const RoomBedChooser::Options& options) : db_(db), options_(options) {}

    QWidget* build(QWidget* parent, QLabel* label, std::function<void()> chosen) override {
        tiles_ = new BedPicker(parent);
        tiles_->setAccessibleName(label->text());
        tiles_->on_select = std::move(chosen);
        return tiles_;
    }
    std::vector<RoomBedChooser::RoomEntry> rooms(const allocation::RoomTypeChoice& type) override {
        std::vector<RoomBedChooser::RoomEntry> out;
        for (const auto& r : allocation::load_open_rooms(db_, type.room_type_id, options_.own_room_id)) {
            std::string text = allocation::room_entry(r);
            // The room named by own_room_id gets the form's suffix, so that it stands out among
            // the others in the list.
            if (options_.own_room_id && r.room_id == *options_.own_room_id)
                text += ss(options_.own_room_suffix);
            out.push_back({r.room_id, std::move(text), r.number_of_beds});
        }
        return out;
    }
    std::size_t draw(std::int64_t room_id, const std::string& allocation_date) override {
        // The rows are kept as well as drawn, because status_seen answers from them later.
        shown_ = allocation::load_open_beds(db_, room_id, options_.current_bed_id);
        tiles_->render_bed_buttons(
            db_, shown_,
            allocation::TileOptions{options_.own_booking_bed_id, options_.current_bed_id, allocation_date});
        return shown_.size();
    }
    void clear() override {
        // Rows and tiles go together, so status_seen does not report a bed that is no longer on
        // screen.
        shown_.clear();
        tiles_->clear();
    }
    bool choose(std::int64_t bed_id) override { return tiles_->select_bed(bed_id); }
    std::optional<std::int64_t> chosen() const override { return tiles_->bed_var(); }
    std::string status_seen(std::int64_t bed_id) const override {
        for (const auto& b : shown_)
            if (b.bed_id == bed_id) return b.status;
        return {};
    }

private:
    store::Connection& db_;
    // Refers to the chooser's own copy of the options, so the listing must not outlive the
    // chooser.
    const RoomBedChooser::Options& options_;
    BedPicker* tiles_ = nullptr;
    std::vector<allocation::BedRow> shown_;
};

// A form's own listing: its `rooms_of_type` and `beds_of_room`, the beds drawn as checkable tiles or radio
// buttons sharing one choice.
class FormListing final : public RoomBedChooser::Listing {
public:
    explicit FormListing(const RoomBedChooser::Options& options) : options_(options) {}

    QWidget* build(QWidget* parent, QLabel* label, std::function<void()> chosen) override {
        box_ = new QWidget(parent);
        box_->setAccessibleName(label->text());
        grid_ = new QGridLayout(box_);
        // A button group is exclusive by default, which makes checkable push buttons behave like
        // radio buttons: checking one unchecks the last.
        group_ = new QButtonGroup(box_);
        // buttonClicked comes from a click and not from setChecked, so a bed chosen through
        // choose() does not run the callback.
        QObject::connect(group_, &QButtonGroup::buttonClicked, box_, [chosen = std::move(chosen)] {
            if (chosen) chosen();
        });
        label->setBuddy(box_);
        return box_;
    }
    std::vector<RoomBedChooser::RoomEntry> rooms(const allocation::RoomTypeChoice& type) override {
        return options_.rooms_of_type(type.room_type_id);
    }
    std::size_t draw(std::int64_t room_id, const std::string& /*allocation_date*/) override {
        // The form is asked before any button is made, so if it throws, no half-drawn set of beds
        // is left.
        const auto beds = options_.beds_of_room(room_id);
        for (std::size_t i = 0; i < beds.size(); ++i) {
            QAbstractButton* b = nullptr;
            if (options_.bed_view == RoomBedChooser::BedView::RadioList) {
                b = new QRadioButton(beds[i].text, box_);
            } else {
                b = new QPushButton(beds[i].text, box_);
                b->setCheckable(true);
            }
            b->setObjectName(options_.bed_name_prefix + QString::number(beds[i].bed_id));
            // The bed's id travels on the button itself; choose and chosen read it back from this
            // property.
            b->setProperty(BED_ID, qlonglong(beds[i].bed_id));
            // A bed that cannot be taken is still drawn, but it answers neither a click nor
            // choose().
            b->setEnabled(beds[i].selectable);
            if (!beds[i].style.isEmpty()) b->setStyleSheet(beds[i].style);
            group_->addButton(b);
            // Beds fill the grid row by row: with four to a row, the sixth bed (i = 5) lands in
            // row 1, column 1.
            grid_->addWidget(b, int(i) / BEDS_PER_ROW, int(i) % BEDS_PER_ROW);
        }
        return beds.size();
    }
    void clear() override {
        // buttons() returns a copy of the list, so taking buttons out of the group inside the loop
        // does not disturb it.
        for (QAbstractButton* b : group_->buttons()) {
            // Out of the group first, so that chosen() stops reporting this button whenever the
            // widget itself is destroyed.
            group_->removeButton(b);
            platform::discard_widget(b);
        }
    }
    bool choose(std::int64_t bed_id) override {
        for (QAbstractButton* b : group_->buttons()) {
            // A disabled match is passed over like a wrong id; when nothing fits, the earlier
            // choice stays and false is returned.
            if (b->property(BED_ID).toLongLong() != bed_id || !b->isEnabled()) continue;
            b->setChecked(true);
            return true;
        }
        return false;
    }
    std::optional<std::int64_t> chosen() const override {
        const QAbstractButton* checked = group_->checkedButton();
        if (!checked) return std::nullopt;
        return checked->property(BED_ID).toLongLong();
    }

private:
    const RoomBedChooser::Options& options_;
    QWidget* box_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QButtonGroup* group_ = nullptr;
};

}  // namespace

RoomBedChooser::RoomBedChooser(QWidget* parent, store::Connection& db, Options options)
    : QWidget(parent), db_(db), options_(std::move(options)) {
    // Giving beds_of_room selects the form's listing, which also calls rooms_of_type without
    // checking it, so a form sets both. The listing is handed the member options_, because the
    // parameter has been moved from.
    if (options_.beds_of_room)
        listing_ = std::make_unique<FormListing>(options_);
    else
        listing_ = std::make_unique<CatalogueListing>(db_, options_);
    setObjectName("roomBedChooser");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* type_row = new QHBoxLayout();
    auto* type_label = new QLabel("Room Type:", this);
    type_row->addWidget(type_label);
    type_box_ = new QComboBox(this);
    type_box_->setObjectName(options_.type_box_name);
    type_box_->setMinimumWidth(platform::char_width(type_box_, 25));
    type_label->setBuddy(type_box_);
    // Index -1 means that no type is selected, as after the box is cleared, and is not a choice.
    connect(type_box_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) on_room_type_select();
    });
    type_row->addWidget(type_box_, 1);
    column->addLayout(type_row);

    auto* rooms_label = new QLabel("Available Rooms:", this);
    column->addWidget(rooms_label);
    room_list_ = new QListWidget(this);
    room_list_->setObjectName("roomList");
    room_list_->setFont(platform::font("Arial", 10));
    room_list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Room for eight lines of text and 12 pixels more: a line height of 16 gives 140 pixels.
    room_list_->setFixedHeight(room_list_->fontMetrics().height() * 8 + 12);
    rooms_label->setBuddy(room_list_);
    // A list takes no name from its label.
    room_list_->setAccessibleName(rooms_label->text());
    connect(room_list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) on_room_select();
    });
    column->addWidget(room_list_);

    auto* beds_label = new QLabel(options_.beds_label, this);
    column->addWidget(beds_label);
    // The hook is looked up when a bed is clicked, so a form may set on_bed_chosen after
    // constructing the chooser.
    column->addWidget(listing_->build(this, beds_label, [this] {
        if (on_bed_chosen) on_bed_chosen();
    }));

    auto* info = new QGroupBox("Room Information", this);
    auto* info_layout = new QVBoxLayout(info);
    // Plain text, because type names and descriptions are stored values that Qt could otherwise
    // read as markup.
    auto info_label = [info, info_layout](const QString& name) {
        auto* l = new QLabel(info);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        info_layout->addWidget(l);
        return l;
    };
    info_type_ = info_label("roomInfoType");
    info_beds_ = info_label("roomInfoBeds");
    info_daily_ = info_label("roomInfoDaily");
    info_monthly_ = info_label("roomInfoMonthly");
    info_description_ = info_label("roomInfoDescription");
    info_description_->setWordWrap(true);
    // The same width that set_description measures with; if the two differ, the reserved height no
    // longer matches the wrapped lines.
    info_description_->setMaximumWidth(options_.description_width);
    // The labels exist even when the group is hidden, so the code that fills them needs no check.
    info->setVisible(options_.show_information);
    column->addWidget(info);
    column->addStretch(1);
    reset_information();
}

// Defined here because Listing is a complete type only in this file, and destroying listing_ needs
// that.
RoomBedChooser::~RoomBedChooser() = default;

void RoomBedChooser::say(const std::string& action, const std::string& details) const {
    if (log) log(action, details);
}

void RoomBedChooser::reset_information() {
    info_type_->setText("Type: -");
    info_beds_->setText("Beds: -");
    info_daily_->setText("Daily Price: -");
    info_monthly_->setText("Monthly Price: -");
    set_description("Description: -");
}

void RoomBedChooser::set_description(const QString& text) {
    // A wrapped label inside a scrolling column is not given the height of its lines, so it asks for it.
    info_description_->setText(text);
    // Measures the text wrapped at the label's width; 10000 is just a height large enough not to
    // limit it.
    const QRect needed = info_description_->fontMetrics().boundingRect(
        QRect(0, 0, options_.description_width, 10000), Qt::TextWordWrap, text);
    info_description_->setMinimumHeight(needed.height());
}

void RoomBedChooser::load_room_types(bool choose_first) {
    room_types_ = allocation::load_room_type_choices(db_);
    // A stable sort keeps types of equal name in the order they were loaded.
    if (options_.types_by_name)
        std::stable_sort(room_types_.begin(), room_types_.end(),
                         [](const auto& a, const auto& b) { return a.name < b.name; });
    const std::string sym = session::get_currency();
    {
        // A combo box selects its first item by itself when one is added to an empty box. Blocking
        // the signal keeps that from loading rooms before the final index is set below.
        QSignalBlocker block(type_box_);
        type_box_->clear();
        for (const auto& t : room_types_)
            type_box_->addItem(qs(allocation::room_type_entry(t, sym)), qlonglong(t.room_type_id));
        type_box_->setCurrentIndex(choose_first && !room_types_.empty() ? 0 : -1);
    }
    // The signal was blocked, so the handler is called by hand for the type selected above.
    if (choose_first && !room_types_.empty()) on_room_type_select();
}

std::optional<allocation::RoomTypeChoice> RoomBedChooser::room_type() const {
    const QVariant id = type_box_->currentData();
    // With no current item the data is an invalid QVariant, which would otherwise convert to id 0.
    if (!id.isValid()) return std::nullopt;
    for (const auto& t : room_types_)
        if (t.room_type_id == id.toLongLong()) return t;
    return std::nullopt;
}

std::optional<allocation::RoomPrices> RoomBedChooser::prices() const {
    // These are the prices of the type whose rooms were last listed, which is not looked up from
    // the combo box: if loading a new type's rooms fails, the earlier prices remain.
    if (!shown_type_) return std::nullopt;
    return allocation::RoomPrices{shown_type_->daily_price, shown_type_->monthly_price};
}

std::optional<std::int64_t> RoomBedChooser::bed_id() const {
    return listing_->chosen();
}

std::string RoomBedChooser::bed_status_seen() const {
    const auto bed = bed_id();
    // This is the status from when the tiles were drawn, with no new read of the database. It is
    // empty when no bed is chosen or when the form supplies its own beds.
    return bed ? listing_->status_seen(*bed) : std::string();
}

bool RoomBedChooser::choose_room_type(std::int64_t room_type_id) {
    const int i = type_box_->findData(qlonglong(room_type_id));
    if (i < 0) return false;
    {
        // Selecting the index already shown would emit nothing, and a new one would emit a signal.
        // Blocking it and calling the handler directly gives one run in both cases.
        QSignalBlocker block(type_box_);
        type_box_->setCurrentIndex(i);
    }
    on_room_type_select();
    return true;
}

void RoomBedChooser::on_room_type_select() {
    auto type = room_type();
    if (!type) return;
    say("Select Room Type", "Selected room type ID: " + std::to_string(type->room_type_id));
    try {
        list_rooms(*type);
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to load rooms: ") + e.what());
        say("Select Room Type Error", e.what());
    }
    // Without this option the beds drawn and room_id_ stay as they were, although the room list
    // now belongs to the new type.
    if (!options_.type_change_clears_choice) return;
    // The rooms listed have changed, so no room or bed of the earlier list stays chosen.
    clear_beds();
    room_id_.reset();
    info_beds_->setText("Beds: -");
}

void RoomBedChooser::list_rooms(const allocation::RoomTypeChoice& type) {
    // Read before anything on screen is touched, so a failure leaves the earlier rooms, summary
    // and prices in place.
    const std::vector<RoomEntry> rooms = listing_->rooms(type);
    {
        QSignalBlocker block(room_list_);
        room_list_->clear();
        for (const auto& r : rooms) {
            // Constructing the item with the list as its parent appends it and gives the list
            // ownership.
            auto* item = new QListWidgetItem(qs(r.text), room_list_);
            item->setData(Qt::UserRole, qlonglong(r.room_id));
            item->setData(ROOM_BEDS_ROLE, qlonglong(r.beds));
        }
    }
    const std::string sym = session::get_currency();
    info_type_->setText(qs("Type: " + type.name));
    const auto price = [&](double v) {
        return options_.grouped_prices ? util::money(sym, v) : util::money_plain(sym, v);
    };
    info_daily_->setText(qs("Daily Price: " + price(type.daily_price)));
    info_monthly_->setText(qs("Monthly Price: " + price(type.monthly_price)));
    // A description that trims to nothing counts as empty and reads "Description: -" when the form
    // asks for the dash.
    const bool dash = options_.dash_for_empty_description && util::trim(type.description).empty();
    set_description(qs("Description: " + (dash ? std::string("-") : type.description)));
    shown_type_ = type;
    // Runs last, so that prices() and the summary already describe the new type when the form
    // reacts. An exception from the hook is reported by the caller as a failure to load rooms.
    if (on_room_type_chosen) on_room_type_chosen();
}

bool RoomBedChooser::choose_room(std::int64_t room_id) {
    for (int i = 0; i < room_list_->count(); ++i) {
        if (room_list_->item(i)->data(Qt::UserRole).toLongLong() != room_id) continue;
        {
            // As with the type, the direct call below also redraws the beds when this row was
            // already the current one.
            QSignalBlocker block(room_list_);
            room_list_->setCurrentRow(i);
        }
        on_room_select();
        return true;
    }
    return false;
}

void RoomBedChooser::on_room_select() {
    QListWidgetItem* item = room_list_->currentItem();
    if (!item) return;
    // Stored before the beds are read, so the room stays chosen if that fails and reload() can try
    // it again.
    room_id_ = item->data(Qt::UserRole).toLongLong();
    room_beds_ = item->data(ROOM_BEDS_ROLE).toLongLong();
    say("Select Room", "Selected room ID: " + std::to_string(*room_id_));
    try {
        const std::size_t shown = draw_beds();
        // The stay being edited starts on its own bed.
        if (options_.current_bed_id) choose_bed(*options_.current_bed_id);
        const std::string count = std::to_string(shown);
        say("Load Beds", count + " beds loaded for room ID: " + std::to_string(*room_id_));
        // With 2 beds drawn in a room of 6, the label reads "Beds: 2/6 (free or booked)", "Beds: 2
        // selectable" or "Beds: 2 available".
        switch (options_.beds_info) {
            case BedsInfo::OfRoom:
                info_beds_->setText(
                    qs("Beds: " + count + "/" + std::to_string(room_beds_) + " (free or booked)"));
                break;
            case BedsInfo::Selectable:
                info_beds_->setText(qs("Beds: " + count + " selectable"));
                break;
            case BedsInfo::Available:
                info_beds_->setText(qs("Beds: " + count + " available"));
                break;
        }
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to load beds: ") + e.what());
        say("Load Beds Error", e.what());
    }
}

void RoomBedChooser::clear_beds() {
    listing_->clear();
}

std::size_t RoomBedChooser::draw_beds() {
    // Clearing comes first because a form's listing adds its buttons to whatever the group holds.
    // It also means that a failed read leaves no beds of an earlier room on screen.
    clear_beds();
    if (!room_id_) return 0;
    return listing_->draw(*room_id_, allocation_date_);
}

bool RoomBedChooser::choose_bed(std::int64_t bed_id) {
    return listing_->choose(bed_id);
}

void RoomBedChooser::set_allocation_date(const std::string& date) {
    // An unchanged date returns early, so setting it again does not lose the chosen bed.
    if (date == allocation_date_) return;
    // Kept even when no room is chosen yet; the next room is then drawn for this date.
    allocation_date_ = date;
    // The blocking rule depends on the date, so the tiles are drawn again and the bed choice is dropped.
    if (!room_id_) return;
    try {
        draw_beds();
    } catch (const std::exception&) {
        // The tiles stay empty; choosing the room again reports the failure.
    }
}

void RoomBedChooser::reload(std::optional<std::int64_t> keep_bed) {
    // Copied first, because on_room_type_select may reset room_id_ before the room can be chosen
    // again.
    const auto room = room_id_;
    if (options_.type_change_clears_choice) {
        on_room_type_select();
        // If the room is no longer listed, this does nothing and no beds are drawn.
        if (room) choose_room(*room);
    } else if (room) {
        try {
            draw_beds();
        } catch (const std::exception&) {
        }
    }
    // Last, because redrawing drops the choice and on_room_select may have picked the current bed;
    // keep_bed takes precedence when it can still be chosen.
    if (keep_bed) choose_bed(*keep_bed);
}

// The combo box keeps its type, so room_type() still answers while prices() returns nothing until
// rooms are listed again.
void RoomBedChooser::clear() {
    clear_beds();
    room_id_.reset();
    {
        QSignalBlocker block(room_list_);
        room_list_->clear();
    }
    shown_type_.reset();
    reset_information();
}

}  // namespace bunkhold::ui
