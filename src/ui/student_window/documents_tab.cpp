/*
 * Lists a student's documents and adds new ones through an upload dialog. load() empties the box
 * and refills it from the database; it runs at construction, on refresh and after a successful
 * upload, so the rows come from what was stored and are not patched by hand. _upload() opens a
 * dialog that does not block: its work happens in button handlers that run after the method has
 * returned. Saving checks the file, stores it, writes the student's history and the action log,
 * then closes the dialog and reloads the rows.
 */
#include "ui/student_window/documents_tab.h"

#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

#include "activity/log_store.h"
#include "activity/student_history.h"
#include "students/student_file.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {


DocumentsTab::DocumentsTab(QWidget* parent, StudentDetailWindow* w) : StudentTab(parent, w) {
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* upload =
        ui::button(this, QStringLiteral("➕ Upload Document"), "uploadDocumentButton", ButtonRole::Success);
    upload->setFont(platform::font("Arial", 10, true));
    auto* refresh =
        ui::button(this, QStringLiteral("⟳ Refresh"), "refreshDocumentsButton", ButtonRole::Neutral);
    connect(upload, &QPushButton::clicked, this, [this] { _upload(); });
    // A failed read on a click is handled by guarded_quiet and does not escape into Qt's event
    // loop. The slot is a lambda so that the guard can wrap the call.
    connect(refresh, &QPushButton::clicked, this, [this] { guarded_quiet([this] { load(); }); });
    bar->addWidget(upload);
    bar->addWidget(refresh);
    bar->addStretch(1);
    layout->addLayout(bar);
    // box_ and rows_ have to exist before load() at the end of the constructor, which takes items
    // from rows_ and parents new widgets to box_.
    box_ = new QFrame(this);
    box_->setObjectName("documentsBox");
    box_->setStyleSheet(QString("QFrame#documentsBox { background: %1; border: 1px solid %2; }")
                            .arg(theme::SURFACE, theme::BORDER));
    rows_ = new QVBoxLayout(box_);
    layout->addWidget(box_, 1);
    load();
}

// The old rows go before the new list is read, so a read that throws leaves the box empty rather
// than showing stale entries.
void DocumentsTab::load() {
    // takeAt(0) returns null once the layout is empty, which ends the loop. It hands over
    // ownership of the item, and deleting an item does not delete its widget, hence the two
    // separate releases. Stretches have no widget and need only the second.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QWidget* wgt = item->widget()) {
            // An "Open" button of the old rows may be running this; the rows go later, out of the box now.
            wgt->setParent(nullptr);
            wgt->deleteLater();
        }
        delete item;
    }
    const auto documents = students::load_documents(win->db(), ss(win->student_id()));
    // The early return leaves out the heading as well, so an empty list shows the note alone.
    if (documents.empty()) {
        auto* none = new QLabel("No documents uploaded yet.", box_);
        none->setObjectName("noDocuments");
        none->setFont(platform::font("Arial", 11));
        set_text_role(none, TextRole::EmptyNote);
        rows_->addWidget(none);
        rows_->addStretch(1);
        return;
    }
    // Heading and rows share this fixed width, which is what lines up the "File" column, since
    // each row has a layout of its own. With a digit 7 pixels wide it comes to 210.
    const int type_width = fontMetrics().horizontalAdvance(QLatin1Char('0')) * 30;
    // Puts every line in a widget of its own, so the clearing loop removes a line with all its
    // labels by releasing one widget. A bare nested layout would leave its labels behind. The row
    // layout is returned so that a document line can append its button; the heading ignores it.
    auto add_row = [&](QWidget* row, QLabel* type, QLabel* file) {
        auto* h = new QHBoxLayout(row);
        type->setFixedWidth(type_width);
        h->addWidget(type);
        h->addWidget(file, 1);
        rows_->addWidget(row);
        return h;
    };
    auto* heading = new QWidget(box_);
    heading->setObjectName("documentsHeading");
    heading->setStyleSheet(QString("QWidget#documentsHeading { background: %1; }").arg(theme::ROW_HEADING));
    auto* type_head = new QLabel("Document Type", heading);
    auto* file_head = new QLabel("File", heading);
    type_head->setFont(platform::font("Arial", 10, true));
    file_head->setFont(platform::font("Arial", 10, true));
    add_row(heading, type_head, file_head);
    for (const auto& [type, path] : documents) {
        auto* row = new QWidget(box_);
        auto* type_label = new ElidedLabel(qs(students::document_type_label(type)), row);
        type_label->setObjectName("documentTypeLabel");
        type_label->setFont(platform::font("Arial", 10, true));
        // Shows the last part of the path: "uploads/7/card.pdf" appears as "card.pdf". The button
        // below still gets the full stored path.
        auto* file = new ElidedLabel(path.empty() ? QString() : QFileInfo(qs(path)).fileName(), row);
        file->setObjectName("documentFileLabel");
        file->setFont(platform::font("Arial", 9));
        file->setStyleSheet(QString("color: %1;").arg(theme::FILE_CAPTION));
        auto* h = add_row(row, type_label, file);
        auto* open = ui::button(row, "Open", "openDocumentButton", ButtonRole::Brand);
        const QString stored = qs(path);
        connect(open, &QPushButton::clicked, this, [this, stored] { win->_open_file(stored); });
        h->addWidget(open);
    }
    rows_->addStretch(1);
}

