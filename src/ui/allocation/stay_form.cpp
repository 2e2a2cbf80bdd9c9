/*
 * Builds the form that stay pages derive from: a header, two scrolled columns and a row for the
 * page's buttons. The constructor creates the terms editor and the room chooser and links them by
 * callbacks, so that a chosen room type refreshes the rent and a new start date reaches the
 * chooser. The lists are filled later, when the derived page calls load_lists. Loading students
 * and a search with matches both pass through fill_student_box, which selects the first entry and
 * leads to on_student_select, where chosen_student_ is set.
 */
#include "ui/allocation/stay_form.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "activity/log_store.h"
#include "session/currency.h"
#include "store/db.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/theme.h"
#include "util/date.h"
#include "util/error.h"
#include "util/money.h"
#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::ui {

StayTermsEditor::Options StayForm::terms_options(bool show_deposit) {
    StayTermsEditor::Options o;
    o.show_deposit = show_deposit;
    // Without a quote the line says so instead of leaving an old total on the screen. The currency
    // is read on each call, so a change of it shows in the next total.
    o.totals_text = [](const std::optional<allocation::RentQuote>& quote) {
        if (!quote) return std::string("Total Due: Error");
        return "Total Due: " + util::money_plain(session::get_currency(), quote->due_now);
    };
    return o;
}

// The fixed id is trimmed here, so one made up of spaces counts as none and the form offers the
// inactive students. The connection is opened in the initializer list because the chooser built in
// the body is given it.
StayForm::StayForm(QWidget* parent, const QString& username, const QString& fixed_student_id,
                   RoomBedChooser::Options chooser_options, StayTermsEditor::Options terms)
    : QWidget(parent),
      username_(username),
      fixed_student_id_(fixed_student_id.trimmed()),
      db_(store::connect_direct()) {
    setObjectName("allocationPage");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(12);
    outer->addWidget(build_header());

    // One scrolled part holds both columns; the page's buttons sit below it, always on the screen.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("formScroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With no horizontal bar, content wider than the view could not be scrolled to, so what goes
    // into the columns has to be able to shrink.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget(scroll);
    auto* columns = new QHBoxLayout(inner);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(12);
    QVBoxLayout* right = nullptr;
    QWidget* left_box = build_column(inner, "Allocation Details", left_);
    QWidget* right_box = build_column(inner, "Room Selection", right);
    left_box->setObjectName("allocationDetails");
    right_box->setObjectName("roomSelection");
    columns->addWidget(left_box, 1);
    columns->addWidget(right_box, 1);
    scroll->setWidget(inner);
    outer->addWidget(scroll, 1);
    action_row_ = new QHBoxLayout();
    outer->addLayout(action_row_);

    // The layout was set on its group box, so parentWidget() gives that box, the parent the new
    // sections need.
    QWidget* content = left_->parentWidget();
    build_student_section(content, left_);
    terms_ = new StayTermsEditor(content, std::move(terms));
    left_->addWidget(terms_);

    // The terms editor has to exist before this point, since the chooser takes its first
    // allocation date from it a few lines below. In turn, the prices callback is set only once
    // chooser_ points to something, because it dereferences it.
    chooser_ = new RoomBedChooser(right->parentWidget(), db_, std::move(chooser_options));
    chooser_->log = [this](const std::string& action, const std::string& details) { log(action, details); };
    chooser_->on_room_type_chosen = [this] { terms_->refresh_rent(); };
    chooser_->set_allocation_date(terms_->start());
    terms_->prices = [this] { return chooser_->prices(); };
    terms_->on_start_change = [this] { chooser_->set_allocation_date(terms_->start()); };
    // The call goes through the virtual method when the callback runs, so a change after
    // construction reaches the derived page. During this constructor it would still run the empty
    // base version.
    terms_->on_cycle_change = [this] { on_cycle_change(); };
    right->addWidget(chooser_);
    right->addStretch(1);
}

StayForm::~StayForm() = default;

QWidget* StayForm::left_content() const {
    return left_->parentWidget();
}

// The stretch goes in first and closes the left column; a section added after it would sit below
// the gap. Each list handles its own failure, so one failed read does not keep the others from
// loading. The total is worked out last, when the lists are in place.
void StayForm::load_lists() {
    left_->addStretch(1);
    load_students();
    load_meal_plans();
    try {
        chooser_->load_room_types(true);
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to load room types: ") + e.what());
    }
    terms_->update_totals();
}

