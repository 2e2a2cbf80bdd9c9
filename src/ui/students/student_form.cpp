/*
 * Builds the scrolling student form, turns its widgets into StudentFields and a list of
 * DocumentInput, and hands both to a virtual write(). The base constructor only stores its
 * arguments, so a subclass constructor must call build() before anything reads or fills a widget.
 * Text fields and document fields are reached through maps by key, and the keys used when reading
 * and prefilling have to match those registered in build(). A save checks the input, writes,
 * records the event, reports to the user and then runs the reload callback, after which the form
 * itself may no longer be touched. The edit page loads its record first, fills the same widgets
 * and remembers the prefilled document paths to tell kept files from new ones.
 */
#include "ui/students/student_form.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <filesystem>

#include "activity/log_store.h"
#include "activity/student_history.h"
#include "students/student_file.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/photos.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/spoken_name.h"
#include "ui/widgets/theme.h"
#include "util/paths.h"
#include "util/text.h"

namespace bunkhold::ui {

namespace {

const char* const UI_FONT = "Segoe UI";
const QSize PHOTO_SIZE(130, 170);
const QSize PREVIEW_BOX(200, 140);
const char* const IMAGE_FILTER = "Image files (*.png *.jpg *.jpeg)";
const char* const DOCUMENT_FILTER = "Images & PDF (*.png *.jpg *.jpeg *.pdf)";

// What a field shows for a stored path: the resolved path when the file exists, else the stored text.
std::pair<QString, bool> shown_path(const std::string& stored) {
    // The error_code overload makes a path that cannot be examined count as not existing instead
    // of throwing. A folder also fails the regular-file test, so its stored text is shown as it
    // is.
    const std::string resolved = students::resolve_user_path(stored);
    std::error_code ec;
    if (std::filesystem::is_regular_file(resolved, ec)) return {qs(resolved), true};
    return {qs(stored), false};
}

// The pickers start in the user's home folder, where photos and scans are, not in the program's folder.
QString home_folder() {
    return qs(util::home_dir().string());
}

}  // namespace

// The widget pointers stay null and the maps stay empty until build() runs.
StudentForm::StudentForm(QWidget* parent, const QString& username,
                         std::function<void()> reload_main_page_callback)
    : QWidget(parent),
      username_(username),
      reload_main_page_callback_(std::move(reload_main_page_callback)) {}

void StudentForm::build(const QString& title, const QString& save_text, const QString& photo_word) {
    setAutoFillBackground(true);
    setStyleSheet(
        (QString("StudentForm, AddStudentPage, EditStudentPage { background: ") + theme::FORM_BG + "; }"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Header bar.
    auto* header = new QFrame(this);
    header->setObjectName("formHeader");
    header->setFixedHeight(65);
    header->setStyleSheet((QString("#formHeader { background: ") + theme::FORM_HEADER + "; }"));
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(15, 0, 15, 0);
    auto* back = new QPushButton("← Back", header);
    back->setObjectName("backButton");
    back->setFont(platform::font(UI_FONT, 11, true));
    style_button(back, ButtonRole::Danger, ButtonShape::Padded);
    connect(back, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { confirm_back(); }); });
    auto* title_label = text_label(title, header);
    title_label->setObjectName("formTitle");
    title_label->setFont(platform::font(UI_FONT, 16, true));
    set_text_role(title_label, TextRole::OnFill);
    hl->addWidget(back);
    hl->addSpacing(15);
    hl->addWidget(title_label);
    hl->addStretch(1);
    // Created without text or colour: _refresh_verify_btn() sets both from is_verified, here at
    // the end of the header and again after each change.
    verify_button_ = new QPushButton(header);
    verify_button_->setObjectName("verifyButton");
    verify_button_->setFont(platform::font(UI_FONT, 11, true));
    connect(verify_button_, &QPushButton::clicked, this, [this] { toggle_verified(); });
    save_button_ = new QPushButton(save_text, header);
    save_button_->setObjectName("saveButton");
    save_button_->setFont(platform::font(UI_FONT, 11, true));
    style_button(save_button_, ButtonRole::Success, ButtonShape::Padded);
    connect(save_button_, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { save_student(); }); });
    hl->addWidget(verify_button_);
    hl->addSpacing(10);
    hl->addWidget(save_button_);
    outer->addWidget(header);
    _refresh_verify_btn();

    // Scrolling column of section cards.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("formScroll");
    // The column follows the width of the viewport and grows only downwards, which suits a form
    // whose horizontal scroll bar is switched off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* column_widget = new QWidget(scroll);
    column_widget->setObjectName("formColumn");
    column_widget->setStyleSheet((QString("#formColumn { background: ") + theme::FORM_BG + "; }"));
    auto* column = new QVBoxLayout(column_widget);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(0);
    scroll->setWidget(column_widget);
    outer->addWidget(scroll, 1);

    // Personal information: the photo box over a two-column grid, each label above its field.
    QWidget* personal = add_section(column, "personal", "👤", "Personal Information", true);
    auto* pl = new QVBoxLayout(personal);
    pl->setContentsMargins(15, 10, 15, 10);
    photo_box_ = new QLabel("📷\nClick to\n" + photo_word, personal);
    photo_box_->setObjectName("photoBox");
    photo_box_->setAlignment(Qt::AlignCenter);
    photo_box_->setFont(platform::font(UI_FONT, 10));
    // The border lies outside the 130 x 170 picture.
    photo_box_->setFixedSize(PHOTO_SIZE + QSize(4, 4));
    // The 2 px border on each side uses up the 4 extra pixels: the label is 134 x 174 outside and
    // leaves 130 x 170 inside for the picture.
    photo_box_->setStyleSheet((QString("QLabel { background: ") + theme::PLACEHOLDER_BG + "; border: 2px solid " +
                               theme::MUTED + "; color: " + theme::MUTED + "; }"));
    photo_box_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter() watches for the mouse release and opens the
    // photo picker.
    photo_box_->installEventFilter(this);
    pl->addWidget(photo_box_, 0, Qt::AlignHCenter);
    pl->addSpacing(10);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    dob_ = new DateField(personal, /*allow_empty=*/true);
    dob_->setObjectName("dob");
    // A blank birth date opens its calendar at the age of a new student, not at this year.
    dob_->set_empty_date(DateField::today().addYears(-18));
    dob_->setFont(platform::font(UI_FONT, 10));
    gender_ = new QComboBox(personal);
    gender_->setObjectName("gender");
    gender_->setFont(platform::font(UI_FONT, 10));
    gender_->addItems({"Male", "Female", "Other"});
    // Filling an empty combo box selects its first item, so this has to follow addItems(). Without
    // it an untouched form would read as "Male" instead of giving an empty gender.
    gender_->setCurrentIndex(-1);
    // Each text_field() call also registers its field in entries. The birth date and the gender
    // are not in that map and are read through dob_ and gender_.
    const std::pair<QString, QWidget*> personal_fields[] = {
        {"Full Name *", text_field(personal, "full_name", 30)},
        {"Father Name *", text_field(personal, "father_name", 30)},
        {"Date of Birth ", dob_},
        {"Age", text_field(personal, "age", 20)},
        {"Gender *", gender_},
        {"National ID / CNIC", text_field(personal, "national_id", 30)},
        {"Phone *", text_field(personal, "phone", 30)},
        {"Email ", text_field(personal, "email", 30)},
    };
    // Fills the grid row by row: i = 5, the national ID, goes to row 5 / 2 = 2 and column 5 % 2 =
    // 1. The bound 8 is the length of the array above and must change with it.
    for (int i = 0; i < 8; ++i)
        grid->addWidget(labelled_field(personal, personal_fields[i].first, personal_fields[i].second), i / 2,
                        i % 2);
    pl->addLayout(grid);

    // Academic information and emergency contact: label and field side by side.
    auto label_rows = [this](QWidget* body, std::initializer_list<std::pair<QString, std::string>> rows) {
        // The grid becomes the layout of the section body. Only column 1, the fields, stretches,
        // so the labels keep their natural width.
        auto* g = new QGridLayout(body);
        g->setContentsMargins(15, 10, 15, 10);
        g->setColumnStretch(1, 1);
        int r = 0;
        for (const auto& [label, key] : rows) {
            auto* l = new QLabel(label, body);
            l->setFont(platform::font(UI_FONT, 10));
            g->addWidget(l, r, 0);
            g->addWidget(text_field(body, key, 40), r, 1);
            ++r;
        }
        tie_labels(g);
    };
    label_rows(
        add_section(column, "academic", "🎓", "Academic Information", false),
        {{"College / Department", "college"}, {"Year / Semester", "year"}, {"Roll Number", "roll_number"}});
    label_rows(add_section(column, "emergency", "🚨", "Emergency Contact", false),
               {{"Contact Name", "emergency_contact_name"},
                {"Relation", "emergency_contact_relation"},
                {"Emergency Number", "emergency_contact_number"}});

    QWidget* student_docs = add_section(column, "student_documents", "📄", "Student Documents", false);
    QWidget* guardian_docs = add_section(column, "guardian_documents", "👨👦", "Guardian Documents", false);
    // Both bodies need their layout before the next loop, because add_document_picker() adds to
    // body->layout() without checking it.
    for (QWidget* body : {student_docs, guardian_docs}) {
        auto* l = new QVBoxLayout(body);
        l->setContentsMargins(15, 10, 15, 10);
    }
    // The order of DOCUMENT_TYPES is the order on screen, and the guardian flag picks the card. A
    // type added to that table gets its picker here and is read back by read_documents() with no
    // further change.
    for (const students::DocumentType& type : students::DOCUMENT_TYPES)
        add_document_picker(type.guardian ? guardian_docs : student_docs, type);

    column->addSpacing(30);
    // The stretch takes the spare height, so the cards stay together at the top when most sections
    // are collapsed.
    column->addStretch(1);
}