// The dialog lives on the heap and deletes itself on closing, because open() returns at once and
// the handlers need it afterwards. They capture pointers by value for the same reason; capturing
// these locals by reference would leave them dangling.
void DocumentsTab::_upload() {
    auto* dialog = new QDialog(this);
    dialog->setObjectName("uploadDocumentDialog");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle("Upload Document");
    dialog->setModal(true);
    dialog->resize(420, 180);
    dialog->setStyleSheet(QString("QDialog { background: %1; }").arg(theme::BACKGROUND));
    auto* grid = new QGridLayout(dialog);
    auto* type_label = new QLabel("Document Type:", dialog);
    auto* type = new QComboBox(dialog);
    type->setObjectName("documentType");
    for (const char* t : students::UPLOAD_DOCUMENT_TYPES) type->addItem(t);
    // The list is not editable, so this selects an existing entry; if "other" were missing from
    // the upload types, the first one would stay selected.
    type->setCurrentText("other");
    type_label->setBuddy(type);
    auto* file_label = new QLabel("File:", dialog);
    auto* path = new QLineEdit(dialog);
    path->setObjectName("documentPath");
    file_label->setBuddy(path);
    auto* browse = new QPushButton(QStringLiteral("Browse…"), dialog);
    browse->setObjectName("browseButton");
    grid->addWidget(type_label, 0, 0);
    grid->addWidget(type, 0, 1, 1, 2);
    grid->addWidget(file_label, 1, 0);
    grid->addWidget(path, 1, 1);
    grid->addWidget(browse, 1, 2);
    auto* buttons = new QHBoxLayout;
    auto* save = ui::button(dialog, "Save", "saveButton", ButtonRole::Success);
    auto* cancel = ui::button(dialog, "Cancel", "cancelButton", ButtonRole::Danger);
    const int ten = fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10;
    save->setMinimumWidth(ten);
    cancel->setMinimumWidth(ten);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 3);

    connect(browse, &QPushButton::clicked, dialog, [dialog, path] {
        const QString picked = platform::get_open_file_name(dialog, "Choose a document");
        // Cancelling the picker gives an empty string, and a path already typed is then kept.
        if (!picked.isEmpty()) path->setText(picked);
    });
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The dialog is the connection's context object, so the handler is dropped with it. Both
    // failure paths return with the dialog still open, which keeps the user's input for another
    // try.
    connect(save, &QPushButton::clicked, dialog, [this, dialog, type, path] {
        const std::string chosen = ss(type->currentText().trimmed());
        const QString picked = path->text().trimmed();
        // A name the system cannot look up (too long, say) is no valid file either, and must not throw here.
        std::error_code unreadable;
        if (chosen.empty() || picked.isEmpty() || !std::filesystem::exists(ss(picked), unreadable)) {
            platform::show_warning(dialog, "Documents", "Pick a valid file.");
            return;
        }
        try {
            // Comes before both log calls, so a failed upload leaves no record of a document that
            // was not stored.
            students::upload_document(win->db(), ss(win->student_id()), chosen, ss(picked));
        } catch (const std::exception& e) {
            platform::show_error(dialog, "Documents", qs(e.what()));
            return;
        }
        const std::string user = ss(win->username());
        // Two separate records: this one belongs to the student's history, the next to the log of
        // what users did.
        activity::log_student_event(win->db(), ss(win->student_id()), activity::EVENT_DOCUMENT_UPLOADED,
                                    "Document '" + chosen + "' uploaded", user);
        activity::log_action(user, "Upload Document", "Student " + ss(win->student_id()) + " type " + chosen);
        dialog->accept();
        // Reloads after closing and touches only the tab, as the dialog is already on its way to
        // deletion. A failed reload is guarded, so it does not present the finished upload as
        // failed.
        guarded_quiet([this] { load(); });
    });
    dialog->open();
}

}  // namespace bunkhold::ui