// ---- building ----

QWidget* StayForm::build_header() {
    PageHeader header = page_header(this, "Room Allocation");
    status_ = header.status;
    return header.widget;
}

// The box is returned and its layout handed back through content, because the caller needs both:
// the box to place and name, the layout to fill.
QWidget* StayForm::build_column(QWidget* parent, const QString& title, QVBoxLayout*& content) {
    auto* box = new QGroupBox(title, parent);
    content = new QVBoxLayout(box);
    content->setContentsMargins(12, 12, 12, 12);
    content->setSpacing(8);
    return box;
}

void StayForm::build_student_section(QWidget* parent, QVBoxLayout* column) {
    column->addWidget(section_title(parent, "Select Student"));
    auto* search_row = new QHBoxLayout();
    auto* search_label = new QLabel("Search:", parent);
    search_row->addWidget(search_label);
    search_ = new QLineEdit(parent);
    search_->setObjectName("studentSearch");
    search_->setMaximumWidth(platform::char_width(search_, 25));
    search_label->setBuddy(search_);
    // textEdited fires for the user's typing but not for setText, so changing the field from code
    // starts no search.
    connect(search_, &QLineEdit::textEdited, this, [this] { search_students(); });
    search_row->addWidget(search_, 1);
    auto* refresh = new QPushButton("Refresh", parent);
    refresh->setObjectName("refreshStudents");
    connect(refresh, &QPushButton::clicked, this, [this] { load_students(); });
    search_row->addWidget(refresh);
    search_row->addStretch(1);
    column->addLayout(search_row);

    auto* student_row = new QHBoxLayout();
    auto* student_label = new QLabel("Student:", parent);
    student_row->addWidget(student_label);
    student_box_ = new QComboBox(parent);
    student_box_->setObjectName("studentBox");
    student_box_->setMinimumWidth(platform::char_width(student_box_, 30));
    student_label->setBuddy(student_box_);
    // The index turns to -1 when the box is emptied, and then there is no student to load.
    connect(student_box_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) on_student_select();
    });
    student_row->addWidget(student_box_, 1);
    column->addLayout(student_row);

    auto* info = new QGroupBox("Student Information", parent);
    auto* grid = new QGridLayout(info);
    const std::pair<QString, QString> fields[] = {{"Name:", "infoName"},       {"Phone:", "infoPhone"},
                                                  {"College:", "infoCollege"}, {"Email:", "infoEmail"},
                                                  {"Roll No:", "infoRoll"},    {"Status:", "infoStatus"}};
    for (int i = 0; i < 6; ++i) {
        auto* caption = new QLabel(fields[i].first, info);
        caption->setFont(platform::font("Arial", 9, true));
        // Stored values of any length: they elide with their tooltip instead of widening the form.
        auto* value = new ElidedLabel({}, info);
        value->setObjectName(fields[i].second);
        set_text_role(value, TextRole::Title);
        // Two caption and value pairs share a row. For i = 3, "Email:", the row is 3 / 2 = 1, the
        // caption goes in column 2 and the value in column 3.
        grid->addWidget(caption, i / 2, (i % 2) * 2);
        grid->addWidget(value, i / 2, (i % 2) * 2 + 1);
        student_info_[fields[i].second] = value;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    column->addWidget(info);
}

// ---- small helpers ----

void StayForm::set_status(const QString& text) {
    status_->setText(text);
}

void StayForm::log(const std::string& action, const std::string& details) const {
    activity::log_action(ss(username_), action, details);
}

// Without details all six labels are blanked. The names must match those stored by
// build_student_section, since at() throws for an unknown one.
void StayForm::show_student_details(const std::optional<allocation::StudentDetails>& d) {
    const std::pair<const char*, std::string> values[] = {
        {"infoName", d ? d->full_name : ""},   {"infoCollege", d ? d->college : ""},
        {"infoRoll", d ? d->roll_number : ""}, {"infoPhone", d ? d->phone : ""},
        {"infoEmail", d ? d->email : ""},      {"infoStatus", d ? d->status : ""}};
    for (const auto& [name, value] : values) student_info_.at(name)->set_full_text(qs(value));
}