// Adds a collapsible card to the column and returns its empty body, which has no layout yet; the
// caller installs one. The key becomes part of the object names that the style sheets select by,
// so it must be unique within the form and usable as a style sheet id.
QWidget* StudentForm::add_section(QVBoxLayout* column, const QString& key, const QString& icon,
                                  const QString& title, bool open) {
    auto* card = new QFrame(column->parentWidget());
    card->setObjectName("section_" + key);
    card->setStyleSheet(QString("#section_%1 { background: %2; border: 1px solid %3; }")
                            .arg(key, theme::SURFACE, theme::DIVIDER));
    auto* cl = new QVBoxLayout(card);
    // The one-pixel margin leaves room for the card's own border, which the header and body would
    // otherwise cover.
    cl->setContentsMargins(1, 1, 1, 1);
    cl->setSpacing(0);
    auto* header = new QPushButton(card);
    header->setObjectName("sectionHeader_" + key);
    header->setFont(platform::font(UI_FONT, 11, true));
    header->setStyleSheet((QString("QPushButton { background: ") + theme::SECONDARY_TEXT + "; color: " +
                           theme::ON_FILL + "; border: none; padding: 8px; text-align: left; }"));
    header->setCursor(Qt::PointingHandCursor);
    auto* body = new QWidget(card);
    body->setObjectName("sectionBody_" + key);
    body->setStyleSheet(QString("#sectionBody_%1 { background: %2; }").arg(key, theme::SURFACE));
    body->setVisible(open);
    // Captures copies, because the click handler below keeps this lambda long after add_section()
    // has returned.
    auto caption = [icon, title](bool is_open) {
        return "  " + icon + "  " + title + "  " + (is_open ? "▾" : "▸");
    };
    header->setText(caption(open));
    connect(header, &QPushButton::clicked, this, [header, body, caption] {
        // isHidden() reports the body's own state. isVisible() would also be false for an open
        // body whose window is not on screen, and the click would then fail to close it.
        const bool now_open = body->isHidden();
        body->setVisible(now_open);
        header->setText(caption(now_open));
    });
    cl->addWidget(header);
    cl->addWidget(body);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(20, 6, 20, 6);
    row->addWidget(card);
    column->addLayout(row);
    return body;
}

