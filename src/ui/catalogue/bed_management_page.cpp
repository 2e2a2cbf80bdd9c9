/*
 * Lists beds with their status and lets permitted users change the status of one bed at a time.
 * Loading and searching both turn bed rows into text cells, and editing starts from those cells,
 * not from a fresh read. The shown values are copied when the dialog opens and travel with it to
 * update_status, which hands the shown status to set_bed_status as the expected one. A bed changed
 * in the meantime is thus reported and not overwritten, and the list is reloaded either way.
 */
#include "ui/catalogue/bed_management_page.h"

#include <QComboBox>
#include <QLabel>

#include "catalogue/beds.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/entry_dialog.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

namespace {

// Keeps the order of BED_STATUS_OPTIONS, since update_status uses the combo's index to pick from
// that array.
QStringList status_options() {
    QStringList out;
    for (util::BedStatus s : catalogue::BED_STATUS_OPTIONS) out << util::bed_status_text(s);
    return out;
}

// The cell order matches the headings given to build, and edit_status_window reads the cells back
// by position: id, room, bed, status.
std::vector<QStringList> cells(const std::vector<catalogue::BedRow>& beds) {
    std::vector<QStringList> rows;
    rows.reserve(beds.size());
    for (const auto& b : beds)
        rows.push_back(
            {QString::number(b.bed_id), qs(b.room_number), QString::number(b.bed_number), qs(b.status)});
    return rows;
}

}  // namespace

const QStringList BedManagementPage::STATUS_OPTIONS = status_options();

BedManagementPage::BedManagementPage(QWidget* parent, const QString& username)
    : CataloguePage(parent, username) {
    setObjectName("bedManagementPage");
    build({QStringLiteral("🛏 Bed Management"),
           std::nullopt,
           "Search Beds:",
           {"Bed Id", "Room Number", "Bed Number", "Status"},
           Qt::AlignCenter});
    // Other users get the list and the search but no edit button.
    if (may_change()) {
        add_action(
            QStringLiteral("✏ Edit Bed Status"), "editStatusButton", ButtonRole::Warning,
            [this] { edit_status_window(); }, 20);
    }
    // Comes last because load_beds fills the table that build has set up.
    run([this] { load_beds(); });
}

// The log entry follows the query, so a load that throws is not recorded as a view.
void BedManagementPage::load_beds() {
    show_rows(cells(catalogue::list_beds()));
    log("View Beds Tab", "Beds Management Page Viewed");
}

void BedManagementPage::search_beds() {
    const std::string text = search_text();
    show_rows(cells(catalogue::search_beds(text)));
    log("Search Beds", "Searched for Beds with keyword: '" + text + "'");
}

// Opens the status dialog for the selected bed. A bed shown as Occupied is turned away with a
// message and a log entry before any dialog is made.
void BedManagementPage::edit_status_window() {
    const auto row = selected_row();
    if (!row) {
        platform::show_warning(this, "Warning", "Select a bed to edit status");
        return;
    }
    // A copy and not a reference to the row: the button's callback runs after this function has
    // returned, and by then the list may have been reloaded or another row selected.
    const Shown bed{row->at(0).toLongLong(), row->at(1).toStdString(), row->at(2).toStdString(),
                    row->at(3).toStdString()};
    const std::string where =
        "Bed ID: " + std::to_string(bed.bed_id) + ", Room: " + bed.room_number + ", Bed: " + bed.bed_number;
    if (util::parse_bed_status(bed.status) == util::BedStatus::Occupied) {
        platform::show_info(this, "Info", "Occupied beds cannot be changed manually!");
        log("Edit Bed Status Blocked", "Attempt to edit occupied bed blocked | " + where);
        return;
    }
    auto* dialog = new EntryDialog(this, "editBedStatusDialog", "Edit Bed Status",
                                   qs("Edit Status: Bed " + bed.bed_number + " in Room " + bed.room_number),
                                   QSize(400, 250));
    dialog->heading()->setFont(platform::font("Arial", 14, true));
    auto* choice = new QComboBox(dialog);
    choice->setObjectName("statusChoice");
    choice->setEditable(false);
    choice->addItems(STATUS_OPTIONS);
    // The current status shows first, also when it is not one of the choices ("Booked"); it is not
    // offered again once another status is picked.
    choice->setPlaceholderText(qs(bed.status));
    // indexOf gives -1 for a status that is not offered, which leaves the combo without a current
    // entry and lets the placeholder show. update_status reads that as no choice made.
    choice->setCurrentIndex(int(STATUS_OPTIONS.indexOf(qs(bed.status))));
    choice->setFixedWidth(platform::char_width(choice, 25));
    dialog->add_field("Select New Status:", choice)->setFont(platform::font("Arial", 12));
    dialog->set_button("Update Status", "updateButton", ButtonRole::Warning,
                       [this, bed, choice, dialog] { update_status(bed, choice, dialog); });
    dialog->open_centred();
}

// Applies the dialog's choice. An unchanged status or a "No" leaves the dialog open for another
// try; a saved change and a bed that has changed meanwhile both close it and reload the list.
void BedManagementPage::update_status(const Shown& bed, QComboBox* choice, EntryDialog* dialog) {
    // A negative index means the placeholder is still showing. For a "Booked" bed left untouched,
    // chosen becomes "Booked", equals bed.status and ends as "Status unchanged".
    const std::string chosen = choice->currentIndex() < 0 ? bed.status : choice->currentText().toStdString();
    const std::string where =
        "Bed ID: " + std::to_string(bed.bed_id) + ", Room: " + bed.room_number + ", Bed: " + bed.bed_number;
    if (chosen == bed.status) {
        platform::show_info(dialog, "Info", "Status unchanged");
        log("Edit Bed Status", "No change applied | " + where + ", Status remains '" + bed.status + "'");
        return;
    }
    // A status other than the shown one was picked, so the combo has a current entry. It is taken before
    // the question, so the status written is the one the question names.
    const util::BedStatus picked = catalogue::BED_STATUS_OPTIONS.at(std::size_t(choice->currentIndex()));
    if (!platform::ask_yes_no(dialog, "Confirm Status Change",
                              qs("Change status of Bed " + bed.bed_number + " in Room " + bed.room_number +
                                 " from '" + bed.status + "' to '" + chosen + "'?")))
        return;
    // Passes the shown status along with the new one; false means the bed no longer has it and
    // nothing was written.
    if (!catalogue::set_bed_status(bed.bed_id, bed.status, picked)) {
        platform::show_warning(dialog, "Bed Changed",
                               qs("Bed " + bed.bed_number + " in Room " + bed.room_number +
                                  " no longer has the status '" + bed.status +
                                  "': it was changed or removed since the list was loaded. Nothing was "
                                  "changed; the list has been reloaded."));
        dialog->close();
        load_beds();
        return;
    }
    log("Edit Bed Status",
        "Bed status updated | " + where + ", From '" + bed.status + "' to '" + chosen + "'");
    // Closed before the reload, so that a reload that throws does not leave a dialog open for a
    // change already saved.
    dialog->close();
    load_beds();
}

}  // namespace bunkhold::ui