void StayForm::set_dates_quietly(const std::string& from, const std::string& until) {
    terms_->set_dates(from, until);
    // The date is read back from the editor instead of taken from the argument, so the chooser and
    // the editor hold the same day.
    chooser_->set_allocation_date(terms_->start());
}

// ---- lists and choices ----

void StayForm::fill_student_box(const std::vector<allocation::StudentChoice>& students) {
    {
        // Clearing, adding the first entry and setting the index would each emit a change and
        // could load a student every time. The signals are blocked for the whole refill, which is
        // why on_student_select is called by hand once the list is complete.
        QSignalBlocker block(student_box_);
        student_box_->clear();
        // Removes the name that a search without matches may have left showing in the empty box.
        student_box_->setPlaceholderText(QString());
        for (const auto& s : students)
            student_box_->addItem(qs(allocation::student_entry(s)), qlonglong(s.student_id));
        student_box_->setCurrentIndex(students.empty() ? -1 : 0);
    }
    if (students.empty()) {
        // An empty load also drops the earlier choice, unlike a search without matches, which
        // keeps it.
        chosen_student_.reset();
        show_student_details(std::nullopt);
    } else {
        on_student_select();
    }
}

void StayForm::load_students() {
    try {
        std::vector<allocation::StudentChoice> students;
        // A fixed id locks the box, which then holds that one student. An id that is not a number
        // or is not found gives an empty list, not an error.
        if (!fixed_student_id_.isEmpty()) {
            student_box_->setEnabled(false);
            if (auto id = util::parse_int(ss(fixed_student_id_)))
                if (auto s = allocation::load_student_choice(db_, *id)) students.push_back(*s);
        } else {
            students = allocation::load_inactive_students(db_);
        }
        fill_student_box(students);
        log("Load Inactive Students", std::to_string(students.size()) + " Inactive students loaded");
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to load students: ") + e.what());
        log("Load Inactive Students Error", e.what());
    }
}

void StayForm::search_students() {
    const std::string term = util::to_lower(ss(search_->text()));
    if (term.empty()) {
        load_students();
        return;
    }
    // Typing does not replace a fixed student. An emptied search field has already gone to
    // load_students, which keeps to the fixed id as well.
    if (!fixed_student_id_.isEmpty()) return;
    try {
        auto found = allocation::search_inactive_students(db_, term);
        if (!found.empty()) {
            fill_student_box(found);
            log("Search Students", "Found " + std::to_string(found.size()) + " students for '" + term + "'");
        } else {
            // The list empties but the entry shown stays, and with it the chosen student.
            QSignalBlocker block(student_box_);
            // After an earlier search without matches the box is already empty and the name stands
            // in the placeholder. Taking it from there carries it through: if "an" finds Ann, then
            // "anx" and "anxy" find nobody, Ann stays shown after both.
            const QString shown = student_box_->currentIndex() >= 0 ? student_box_->currentText()
                                                                    : student_box_->placeholderText();
            student_box_->clear();
            student_box_->setPlaceholderText(shown);
            show_student_details(std::nullopt);
            log("Search Students", "No students found for '" + term + "'");
        }
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Search failed: ") + e.what());
        log("Search Students Error", e.what());
    }
}

void StayForm::on_student_select() {
    const QVariant data = student_box_->currentData();
    if (!data.isValid()) return;
    const std::int64_t id = data.toLongLong();
    try {
        auto details = allocation::load_student_details(db_, id);
        // The throw goes to the handler below, so a student deleted since the list was loaded is
        // shown and logged like a failed read. chosen_student_ is set only after the details have
        // arrived.
        if (!details) throw Error("the student no longer exists");
        show_student_details(details);
        chosen_student_ = id;
        log("Select Student", "Selected student ID: " + std::to_string(id));
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to load student details: ") + e.what());
        log("Select Student Error", e.what());
    }
}

void StayForm::load_meal_plans() {
    try {
        terms_->set_meals(allocation::load_meal_choices(db_));
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to load meal plans: ") + e.what());
    }
    // Runs after a failed read too, so the total fits whatever plans the editor holds.
    terms_->update_totals();
}

}  // namespace bunkhold::ui