QWidget* StudentForm::labelled_field(QWidget* parent, const QString& label, QWidget* field) {
    auto* cell = new QWidget(parent);
    auto* l = new QVBoxLayout(cell);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(3);
    auto* caption = new QLabel(label, cell);
    caption->setFont(platform::font(UI_FONT, 10));
    l->addWidget(caption);
    // The field was created as a child of the section. It moves into the cell, so that label and
    // field are placed and destroyed together.
    field->setParent(cell);
    caption->setBuddy(field);
    l->addWidget(field);
    return cell;
}

// Creates a field and registers it under its key, which is also its object name. A second field
// with the same key would replace the first in entries, and the first would then no longer be read
// or filled.
QLineEdit* StudentForm::text_field(QWidget* parent, const std::string& key, int chars) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(qs(key));
    e->setFont(platform::font(UI_FONT, 10));
    // The character count sets a minimum width only; it does not limit what can be typed.
    e->setMinimumWidth(platform::char_width(e, chars));
    entries[key] = e;
    return e;
}

// Builds one row of label, path, Browse and clear button with a preview below it, and registers
// the path field and the preview under the document key. The body must already have a layout.
void StudentForm::add_document_picker(QWidget* body, const students::DocumentType& type) {
    const std::string key = type.key;
    auto* picker = new QWidget(body);
    auto* v = new QVBoxLayout(picker);
    v->setContentsMargins(0, 4, 0, 4);
    v->setSpacing(3);
    auto* row = new QHBoxLayout();
    auto* label = new QLabel(type.label, picker);
    label->setFont(platform::font(UI_FONT, 10));
    label->setMinimumWidth(platform::char_width(label, 22));
    auto* path = new QLineEdit(picker);
    path->setObjectName(qs("docPath_" + key));
    // The path field is itself the form's record of the chosen document: read_documents() takes
    // its text. Being read-only, it changes only through Browse, the clear button and the prefill
    // of the edit page.
    path->setReadOnly(true);
    path->setFont(platform::font(UI_FONT, 9));
    path->setStyleSheet((QString("QLineEdit { background: ") + theme::READONLY_BG + "; }"));
    auto* browse = new QPushButton("📂 Browse", picker);
    browse->setObjectName(qs("docBrowse_" + key));
    browse->setFont(platform::font(UI_FONT, 9));
    style_button(browse, ButtonRole::Brand, ButtonShape::Padded);
    browse->unsetCursor();  // the pickers' buttons keep the arrow
    auto* clear = new QPushButton("✕", picker);
    clear->setObjectName(qs("docClear_" + key));
    clear->setFont(platform::font(UI_FONT, 9));
    style_button(clear, ButtonRole::Discard, ButtonShape::Padded);
    clear->unsetCursor();
    row->addWidget(label);
    row->addWidget(path, 1);
    row->addWidget(browse);
    row->addWidget(clear);
    v->addLayout(row);
    auto* preview = new QLabel(picker);
    preview->setObjectName(qs("docPreview_" + key));
    preview->setFont(platform::font(UI_FONT, 9));
    preview->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Stays hidden, and so takes no space in the layout, until _show_doc_preview() has something
    // to show.
    preview->hide();
    v->addWidget(preview, 0, Qt::AlignLeft);
    body->layout()->addWidget(picker);
    doc_fields[key] = path;
    doc_previews[key] = preview;
    // The click handlers outlive this call, so they hold their own copies of the key and the
    // caption instead of the references passed in.
    const QString caption = type.label;
    connect(browse, &QPushButton::clicked, this,
            [this, key, caption] { guarded(this, "Error", [&] { pick_document(key, caption); }); });
    connect(clear, &QPushButton::clicked, this, [this, key] { clear_document(key); });
}

