/*
 * Lists the rooms in a table and turns the add, edit and delete actions into calls on the room
 * catalogue. open_dialog builds the form and hands its input widgets back in a Fields struct; the
 * dialog's button passes that struct to save_room or update_room, which check the input, write,
 * log, close the dialog and reload the table. A Refusal from a write is shown over the dialog,
 * which stays open, while an Error travels out of the method. Edit and delete take the room's id
 * from the first cell of the selected row.
 */
#include "ui/catalogue/room_page.h"

#include <QComboBox>
#include <QLineEdit>

#include "catalogue/rooms.h"
#include "ui/platform/dialogs.h"
#include "ui/widgets/entry_dialog.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/refusal_box.h"
#include "ui/widgets/theme.h"
#include "util/refusal.h"

namespace bunkhold::ui {

namespace {

// The cell order must match the headings given to build(). delete_room and edit_room_window read
// cells back by position, with the id at 0.
std::vector<QStringList> cells(const std::vector<catalogue::RoomRow>& rooms) {
    std::vector<QStringList> rows;
    rows.reserve(rooms.size());
    for (const auto& r : rooms)
        rows.push_back(
            {QString::number(r.room_id), qs(r.room_number), qs(r.room_type), QString::number(r.beds)});
    return rows;
}

// The type id of a choice entry "{id} - {name}": the whole number before the first " - ".
std::optional<std::int64_t> type_id_of(const QString& entry) {
    // "3 - Double - Sea View" gives "3", because a later " - " belongs to the name. An entry
    // without a leading number, such as "Double", fails the conversion and yields nullopt.
    const auto id = entry.section(" - ", 0, 0).trimmed();
    bool ok = false;
    const std::int64_t v = id.toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(v) : std::nullopt;
}

}  // namespace

RoomPage::RoomPage(QWidget* parent, const QString& username) : CataloguePage(parent, username) {
    setObjectName("roomPage");
    build({QStringLiteral("🏠 Room Management"),
           TextRole::Title,
           "Search Rooms:",
           {"Room Id", "Room Number", "Room Type", "Beds"},
           Qt::AlignCenter});
    // Users without the right to change the catalogue get no change actions, so the page is left
    // with list and search.
    if (may_change()) {
        add_change_actions(
            "Room", [this] { add_room_window(); }, [this] { edit_room_window(); }, [this] { delete_room(); });
    }
    run([this] { load_rooms_tab(); });
}

void RoomPage::load_rooms_tab() {
    show_rows(cells(catalogue::list_rooms()));
    log("View Rooms Tab", "Rooms Management Page Viewed");
}

void RoomPage::search_rooms() {
    // Read once, so the query and the log entry use the same keyword.
    const std::string text = search_text();
    show_rows(cells(catalogue::search_rooms(text)));
    log("Search Rooms", "Searched for rooms with keyword: '" + text + "'");
}

// The widgets go back through f because the caller adds the button afterwards, and its handler has
// to read them later. The room types are queried for each dialog, so a type added since the last
// one is offered too.
EntryDialog* RoomPage::open_dialog(const QString& object_name, const QString& title, const QString& heading,
                                   Fields& f) {
    auto* dialog = new EntryDialog(this, object_name, title, heading, QSize(420, 380));
    QStringList types;
    // A type with id 3 named "Double" becomes "3 - Double", the form that type_id_of takes apart
    // again. Changing the separator here means changing it there.
    for (const auto& t : catalogue::room_type_choices())
        types << QString::number(t.room_type_id) + " - " + qs(t.name);
    f.room_number = dialog->add_entry("Room Number:", "roomNumberEntry");
    f.room_type = dialog->add_choice("Room Type:", "roomTypeChoice", types);
    f.beds = dialog->add_entry("Number of Beds:", "bedsEntry");
    return dialog;
}

void RoomPage::add_room_window() {
    Fields f{};
    auto* dialog = open_dialog("addRoomDialog", "Add Room", "Add New Room", f);
    // f is captured by value because the struct is a local of this method. The copied pointers
    // lead to widgets of the dialog, so they serve as long as the dialog exists.
    dialog->set_button("Save Room", "saveButton", ButtonRole::Success,
                       [this, f, dialog] { save_room(f, dialog); });
    dialog->open_centred();
}

// Blank fields are tested before the bed count, so an empty beds field is reported as missing and
// not as a bad number. Both checks return with the dialog open, and the user can correct the
// input.
void RoomPage::save_room(const Fields& f, EntryDialog* dialog) {
    const std::string number = ss(f.room_number->text());
    const QString type = f.room_type->currentText();
    const std::string beds = ss(f.beds->text());
    if (number.empty() || type.isEmpty() || beds.empty()) {
        platform::show_warning(dialog, "Warning", "All fields are required!");
        return;
    }
    const auto count = catalogue::parse_bed_count(beds);
    if (!count) {
        platform::show_error(dialog, "Error", "Number of beds must be a positive integer");
        return;
    }
    const auto type_id = type_id_of(type);
    // The entries come from open_dialog, so one without an id is nothing the user can correct by
    // typing; it is thrown instead of being shown as a field warning.
    if (!type_id) throw Error("The chosen room type is not valid.");
    // Only a Refusal is handled here. In every failing case the method leaves before the log entry
    // and the close, so the log names no room that was not added.
    try {
        catalogue::add_room(number, *type_id, *count);
    } catch (const Refusal& r) {
        return show_refusal(dialog, r);
    }
    log("Add Room", "Room added | Room Number: '" + number + "', Room Type ID: " + std::to_string(*type_id) +
                        ", Beds: " + std::to_string(*count));
    dialog->close();
    load_rooms_tab();
}

void RoomPage::edit_room_window() {
    const auto row = selected_row();
    if (!row) {
        platform::show_warning(this, "Warning", "Select a room to edit");
        return;
    }
    const std::int64_t id = row->at(0).toLongLong();
    // Read again by id because the table row holds the type's name but not its id, and the stored
    // room may have changed since the table was loaded.
    const auto room = catalogue::find_room(id);
    if (!room) throw Error("This room no longer exists.");
    Fields f{};
    auto* dialog = open_dialog("editRoomDialog", "Edit Room", "Edit Room", f);
    f.room_number->setText(qs(room->room_number));
    // Entries are compared by id, so two types with similar names cannot be confused.
    for (int i = 0; i < f.room_type->count(); ++i)
        if (type_id_of(f.room_type->itemText(i)) == room->room_type_id) f.room_type->setCurrentIndex(i);
    f.beds->setText(QString::number(room->number_of_beds));
    // The id is captured with the fields, so the update goes to the room the dialog was opened
    // for, whatever row is selected by then.
    dialog->set_button("Update Room", "updateButton", ButtonRole::Warning,
                       [this, id, f, dialog] { update_room(id, f, dialog); });
    dialog->open_centred();
}

// Follows the same path as save_room, except that the bed count is judged before the blank fields:
// with both wrong, the user hears about the beds first.
void RoomPage::update_room(std::int64_t room_id, const Fields& f, EntryDialog* dialog) {
    const std::string number = ss(f.room_number->text());
    const QString type = f.room_type->currentText();
    const auto count = catalogue::parse_bed_count(ss(f.beds->text()));
    if (!count) {
        platform::show_error(dialog, "Error", "Number of beds must be a positive integer");
        return;
    }
    if (number.empty() || type.isEmpty()) {
        platform::show_warning(dialog, "Warning", "All fields are required!");
        return;
    }
    const auto type_id = type_id_of(type);
    if (!type_id) throw Error("The chosen room type is not valid.");
    try {
        catalogue::update_room(room_id, number, *type_id, *count);
    } catch (const Refusal& r) {
        return show_refusal(dialog, r);
    }
    log("Edit Room", "Room updated | Room ID: " + std::to_string(room_id) + ", Room Number: '" + number +
                         "', Room Type ID: " + std::to_string(*type_id) +
                         ", Beds: " + std::to_string(*count));
    dialog->close();
    load_rooms_tab();
}

void RoomPage::delete_room() {
    const auto row = selected_row();
    if (!row) {
        platform::show_warning(this, "Warning", "Select a room to delete");
        return;
    }
    const std::int64_t id = row->at(0).toLongLong();
    try {
        // Checked before the question, so nobody is asked to confirm a deletion that is already
        // refused. The deletion sits in the same try, so a refusal that arises while the question
        // is open is shown the same way.
        catalogue::check_room_deletable(id);
        if (!platform::ask_yes_no(this, "Confirm Delete",
                                  "This will permanently delete the room and all its beds.\nAre you sure?"))
            return;
        catalogue::delete_room(id);
    } catch (const Refusal& r) {
        return show_refusal(this, r);
    }
    // The details come from the table row, since the room itself is no longer stored at this
    // point.
    log("Delete Room", "Room deleted | Room ID: " + std::to_string(id) + ", Room Number: '" + ss(row->at(1)) +
                           "', Room Type: '" + ss(row->at(2)) + "', Beds: " + ss(row->at(3)));
    load_rooms_tab();
}

}  // namespace bunkhold::ui
