/*
 * Lists the room types with their prices and passes add, edit and delete on to the room type
 * catalogue. Both dialogs come from open_dialog and end in save_room_type or update_room_type,
 * which read the fields into a RoomTypeInput, stop on missing values, write, log, close and
 * reload. Editing starts from the cells of the selected table row, not from a fresh read. Deletion
 * is blocked while rooms of the type exist, which is tested before the user is asked and again by
 * the catalogue when it deletes.
 */
#include "ui/catalogue/room_type_management_page.h"

#include <QLineEdit>

#include "catalogue/room_types.h"
#include "ui/platform/dialogs.h"
#include "ui/widgets/entry_dialog.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/theme.h"
#include "util/real_text.h"
#include "util/refusal.h"

namespace bunkhold::ui {

namespace {

// The order must match the headings given to build(). The edit dialog takes cells 1 to 4 as its
// starting values, and deletion logs cells 2 and 3 as the prices.
QStringList cells(const catalogue::RoomTypeRow& r) {
    return {QString::number(r.room_type_id),      qs(r.room_type),   qs(util::real_text(r.daily_price)),
            qs(util::real_text(r.monthly_price)), qs(r.description), qs(r.created_date)};
}

// The braces fill RoomTypeInput by position, so the order here must stay that of its members.
// Prices are passed on as the text the user typed.
catalogue::RoomTypeInput input_of(const RoomTypeManagementPage::Fields& f) {
    return {ss(f.name->text()), ss(f.daily_price->text()), ss(f.monthly_price->text()),
            ss(f.description->text())};
}

// Returns true when the caller must stop, the warning having been shown already. The description
// may stay empty. Only blanks are caught here; whether a price is a number is not judged.
bool required_missing(QWidget* parent, const catalogue::RoomTypeInput& in) {
    if (!in.name.empty() && !in.daily_price.empty() && !in.monthly_price.empty()) return false;
    platform::show_warning(parent, "Warning", "Room type name, daily price, and monthly price are required!");
    return true;
}

// Shared by the add and edit log entries, so both describe a type in the same form.
std::string details_of(const catalogue::RoomTypeInput& in) {
    return "Name: '" + in.name + "', Daily Price: " + in.daily_price +
           ", Monthly Price: " + in.monthly_price + ", Description: '" + in.description + "'";
}

}  // namespace

RoomTypeManagementPage::RoomTypeManagementPage(QWidget* parent, const QString& username)
    : CataloguePage(parent, username) {
    setObjectName("roomTypeManagementPage");
    build({QStringLiteral("🏢 Room Type Management"),
           TextRole::Title,
           "Search Room Types:",
           {"Room Type Id", "Room Type", "Daily Price", "Monthly Price", "Description", "Created Date"},
           Qt::AlignCenter});
    if (may_change()) {
        add_change_actions(
            "Type", [this] { add_room_type_window(); }, [this] { edit_room_type_window(); },
            [this] { delete_room_type(); });
    }
    run([this] { load_room_types(); });
}

void RoomTypeManagementPage::load_room_types() {
    std::vector<QStringList> rows;
    for (const auto& r : catalogue::list_room_types()) rows.push_back(cells(r));
    show_rows(rows);
    log("View Room Type Tab", "Room Type Management Page Viewed");
}

void RoomTypeManagementPage::search_room_types() {
    const std::string text = search_text();
    // Kept in a variable because the log entry also needs the number of results.
    const auto found = catalogue::search_room_types(text);
    std::vector<QStringList> rows;
    for (const auto& r : found) rows.push_back(cells(r));
    show_rows(rows);
    log("Search Room Types", "Searched for room types with keyword: '" + text + "' | " +
                                 std::to_string(found.size()) + " result(s) found");
}

EntryDialog* RoomTypeManagementPage::open_dialog(const QString& object_name, const QString& title,
                                                 const QStringList& values, Fields& f) {
    // The window title also decides the heading: "Add Room Type" is shown as "Add New Room Type",
    // while another title is used unchanged.
    auto* dialog = new EntryDialog(this, object_name, title,
                                   title == "Add Room Type" ? "Add New Room Type" : title, QSize(420, 320));
    // value(i) gives an empty string past the end of the list, so the add dialog can pass {} and
    // start blank. The edit dialog passes name, daily price, monthly price and description, in
    // that order.
    f.name = dialog->add_entry("Room Type Name:", "nameEntry", values.value(0));
    f.daily_price = dialog->add_entry("Daily Price:", "dailyPriceEntry", values.value(1));
    f.monthly_price = dialog->add_entry("Monthly Price:", "monthlyPriceEntry", values.value(2));
    f.description = dialog->add_entry("Description:", "descriptionEntry", values.value(3));
    return dialog;
}

void RoomTypeManagementPage::add_room_type_window() {
    Fields f{};
    auto* dialog = open_dialog("addRoomTypeDialog", "Add Room Type", {}, f);
    // Fields is copied into the handler because f is a local; the widgets it points to belong to
    // the dialog.
    dialog->set_button("Save Type", "saveButton", ButtonRole::Success,
                       [this, f, dialog] { save_room_type(f, dialog); });
    dialog->open_centred();
}

// Exceptions from the catalogue are not caught here. They leave before the log entry and the
// close, so the dialog keeps the user's input.
void RoomTypeManagementPage::save_room_type(const Fields& fields, EntryDialog* dialog) {
    const auto in = input_of(fields);
    if (required_missing(dialog, in)) return;
    catalogue::add_room_type(in);
    log("Add Room Type", "Room type added | " + details_of(in));
    dialog->close();
    load_room_types();
}

void RoomTypeManagementPage::edit_room_type_window() {
    const auto row = selected_row();
    if (!row) {
        platform::show_warning(this, "Warning", "Select a room type to edit");
        return;
    }
    const std::int64_t id = row->at(0).toLongLong();
    Fields f{};
    // These are the cells as cells() wrote them, so the user edits the same price text that the
    // table shows.
    auto* dialog = open_dialog("editRoomTypeDialog", "Edit Room Type",
                               {row->at(1), row->at(2), row->at(3), row->at(4)}, f);
    // The id is fixed when the dialog opens, so a later change of selection does not redirect the
    // update.
    dialog->set_button("Update Type", "updateButton", ButtonRole::Warning,
                       [this, id, f, dialog] { update_room_type(id, f, dialog); });
    dialog->open_centred();
}

void RoomTypeManagementPage::update_room_type(std::int64_t room_type_id, const Fields& fields,
                                              EntryDialog* dialog) {
    // The whole input is read again from the fields, so the update carries all four values,
    // including those the user left alone.
    const auto in = input_of(fields);
    if (required_missing(dialog, in)) return;
    catalogue::update_room_type(room_type_id, in);
    log("Edit Room Type",
        "Room type updated | Type ID: " + std::to_string(room_type_id) + ", " + details_of(in));
    dialog->close();
    load_room_types();
}

void RoomTypeManagementPage::delete_room_type() {
    const auto row = selected_row();
    if (!row) {
        platform::show_warning(this, "Warning", "Select a room type to delete");
        return;
    }
    const std::int64_t id = row->at(0).toLongLong();
    const std::string name = ss(row->at(1));
    const std::string id_text = std::to_string(id);
    // Used for both ways a deletion can be blocked, so the message and the log entry agree.
    // Capturing by reference is enough because it is called only inside this method.
    auto blocked = [&](std::int64_t rooms) {
        platform::show_error(this, "Delete Blocked", qs(catalogue::delete_blocked_text(name, rooms)));
        log("Delete Room Type Blocked", "Deletion blocked | Type ID: " + id_text + ", Name: '" + name +
                                            "', Reason: " + std::to_string(rooms) + " room(s) exist");
    };
    // With 2 rooms of the type, the error appears, the log says "2 room(s) exist", and the
    // question is never asked.
    if (const auto rooms = catalogue::count_rooms_of_type(id); rooms > 0) return blocked(rooms);
    if (!platform::ask_yes_no(this, "Confirm Delete",
                              qs("Are you sure you want to delete room type '" + name + "'?")))
        return;
    // The count above was 0 when the question was put, so a refusal is reported with a fresh count
    // instead of that number.
    try {
        catalogue::delete_room_type(id, name);
    } catch (const Refusal&) {
        return blocked(catalogue::count_rooms_of_type(id));  // a room was added meanwhile
    }
    log("Delete Room Type", "Room type deleted | Type ID: " + id_text + ", Name: '" + name +
                                "', Daily Price: " + ss(row->at(2)) + ", Monthly Price: " + ss(row->at(3)));
    load_room_types();
}

}  // namespace bunkhold::ui