bool StudentForm::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release on the photo box is consumed. Other events, and those of other
    // watched objects, go on to the base class.
    if (watched == photo_box_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        guarded(this, "Error", [this] { pick_photo(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void StudentForm::pick_photo() {
    const QString path = platform::get_open_file_name(this, "Select Photo", home_folder(), IMAGE_FILTER);
    // An empty path means that the dialog was cancelled; the current photo then stays.
    if (path.isEmpty()) return;
    set_photo(path);
}

void StudentForm::set_photo(const QString& path) {
    // The path is kept whether or not the picture loads, and it is what read_fields() hands to the
    // save. If loading fails, the box goes on showing what it showed before.
    photo_path_ = path;
    const QPixmap pix = load_stretched_image(path, PHOTO_SIZE);
    if (!pix.isNull()) {
        photo_box_->setText({});
        photo_box_->setPixmap(pix);
    }
}

void StudentForm::pick_document(const std::string& key, const QString& label) {
    const QString path =
        platform::get_open_file_name(this, "Select " + label, home_folder(), DOCUMENT_FILTER);
    if (path.isEmpty()) return;
    // The path is taken before the preview is tried, so a file that cannot be previewed is still
    // part of the save.
    doc_fields[key]->setText(path);
    _show_doc_preview(key, path);
}

// An empty path field makes read_documents() leave this document out of its list.
void StudentForm::clear_document(const std::string& key) {
    doc_fields[key]->clear();
    doc_previews[key]->clear();
    doc_previews[key]->hide();
}

// Shows a note for a PDF, a scaled picture for an image that loads, or a warning for anything
// else. The key must belong to a picker made in build(), since at() throws for an unknown one.
void StudentForm::_show_doc_preview(const std::string& key, const QString& path) {
    QLabel* preview = doc_previews.at(key);
    preview->clear();
    // The ending alone decides, in either case: "Scan.PDF" counts as a PDF and is not opened here.
    if (path.toLower().endsWith(".pdf")) {
        preview->setStyleSheet((QString("QLabel { color: ") + theme::MUTED + "; font-style: italic; }"));
        preview->setText("📄 PDF Document Selected");
    } else if (QPixmap pix = load_fitted_image(path, PREVIEW_BOX); !pix.isNull()) {
        // The label is reused, so the coloured italic style left by an earlier PDF note or warning
        // has to be removed.
        preview->setStyleSheet({});
        preview->setPixmap(pix);
    } else {
        preview->setStyleSheet((QString("QLabel { color: ") + theme::DANGER + "; font-style: italic; }"));
        preview->setText("⚠ Cannot preview this file");
    }
    preview->show();
}

void StudentForm::toggle_verified() {
    // Changes the form's state only; the value reaches the database with the next save. Any
    // nonzero value counts as verified and turns to 0.
    is_verified = is_verified ? 0 : 1;
    _refresh_verify_btn();
}

// Derives text and colour from is_verified, so code that assigns that field must call this
// afterwards or the button will show the old state.
void StudentForm::_refresh_verify_btn() {
    if (is_verified) {
        verify_button_->setText("✓ Verified");
        style_button(verify_button_, ButtonRole::Success, ButtonShape::Padded);
    } else {
        verify_button_->setText("○ Mark as Verified");
        style_button(verify_button_, ButtonRole::Unverified, ButtonShape::Padded);
    }
}

void StudentForm::confirm_back() {
    if (!platform::ask_yes_no(this, "Confirm", "⚠ Unsaved changes will be lost. Go back?")) return;
    // The callback may destroy this form, and the member function object with it, while it is
    // still running. The local copy survives that, and nothing after the call touches a member.
    auto callback = reload_main_page_callback_;
    if (callback) callback();
}

// Copies the widgets into a record without checking or trimming; save_student() does the checking.
// A key that build() did not register makes at() throw.
students::StudentFields StudentForm::read_fields() const {
    students::StudentFields f;
    auto text = [this](const char* key) { return ss(entries.at(key)->text()); };
    f.full_name = text("full_name");
    f.father_name = text("father_name");
    f.photo = ss(photo_path_);
    // A blank birth date leaves the optional dob unset instead of storing an empty text.
    if (!dob_->is_empty()) f.dob = ss(dob_->text());
    f.age = text("age");
    f.gender = ss(gender_->currentText());
    f.national_id = text("national_id");
    f.phone = text("phone");
    f.email = text("email");
    f.college = text("college");
    f.year = text("year");
    f.roll_number = text("roll_number");
    f.emergency_contact_name = text("emergency_contact_name");
    f.emergency_contact_relation = text("emergency_contact_relation");
    f.emergency_contact_number = text("emergency_contact_number");
    f.verified = is_verified;
    return f;
}

std::vector<students::DocumentInput> StudentForm::read_documents() const {
    std::vector<students::DocumentInput> docs;
    for (const students::DocumentType& type : students::DOCUMENT_TYPES) {
        const QString path = doc_fields.at(type.key)->text();
        // Empty fields are skipped, so the list holds only documents that have a path. The last
        // value is the unchanged flag: the base form has no stored paths to compare with, and
        // EditStudentPage sets the flag in its override.
        if (!path.isEmpty()) docs.push_back({type.key, ss(path), false});
    }
    return docs;
}

// Until the write has succeeded, each early return leaves the form open with its input intact, so
// the user can correct it and save again.
void StudentForm::save_student() {
    const students::StudentFields fields = read_fields();
    const std::vector<std::string> missing = students::missing_required_fields(fields);
    if (!missing.empty()) {
        QString text = "⚠ Please fill the following fields:\n";
        for (const std::string& m : missing) text += "\n• " + qs(m);
        platform::show_warning(this, "Missing Information", text);
        return;
    }
    if (!dates_are_valid(this)) return;
    students::SaveResult result;
    // The result is declared outside because the lambda fills it by reference. When guarded()
    // returns false the save ends here: nothing is recorded, no success is reported and the form
    // is not closed.
    if (!guarded(this, "Error", [&] { result = write(fields, read_documents()); })) return;
    record(result);
    platform::show_info(this, "Success", success_text());
    if (!result.skipped.empty()) {
        QString text = "These stored documents were not found and were left unchanged:\n";
        for (const auto& s : result.skipped) {
            // Starts with the raw key, which remains the label if no document type matches it.
            QString label = qs(s.key);
            for (const auto& t : students::DOCUMENT_TYPES)
                if (s.key == t.key) label = t.label;
            text += "\n• " + label + ": " + qs(s.path);
        }
        platform::show_warning(this, "Warning", text);
    }

    // The callback removes this form: from here on only locals are used.
    const long long student_id = result.student_id;
    // A local copy, for the same reason as in confirm_back(): the member dies with the form.
    const auto callback = reload_main_page_callback_;
    // A form that is its own window cannot own a message box after it is gone, so the parent is
    // then null. Otherwise the surrounding window is used, and QPointer turns null if that window
    // is destroyed during the callback.
    const QPointer<QWidget> box_parent(window() == this ? nullptr : window());
    if (!guarded(box_parent, "Error", [&] {
            if (callback) callback();
        }))
        return;
    // Runs only if the callback succeeded, and needs nothing but the copied id. The student is
    // already saved, so an error here does not undo the save.
    guarded(box_parent, "Error", [&] { students::normalize_student_photo(student_id); });
}

// ---------------------------------------------------------------------------------------------------

AddStudentPage::AddStudentPage(QWidget* parent, const QString& username,
                               std::function<void()> reload_main_page_callback)
    : StudentForm(parent, username, std::move(reload_main_page_callback)) {
    setObjectName("addStudentPage");
    build("📋 Add New Student", "💾 Save Student", "add photo");
    // Joins the parent's layout when there is one; without a layout the opener has to place the
    // page.
    if (parent && parent->layout()) parent->layout()->addWidget(this);
}

students::SaveResult AddStudentPage::write(const students::StudentFields& fields,
                                           const std::vector<students::DocumentInput>& documents) {
    return students::add_student(fields, documents);
}

// Writes two entries, one to the student's own history and one to the general action log. The id,
// name and CNIC come from the save result, because a new student has no id before write() returns.
void AddStudentPage::record(const students::SaveResult& r) {
    activity::log_student_event(r.student_id, activity::EVENT_STUDENT_ADDED,
                                "Student '" + r.name + "' added. CNIC: " + r.cnic, ss(username_));
    activity::log_action(
        ss(username_), "Add Student",
        "Added student ID: " + std::to_string(r.student_id) + ", Name: " + r.name + ", CNIC: " + r.cnic);
}

QString AddStudentPage::success_text() const {
    return "✅ Student added successfully!";
}

// ---------------------------------------------------------------------------------------------------

EditStudentPage::EditStudentPage(QWidget* parent, const QString& username, const QString& student_id,
                                 std::function<void()> reload_main_page_callback)
    : StudentForm(parent, username, std::move(reload_main_page_callback)), student_id_(student_id) {
    setObjectName("editStudentPage");
    // The order matters: the first load sets id_, which the document load uses, and both results
    // must be in place before _populate_fields(), which in turn needs the widgets from build().
    student_data_ = _load_student_data();
    document_data_ = _load_student_documents();
    build("✏ Edit Student  —  ID #" + student_id_, "💾 Save Changes", "change photo");
    if (parent && parent->layout()) parent->layout()->addWidget(this);
    _populate_fields();
    if (!student_data_) {
        // Nothing was loaded: saving would overwrite the student with an empty form.
        save_button_->setEnabled(false);
        save_button_->hide();
    }
}

std::optional<students::StudentFields> EditStudentPage::_load_student_data() {
    // Surrounding spaces are dropped, so " 42 " gives 42. Text that yields no id skips the
    // database and ends in the same "not found" message as an unknown student.
    const auto id = util::parse_int(util::trim(ss(student_id_)));
    std::optional<students::StudentFields> data;
    try {
        if (id) data = students::load_student(*id);
    } catch (const std::exception& e) {
        platform::show_error(this, "DB Error", e.what());
        return std::nullopt;
    }
    if (!data) {
        platform::show_error(this, "Error", "Student with ID " + student_id_ + " not found.");
        return std::nullopt;
    }
    // Set only after a successful load, so id_ stays 0 whenever student_data_ is empty.
    id_ = *id;
    return data;
}

std::map<std::string, std::string> EditStudentPage::_load_student_documents() {
    if (!student_data_) return {};
    try {
        return students::load_student_documents(id_);
    } catch (const std::exception&) {
        // A failed read gives an empty map without a message, and the page still opens with its
        // other fields filled.
        return {};
    }
}

// Copies the loaded record into the widgets and does nothing when no student was loaded. It must
// run after build(), as it looks fields up by key with at().
void EditStudentPage::_populate_fields() {
    if (!student_data_) return;
    const students::StudentFields& d = *student_data_;
    is_verified = d.verified;
    _refresh_verify_btn();
    // Pairs each key with a pointer into student_data_, which outlives the loop, so the strings
    // are not copied.
    const std::pair<const char*, const std::string*> texts[] = {
        {"full_name", &d.full_name},
        {"father_name", &d.father_name},
        {"age", &d.age},
        {"national_id", &d.national_id},
        {"phone", &d.phone},
        {"email", &d.email},
        {"college", &d.college},
        {"year", &d.year},
        {"roll_number", &d.roll_number},
        {"emergency_contact_name", &d.emergency_contact_name},
        {"emergency_contact_relation", &d.emergency_contact_relation},
        {"emergency_contact_number", &d.emergency_contact_number},
    };
    for (const auto& [key, value] : texts) entries.at(key)->setText(qs(*value));
    if (d.dob) dob_->set_text(qs(*d.dob));
    if (!d.gender.empty()) {
        const QString g = qs(d.gender);
        if (gender_->findText(g) < 0) gender_->addItem(g);  // keep a word the list does not offer
        // On a combo box that cannot be edited, setCurrentText() selects an existing item only, so
        // an unlisted gender must have been added first.
        gender_->setCurrentText(g);
    }
    if (!d.photo.empty()) _load_photo_preview(qs(d.photo));
    for (const students::DocumentType& type : students::DOCUMENT_TYPES) {
        auto it = document_data_.find(type.key);
        if (it == document_data_.end() || it->second.empty()) continue;
        const auto [shown, exists] = shown_path(it->second);
        doc_fields.at(type.key)->setText(shown);
        // Remembers the text as shown, not as stored, because read_documents() later compares it
        // with the text of the field. A stored relative path may be shown as a full one, and
        // comparing with the stored form would make an untouched document look changed.
        prefilled_docs_[type.key] = shown;
        // A stored file is previewed only from inside the program's folder, as every screen reads it.
        if (exists && students::locate_stored_file(it->second).inside) _show_doc_preview(type.key, shown);
    }
}

void EditStudentPage::_load_photo_preview(const QString& path) {
    const auto [shown, exists] = shown_path(ss(path));
    // Set even when no preview follows, so that saving an untouched form passes on the student's
    // photo path instead of an empty one.
    photo_path_ = shown;
    if (exists && students::resolve_photo_for_reading(ss(path))) set_photo(shown);
}

std::vector<students::DocumentInput> EditStudentPage::read_documents() const {
    std::vector<students::DocumentInput> docs = StudentForm::read_documents();
    for (auto& d : docs) {
        auto it = prefilled_docs_.find(d.key);
        // True only if the field still holds the text it was filled with. Prefilled with
        // "/docs/a.png" and left alone it is unchanged; after browsing to "/docs/b.png", or for a
        // document that had no prefill, it is false. A cleared document is not in the list at all.
        d.unchanged = it != prefilled_docs_.end() && ss(it->second) == d.path;
    }
    return docs;
}

students::SaveResult EditStudentPage::write(const students::StudentFields& fields,
                                            const std::vector<students::DocumentInput>& documents) {
    // Uses the id that was loaded, not the text in student_id_, so the update goes to the record
    // the fields were filled from.
    return students::update_student(id_, fields, documents);
}

void EditStudentPage::record(const students::SaveResult& r) {
    activity::log_student_event(r.student_id, activity::EVENT_STUDENT_EDITED,
                                "Student information updated by " + ss(username_), ss(username_));
    activity::log_action(
        ss(username_), "Edit Student",
        "Updated student ID: " + std::to_string(r.student_id) + ", Name: " + r.name + ", CNIC: " + r.cnic);
}

QString EditStudentPage::success_text() const {
    return "✅ Student updated successfully!";
}

}  // namespace bunkhold::ui
