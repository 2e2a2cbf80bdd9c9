#pragma once

#include <QString>
#include <QWidget>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "allocation/allocation_form.h"
#include "allocation/rent_quote.h"
#include "store/db.h"

class QComboBox;
class QLabel;
class QListWidget;

namespace bunkhold::ui {

// The room-and-bed column of the forms that place a student on a bed: "Room Type:", the rooms of that type,
// the beds of the chosen room, and the type's "Room Information". It reads through the form's connection and
// writes nothing. By default it lists what the allocation forms offer: the rooms with a free or booked bed
// and the bed tiles of the chosen room (with the reservation blocking rule for the allocation date); a form
// with its own rules of what is offered gives `rooms_of_type` and `beds_of_room`, whose beds the chooser
// draws as tiles or as a radio list.
//
// Object names: "roomType" (or `type_box_name`), "roomList", "bedTile_{id}" (or `bed_name_prefix` + id),
// "roomInfoType", "roomInfoBeds", "roomInfoDaily", "roomInfoMonthly", "roomInfoDescription".
class RoomBedChooser : public QWidget {
    Q_OBJECT
public:
    // How the beds of a form's own listing are drawn: checkable tiles, four a row, or radio buttons.
    enum class BedView { Tiles, RadioList };
    // What "Beds:" in the room information counts.
    enum class BedsInfo {
        OfRoom,      // "Beds: {count}/{beds of the room} (free or booked)"
        Selectable,  // "Beds: {count} selectable"
        Available,   // "Beds: {count} available"
    };
    struct RoomEntry {
        std::int64_t room_id = 0;
        std::string text;
        std::int64_t beds = 0;  // the room's beds, for BedsInfo::OfRoom
    };
    struct BedEntry {
        std::int64_t bed_id = 0;
        QString text;
        bool selectable = true;
        QString style;  // the tile's style sheet
    };

    struct Options {
        QString beds_label = QStringLiteral("Available Beds:");
        QString type_box_name = QStringLiteral("roomType");
        // Room types by name rather than in stored order.
        bool types_by_name = false;
        // A form's own listing: the rooms a type offers and the beds a room offers, drawn as `bed_view`.
        std::function<std::vector<RoomEntry>(std::int64_t room_type_id)> rooms_of_type;
        std::function<std::vector<BedEntry>(std::int64_t room_id)> beds_of_room;
        BedView bed_view = BedView::Tiles;
        QString bed_name_prefix = QStringLiteral("bedTile_");
        // A room listed whatever its beds (the stay's own room), with this text added to its entry.
        std::optional<std::int64_t> own_room_id;
        QString own_room_suffix;
        // The bed of the booking being turned into a stay: selectable and marked as the student's.
        std::optional<std::int64_t> own_booking_bed_id;
        // The bed of the stay being edited: listed whatever its status, drawn as the current bed.
        std::optional<std::int64_t> current_bed_id;
        BedsInfo beds_info = BedsInfo::OfRoom;
        // The type's prices with thousands separators.
        bool grouped_prices = false;
        // "Description: -" for an empty description.
        bool dash_for_empty_description = false;
        int description_width = 300;
        bool show_information = true;
        // A new room type drops the room and bed chosen; otherwise they stay until another room is picked.
        bool type_change_clears_choice = true;
    };

    // `db` is the form's connection; the form owns it and outlives the chooser.
    RoomBedChooser(QWidget* parent, store::Connection& db, Options options);
    ~RoomBedChooser() override;

    // Writes an activity-log entry; when set, the chooser logs its choices and loads through it.
    std::function<void(const std::string& action, const std::string& details)> log;
    // A room type was chosen and its prices are known.
    std::function<void()> on_room_type_chosen;
    // The user chose a bed.
    std::function<void()> on_bed_chosen;

    // Fills the room-type box; the first type is chosen when `choose_first`. Throws database errors.
    void load_room_types(bool choose_first);
    // Each chooses an entry as the user would and runs what follows from it; false when it is not offered.
    bool choose_room_type(std::int64_t room_type_id);
    bool choose_room(std::int64_t room_id);
    bool choose_bed(std::int64_t bed_id);
    // The date the blocking rule is applied for. Changing it draws the room's beds again and drops the bed
    // choice.
    void set_allocation_date(const std::string& date);
    // The chosen type's rooms again, with the same room chosen while it is still listed (after a bed was
    // taken meanwhile); keeps `keep_bed` chosen while it is still free.
    void reload(std::optional<std::int64_t> keep_bed = std::nullopt);
    // Empties the room list and the bed tiles and shows "-" in the room information; the type stays chosen.
    void clear();

    std::optional<allocation::RoomTypeChoice> room_type() const;
    std::optional<allocation::RoomPrices> prices() const;
    std::optional<std::int64_t> room_id() const { return room_id_; }
    std::optional<std::int64_t> bed_id() const;
    // The chosen bed's status when its tile was drawn; empty without a bed.
    std::string bed_status_seen() const;

    // Where the rooms and beds come from and how the beds are drawn: the catalogue's listing with the
    // allocation tiles, or a form's own listing. Private to the chooser.
    class Listing;

private:
    void on_room_type_select();
    void on_room_select();
    void list_rooms(const allocation::RoomTypeChoice& type);
    std::size_t draw_beds();
    void clear_beds();
    void reset_information();
    void set_description(const QString& text);
    void say(const std::string& action, const std::string& details) const;

    store::Connection& db_;
    Options options_;
    std::string allocation_date_;
    std::vector<allocation::RoomTypeChoice> room_types_;
    std::optional<allocation::RoomTypeChoice> shown_type_;  // the type whose rooms are listed
    std::optional<std::int64_t> room_id_;
    std::int64_t room_beds_ = 0;
    std::unique_ptr<Listing> listing_;

    QComboBox* type_box_ = nullptr;
    QListWidget* room_list_ = nullptr;
    QLabel* info_type_ = nullptr;
    QLabel* info_beds_ = nullptr;
    QLabel* info_daily_ = nullptr;
    QLabel* info_monthly_ = nullptr;
    QLabel* info_description_ = nullptr;
};

}  // namespace bunkhold::ui
