#include "ui/allocation/allocation_page.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <iostream>

#include "activity/log_store.h"
#include "activity/student_history.h"
#include "allocation/placement.h"
#include "session/currency.h"
#include "store/db.h"
#include "ui/allocation/additional_charges_selector.h"
#include "ui/allocation/rent_voucher_dialog.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/bed_picker.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/guard.h"
#include "util/clock.h"
#include "util/cycle.h"
#include "util/date.h"
#include "util/money.h"
#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::ui {

namespace {

constexpr int ROOM_BEDS_ROLE = Qt::UserRole + 1;

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
std::string ss(const QString& s) {
    return s.toStdString();
}
QString symbol() {
    return qs(session::get_currency());
}

QLabel* section_title(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setFont(platform::font("Arial", 11, true));
    label->setStyleSheet("color: #34495E;");
    return label;
}

QPushButton* button(QWidget* parent, const QString& text, const QString& name, const char* bg,
                    const char* fg) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QString("QPushButton { background: %1; color: %2; border: none; padding: 6px 16px; }"
                             "QPushButton:pressed { background: #1B4F72; }")
                         .arg(bg, fg));
    return b;
}

// A label with a field beside it, as one row of a form grid.
void add_row(QGridLayout* grid, int row, QWidget* parent, const QString& label, QWidget* field) {
    grid->addWidget(new QLabel(label, parent), row, 0);
    grid->addWidget(field, row, 1, Qt::AlignLeft);
}

}  // namespace

AllocationPage::AllocationPage(QWidget* parent, const QString& username, const QString& fixed_student_id,
                               std::optional<std::int64_t> preselected_bed_id,
                               std::function<void(std::int64_t)> on_allocated_callback)
    : QWidget(parent),
      on_allocated(std::move(on_allocated_callback)),
      username_(username),
      fixed_student_id_(fixed_student_id.trimmed()),
      preselected_bed_id_(preselected_bed_id),
      db_(store::connect_direct()) {
    build_page();
    if (preselected_bed_id_) QTimer::singleShot(200, this, &AllocationPage::_preselect_bed_flow);
    log("Page Opened", "Allocation Page loaded");
}

AllocationPage::AllocationPage(QWidget* parent, const QString& username, const QString& fixed_student_id,
                               const allocation::AllocationSummary& edit_allocation,
                               std::function<void(std::int64_t)> on_saved_callback)
    : QWidget(parent),
      on_saved(std::move(on_saved_callback)),
      username_(username),
      fixed_student_id_(fixed_student_id.trimmed()),
      edit_(edit_allocation),
      db_(store::connect_direct()) {
    build_page();
    try {
        _apply_edit_defaults();
    } catch (const std::exception& e) {
        log("Edit Allocation Prefill Error", e.what());
    }
    log("Page Opened", "Allocation Page loaded");
}

void AllocationPage::build_page() {
    setObjectName("allocationPage");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(12);
    outer->addWidget(build_header());

    auto* columns = new QHBoxLayout();
    columns->setSpacing(12);
    QVBoxLayout* left = nullptr;
    QVBoxLayout* right = nullptr;
    QWidget* left_box = build_scroll_column("Allocation Details", left);
    QWidget* right_box = build_scroll_column("Room Selection", right);
    left_box->setObjectName("allocationDetails");
    right_box->setObjectName("roomSelection");
    columns->addWidget(left_box, 1);
    columns->addWidget(right_box, 1);
    outer->addLayout(columns, 1);

    QWidget* left_content = left->parentWidget();
    build_student_section(left_content, left);
    build_period_section(left_content, left);
    build_financial_section(left_content, left);
    if (!edit_) {
        create_charges_section(left_content);
        left->addWidget(charges_);
    }
    build_buttons(left_content, left);
    left->addStretch(1);
    build_room_column(right->parentWidget(), right);
    right->addStretch(1);

    load_students();
    load_meal_plans();
    load_room_types();
    calculate_totals();
}

AllocationPage::~AllocationPage() = default;

// ---- building ----

QWidget* AllocationPage::build_header() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel("Room Allocation", header);
    title->setObjectName("pageTitle");
    title->setFont(platform::font("Arial", 18, true));
    title->setStyleSheet("color: #2C3E50;");
    status_ = new QLabel("Ready", header);
    status_->setObjectName("statusLine");
    status_->setFont(platform::font("Arial", 10));
    status_->setStyleSheet("color: #27AE60;");
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(status_);
    return header;
}

QWidget* AllocationPage::build_scroll_column(const QString& title, QVBoxLayout*& content) {
    auto* box = new QGroupBox(title, this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* scroll = new QScrollArea(box);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget(scroll);
    content = new QVBoxLayout(inner);
    content->setContentsMargins(8, 8, 8, 8);
    content->setSpacing(8);
    scroll->setWidget(inner);
    layout->addWidget(scroll);
    return box;
}

void AllocationPage::build_student_section(QWidget* parent, QVBoxLayout* column) {
    column->addWidget(section_title(parent, "Select Student"));
    auto* search_row = new QHBoxLayout();
    search_row->addWidget(new QLabel("Search:", parent));
    search_ = new QLineEdit(parent);
    search_->setObjectName("studentSearch");
    search_->setFixedWidth(platform::char_width(search_, 25));
    connect(search_, &QLineEdit::textEdited, this, [this] { search_students(); });
    search_row->addWidget(search_);
    auto* refresh = new QPushButton("Refresh", parent);
    refresh->setObjectName("refreshStudents");
    connect(refresh, &QPushButton::clicked, this, [this] { load_students(); });
    search_row->addWidget(refresh);
    search_row->addStretch(1);
    column->addLayout(search_row);

    auto* student_row = new QHBoxLayout();
    student_row->addWidget(new QLabel("Student:", parent));
    student_box_ = new QComboBox(parent);
    student_box_->setObjectName("studentBox");
    student_box_->setMinimumWidth(platform::char_width(student_box_, 40));
    connect(student_box_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) on_student_select();
    });
    student_row->addWidget(student_box_);
    student_row->addStretch(1);
    column->addLayout(student_row);

    auto* info = new QGroupBox("Student Information", parent);
    auto* grid = new QGridLayout(info);
    const std::pair<QString, QString> fields[] = {{"Name:", "infoName"},       {"Phone:", "infoPhone"},
                                                  {"College:", "infoCollege"}, {"Email:", "infoEmail"},
                                                  {"Roll No:", "infoRoll"},    {"Status:", "infoStatus"}};
    for (int i = 0; i < 6; ++i) {
        auto* caption = new QLabel(fields[i].first, info);
        caption->setFont(platform::font("Arial", 9, true));
        auto* value = new QLabel(info);
        value->setObjectName(fields[i].second);
        value->setTextFormat(Qt::PlainText);
        value->setStyleSheet("color: #2C3E50;");
        grid->addWidget(caption, i / 2, (i % 2) * 2);
        grid->addWidget(value, i / 2, (i % 2) * 2 + 1);
        student_info_[fields[i].second] = value;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    column->addWidget(info);
}

void AllocationPage::build_period_section(QWidget* parent, QVBoxLayout* column) {
    column->addWidget(section_title(parent, "Allocation Period"));
    auto* grid = new QGridLayout();
    const util::Date today = util::Date::today();
    allocation_date_ = new DateField(parent);
    allocation_date_->setObjectName("allocationDate");
    allocation_date_->set_date(today);
    connect(allocation_date_, &QDateEdit::dateChanged, this, [this] {
        on_allocation_date_change();
        on_dates_change();
    });
    expected_checkout_ = new DateField(parent);
    expected_checkout_->setObjectName("expectedCheckout");
    expected_checkout_->set_date(today.add_days(365));
    connect(expected_checkout_, &QDateEdit::dateChanged, this, [this] { on_dates_change(); });
    meal_box_ = new QComboBox(parent);
    meal_box_->setObjectName("mealPlan");
    meal_box_->setMinimumWidth(platform::char_width(meal_box_, 25));
    connect(meal_box_, &QComboBox::currentIndexChanged, this, [this] {
        if (edit_) set_edit_rent_from_choices();
        calculate_totals();
    });
    add_row(grid, 0, parent, "Allocation Date:", allocation_date_);
    add_row(grid, 1, parent, "Expected Checkout:", expected_checkout_);
    add_row(grid, 2, parent, "Meal Plan:", meal_box_);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
}

void AllocationPage::build_financial_section(QWidget* parent, QVBoxLayout* column) {
    column->addWidget(section_title(parent, "Financial Details"));
    const QString sym = symbol();
    auto* grid = new QGridLayout();
    rent_type_ = new QComboBox(parent);
    rent_type_->setObjectName("rentType");
    rent_type_->addItems({util::cycle_text(util::Cycle::Monthly), util::cycle_text(util::Cycle::Daily)});
    connect(rent_type_, &QComboBox::currentIndexChanged, this, [this] { on_rent_type_change(); });
    stay_days_ = new QLineEdit("1", parent);
    stay_days_->setObjectName("stayDays");
    stay_days_->setEnabled(false);
    connect(stay_days_, &QLineEdit::textChanged, this, [this] { on_stay_days_change(); });
    rent_ = new QLineEdit("0.0", parent);
    rent_->setObjectName("rentAmount");
    connect(rent_, &QLineEdit::textChanged, this, [this] { calculate_totals(); });
    deposit_ = new QLineEdit("0.0", parent);
    deposit_->setObjectName("securityDeposit");
    connect(deposit_, &QLineEdit::textChanged, this, [this] { calculate_totals(); });
    add_row(grid, 0, parent, "Rent Type:", rent_type_);
    add_row(grid, 1, parent, "Stay Days:", stay_days_);
    add_row(grid, 2, parent, "Rent Amount (" + sym + "):", rent_);
    // Edit mode keeps the stored deposit: the field holds it for the total and is not shown.
    if (edit_)
        deposit_->hide();
    else
        add_row(grid, 3, parent, "Security Deposit (" + sym + "):", deposit_);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    total_ = new QLabel(parent);
    total_->setObjectName("totalDue");
    total_->setFont(platform::font("Arial", 10, true));
    total_->setStyleSheet("color: #E74C3C;");
    column->addWidget(total_);
}

void AllocationPage::create_charges_section(QWidget* parent) {
    charges_ = new AdditionalChargesSelector(parent, db_);
}

void AllocationPage::build_buttons(QWidget* parent, QVBoxLayout* column) {
    auto* row = new QHBoxLayout();
    if (edit_) {
        save_changes_button_ = button(parent, "Save Changes", "saveChangesButton", "#2E86C1", "white");
        connect(save_changes_button_, &QPushButton::clicked, this,
                [this] { guarded(this, "Edit Allocation", [this] { _save_edit_changes(); }); });
        reset_button_ = button(parent, "Reset", "resetButton", "#7F8C8D", "white");
        connect(reset_button_, &QPushButton::clicked, this,
                [this] { guarded(this, "Edit Allocation", [this] { _apply_edit_defaults(); }); });
        row->addWidget(save_changes_button_);
        row->addWidget(reset_button_);
        row->addStretch(1);
        column->addLayout(row);
        return;
    }
    allocate_button_ = button(parent, "Allocate Room", "allocateButton", "#2E86C1", "white");
    connect(allocate_button_, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { allocate_room(); }); });
    clear_button_ = button(parent, "Clear Form", "clearButton", "#7F8C8D", "white");
    connect(clear_button_, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { clear_form(); }); });
    row->addWidget(allocate_button_);
    row->addWidget(clear_button_);
    row->addStretch(1);
    column->addLayout(row);
}

void AllocationPage::build_room_column(QWidget* parent, QVBoxLayout* column) {
    auto* type_row = new QHBoxLayout();
    type_row->addWidget(new QLabel("Room Type:", parent));
    room_type_box_ = new QComboBox(parent);
    room_type_box_->setObjectName("roomType");
    room_type_box_->setMinimumWidth(platform::char_width(room_type_box_, 25));
    connect(room_type_box_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) on_room_type_select();
    });
    type_row->addWidget(room_type_box_);
    type_row->addStretch(1);
    column->addLayout(type_row);

    column->addWidget(new QLabel("Available Rooms:", parent));
    room_list_ = new QListWidget(parent);
    room_list_->setObjectName("roomList");
    room_list_->setFont(platform::font("Arial", 10));
    room_list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    room_list_->setFixedHeight(room_list_->fontMetrics().height() * 8 + 12);
    connect(room_list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) guarded(this, "Error", [this] { on_room_select(); });
    });
    column->addWidget(room_list_);

    column->addWidget(new QLabel("Available Beds:", parent));
    bed_picker_ = new BedPicker(parent);
    column->addWidget(bed_picker_);

    auto* info = new QGroupBox("Room Information", parent);
    auto* info_layout = new QVBoxLayout(info);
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
    info_description_->setMaximumWidth(300);
    column->addWidget(info);
    reset_room_information();
}

// ---- small helpers ----

void AllocationPage::set_status(const QString& text) {
    status_->setText(text);
}

void AllocationPage::log(const std::string& action, const std::string& details) const {
    activity::log_action(ss(username_), action, details);
}

void AllocationPage::show_student_details(const std::optional<allocation::StudentDetails>& d) {
    const std::pair<const char*, std::string> values[] = {
        {"infoName", d ? d->full_name : ""},   {"infoCollege", d ? d->college : ""},
        {"infoRoll", d ? d->roll_number : ""}, {"infoPhone", d ? d->phone : ""},
        {"infoEmail", d ? d->email : ""},      {"infoStatus", d ? d->status : ""}};
    for (const auto& [name, value] : values) student_info_.at(name)->setText(qs(value));
}

void AllocationPage::reset_room_information() {
    info_type_->setText("Type: -");
    info_beds_->setText("Beds: -");
    info_daily_->setText("Daily Price: -");
    info_monthly_->setText("Monthly Price: -");
    info_description_->setText("Description: -");
}

std::optional<std::int64_t> AllocationPage::chosen_student_id() const {
    return chosen_student_;
}

std::optional<std::int64_t> AllocationPage::bed_choice() const {
    return bed_picker_->bed_var();
}

QString AllocationPage::rent_type() const {
    return rent_type_->currentText();
}

util::Cycle AllocationPage::cycle() const {
    return util::parse_cycle(ss(rent_type())).value_or(util::Cycle::Monthly);
}

long AllocationPage::stay_days() const {
    if (cycle() != util::Cycle::Daily) return 1;
    auto days = util::parse_int(util::trim(ss(stay_days_->text())));
    return long(std::max<long long>(days.value_or(1), 1));
}

std::optional<allocation::RoomTypeChoice> AllocationPage::chosen_room_type() const {
    const QVariant id = room_type_box_->currentData();
    if (!id.isValid()) return std::nullopt;
    for (const auto& t : room_types_)
        if (t.room_type_id == id.toLongLong()) return t;
    return std::nullopt;
}

std::optional<allocation::MealChoice> AllocationPage::chosen_meal() const {
    const QVariant id = meal_box_->currentData();
    if (!id.isValid()) return std::nullopt;
    auto it = meals_.find(id.toLongLong());
    if (it == meals_.end()) return std::nullopt;
    return it->second;
}

// ---- lists and choices ----

void AllocationPage::fill_student_box(const std::vector<allocation::StudentChoice>& students) {
    {
        QSignalBlocker block(student_box_);
        student_box_->clear();
        student_box_->setPlaceholderText(QString());
        for (const auto& s : students)
            student_box_->addItem(qs(allocation::student_entry(s)), qlonglong(s.student_id));
        student_box_->setCurrentIndex(students.empty() ? -1 : 0);
    }
    if (students.empty()) {
        chosen_student_.reset();
        show_student_details(std::nullopt);
    } else {
        on_student_select();
    }
}

void AllocationPage::load_students() {
    try {
        std::vector<allocation::StudentChoice> students;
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

void AllocationPage::search_students() {
    const std::string term = util::to_lower(ss(search_->text()));
    if (term.empty()) {
        load_students();
        return;
    }
    if (!fixed_student_id_.isEmpty()) return;
    try {
        auto found = allocation::search_inactive_students(db_, term);
        if (!found.empty()) {
            fill_student_box(found);
            log("Search Students", "Found " + std::to_string(found.size()) + " students for '" + term + "'");
        } else {
            // The list empties but the entry shown stays, and with it the chosen student.
            QSignalBlocker block(student_box_);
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

void AllocationPage::on_student_select() {
    const QVariant data = student_box_->currentData();
    if (!data.isValid()) return;
    const std::int64_t id = data.toLongLong();
    try {
        auto details = allocation::load_student_details(db_, id);
        if (!details) throw Error("the student no longer exists");
        show_student_details(details);
        chosen_student_ = id;
        log("Select Student", "Selected student ID: " + std::to_string(id));
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to load student details: ") + e.what());
        log("Select Student Error", e.what());
    }
}

void AllocationPage::load_meal_plans() {
    try {
        auto meals = allocation::load_meal_choices(db_);
        const std::string sym = session::get_currency();
        QSignalBlocker block(meal_box_);
        meal_box_->clear();
        meals_.clear();
        for (const auto& m : meals) {
            meal_box_->addItem(qs(allocation::meal_entry(m, sym)), qlonglong(m.meal_id));
            meals_[m.meal_id] = m;
        }
        meal_box_->setCurrentIndex(meals.empty() ? -1 : 0);
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to load meal plans: ") + e.what());
    }
    calculate_totals();
}

void AllocationPage::load_room_types() {
    try {
        room_types_ = allocation::load_room_type_choices(db_);
        const std::string sym = session::get_currency();
        {
            QSignalBlocker block(room_type_box_);
            room_type_box_->clear();
            for (const auto& t : room_types_)
                room_type_box_->addItem(qs(allocation::room_type_entry(t, sym)), qlonglong(t.room_type_id));
            room_type_box_->setCurrentIndex(room_types_.empty() ? -1 : 0);
        }
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to load room types: ") + e.what());
        return;
    }
    if (!room_types_.empty()) on_room_type_select();
}

void AllocationPage::on_room_type_select() {
    auto type = chosen_room_type();
    if (!type) return;
    log("Select Room Type", "Selected room type ID: " + std::to_string(type->room_type_id));
    try {
        auto rooms = allocation::load_open_rooms(
            db_, type->room_type_id, edit_ ? std::optional<std::int64_t>(edit_->room_id) : std::nullopt);
        {
            QSignalBlocker block(room_list_);
            room_list_->clear();
            for (const auto& r : rooms) {
                auto* item = new QListWidgetItem(qs(allocation::room_entry(r)), room_list_);
                item->setData(Qt::UserRole, qlonglong(r.room_id));
                item->setData(ROOM_BEDS_ROLE, qlonglong(r.number_of_beds));
            }
        }
        const std::string sym = session::get_currency();
        info_type_->setText(qs("Type: " + type->name));
        info_daily_->setText(qs("Daily Price: " + util::money_plain(sym, type->daily_price)));
        info_monthly_->setText(qs("Monthly Price: " + util::money_plain(sym, type->monthly_price)));
        info_description_->setText(qs("Description: " + type->description));
        prices_ = {type->daily_price, type->monthly_price};
        prices_known_ = true;
        update_rent_amount();
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to load rooms: ") + e.what());
        log("Select Room Type Error", e.what());
    }
    // The rooms listed have changed, so no room or bed of the earlier list stays chosen.
    bed_picker_->clear();
    beds_shown_.clear();
    chosen_room_id_.reset();
    info_beds_->setText("Beds: -");
}

void AllocationPage::on_room_select() {
    QListWidgetItem* item = room_list_->currentItem();
    if (!item) return;
    chosen_room_id_ = item->data(Qt::UserRole).toLongLong();
    chosen_room_beds_ = item->data(ROOM_BEDS_ROLE).toLongLong();
    log("Select Room", "Selected room ID: " + std::to_string(*chosen_room_id_));
    load_available_beds();
}

void AllocationPage::draw_beds() {
    beds_shown_.clear();
    bed_picker_->clear();
    if (!chosen_room_id_) return;
    const std::optional<std::int64_t> own_bed =
        edit_ ? std::optional<std::int64_t>(edit_->bed_id) : std::nullopt;
    beds_shown_ = allocation::load_open_beds(db_, *chosen_room_id_, own_bed);
    bed_picker_->render_bed_buttons(
        db_, beds_shown_,
        allocation::TileOptions{std::nullopt, own_bed ? std::optional<std::int64_t>(*own_bed) : std::nullopt,
                                ss(allocation_date_->text())});
}

void AllocationPage::load_available_beds() {
    if (!chosen_room_id_) return;
    try {
        draw_beds();
        // The allocation being edited starts on its own bed.
        if (edit_ && *chosen_room_id_ == edit_->room_id) bed_picker_->select_bed(edit_->bed_id);
        const std::string count = std::to_string(beds_shown_.size());
        log("Load Beds", count + " beds loaded for room ID: " + std::to_string(*chosen_room_id_));
        info_beds_->setText(
            qs("Beds: " + count + "/" + std::to_string(chosen_room_beds_) + " (free or booked)"));
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to load beds: ") + e.what());
        log("Load Beds Error", e.what());
    }
}

void AllocationPage::on_allocation_date_change() {
    // The blocking rule depends on the date, so the tiles are drawn again and the bed choice is dropped.
    if (!chosen_room_id_) return;
    guarded_quiet([this] { draw_beds(); }, [](const QString&) {});
}

void AllocationPage::update_rent_amount() {
    if (!prices_known_) return;
    if (edit_) {
        set_edit_rent_from_choices();
        return;
    }
    rent_->setText(qs(util::real_text(allocation::room_rent(cycle(), prices_, stay_days()))));
}

void AllocationPage::on_rent_type_change() {
    const bool daily = cycle() == util::Cycle::Daily;
    stay_days_->setEnabled(daily);
    {
        QSignalBlocker block(stay_days_);
        stay_days_->setText("1");
    }
    if (daily) on_stay_days_change();
    update_rent_amount();
    calculate_totals();
    _apply_mandatory_autoselect();
}

void AllocationPage::on_stay_days_change() {
    if (cycle() != util::Cycle::Daily) return;
    auto days = util::parse_int(util::trim(ss(stay_days_->text())));
    if (!days || *days < 1) return;
    if (auto until = allocation::checkout_after(ss(allocation_date_->text()), long(*days))) {
        QSignalBlocker block(expected_checkout_);
        expected_checkout_->set_text(qs(*until));
    }
    update_rent_amount();
    calculate_totals();
}

void AllocationPage::on_dates_change() {
    // On the Daily cycle the stay days are the days between the two dates, so the period written and the
    // days billed never drift apart.
    if (cycle() != util::Cycle::Daily) return;
    auto days = allocation::stay_days_between(ss(allocation_date_->text()), ss(expected_checkout_->text()));
    if (!days) return;
    {
        QSignalBlocker block(stay_days_);
        stay_days_->setText(QString::number(*days));
    }
    update_rent_amount();
    calculate_totals();
}

void AllocationPage::calculate_totals() {
    if (!total_) return;
    auto meal = chosen_meal();
    auto quote =
        allocation::quote_rent({cycle(), ss(rent_->text()), ss(deposit_->text()), ss(stay_days_->text()),
                                meal ? meal->price : 0.0, edit_ ? edit_->advance_paid : 0.0});
    if (!quote) {
        total_->setText("Total Due: Error");
        return;
    }
    last_total_due = quote->due_now;
    total_->setText(qs("Total Due: " + util::money_plain(session::get_currency(), quote->due_now)));
}

// ---- extra charges ----

void AllocationPage::_apply_mandatory_autoselect() {
    if (charges_) charges_->apply_mandatory_autoselect(rent_type());
}

// ---- saving ----

void AllocationPage::allocate_room() {
    auto refuse = [this](const QString& text, const std::string& detail) {
        platform::show_error(this, "Error", text);
        log("Allocate Failed", detail);
    };
    const auto bed_id = bed_choice();
    if (!chosen_student_) return refuse("Please select a student", "No student selected");
    if (!chosen_room_id_) return refuse("Please select a room", "No room selected");
    if (!bed_id) return refuse("Please select a bed", "No bed selected");
    auto meal = chosen_meal();
    if (meal_box_->currentIndex() < 0) return refuse("Please select a meal plan", "No meal plan selected");
    if (!meal) {
        platform::show_error(this, "Error", allocation::INVALID_MEAL_TEXT);
        return;
    }

    allocation::PlacementRequest in;
    in.student_id = *chosen_student_;
    in.room_id = *chosen_room_id_;
    in.bed_id = *bed_id;
    for (const auto& b : beds_shown_)
        if (b.bed_id == *bed_id) in.bed_status_seen = b.status;
    in.meal_id = meal->meal_id;
    in.allocation_date = ss(allocation_date_->text());
    in.expected_checkout = ss(expected_checkout_->text());
    in.cycle = cycle();
    in.rent = ss(rent_->text());
    in.deposit = ss(deposit_->text());
    in.stay_days = ss(stay_days_->text());
    if (charges_) in.charges = charges_->picks();
    in.username = ss(username_);

    allocation::PlacementResult done;
    try {
        done = allocation::place_student(db_, in);
    } catch (const allocation::SaveRefused& e) {
        using Kind = allocation::SaveRefused::Kind;
        if (e.kind() == Kind::CheckoutBeforeAllocation) {
            platform::show_warning(this, "Warning", e.what());
        } else if (e.kind() == Kind::InvalidMeal) {
            platform::show_error(this, "Error", e.what());
        } else {
            platform::show_error(this, "Error", e.what());
            log("Allocate Room Error", e.what());
            reload_rooms_keeping_choice();
        }
        return;
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Allocation failed: ") + e.what());
        log("Allocate Room Error", e.what());
        return;
    }

    platform::show_info(this, "Success", "Room allocated successfully!");
    set_status("Allocation completed");
    const std::string id = std::to_string(done.allocation_id);
    log("Allocate Room", "Student " + std::to_string(in.student_id) + " allocated to room ID: " +
                             std::to_string(in.room_id) + ", bed ID: " + std::to_string(in.bed_id));
    if (const auto& fee = done.first_fee) {
        const std::string amount = session::get_currency() + " " + util::real_text(fee->amount);
        if (fee->monthly)
            log("Monthly Fee Created",
                fee->month + " " + std::to_string(fee->year) + ", Allocation " + id + ", " + amount);
        else
            log("Daily Fee Created", "Allocation " + id + ", " + amount);
    } else {
        log("Allocate Room Error", done.fee_error);
    }
    const std::string context = charges_ ? ss(charges_->context()) : std::string("Allocation");
    if (!done.charges_error.empty()) log("Charge Assign Failed (" + context + ")", done.charges_error);
    if (!done.bills_error.empty()) log("Auto Charge Bill Failed (" + context + ")", done.bills_error);
    if (done.charges_assigned > 0)
        platform::show_info(
            this, "Charges Assigned",
            QString("%1 additional charge(s) assigned to student.").arg(done.charges_assigned));

    clear_form();
    load_students();
    on_room_type_select();

    if (on_allocated) guarded_quiet([&] { on_allocated(done.allocation_id); }, [](const QString&) {});
}

void AllocationPage::reload_rooms_keeping_choice() {
    const auto room = chosen_room_id_;
    on_room_type_select();
    if (!room) return;
    for (int i = 0; i < room_list_->count(); ++i) {
        if (room_list_->item(i)->data(Qt::UserRole).toLongLong() != *room) continue;
        {
            QSignalBlocker block(room_list_);
            room_list_->setCurrentRow(i);
        }
        on_room_select();
        return;
    }
}

void AllocationPage::clear_form() {
    {
        QSignalBlocker block(student_box_);
        student_box_->clear();
        student_box_->setPlaceholderText(QString());
    }
    chosen_student_.reset();
    search_->clear();
    {
        QSignalBlocker block(meal_box_);
        meal_box_->setCurrentIndex(-1);
    }
    bed_picker_->clear();
    beds_shown_.clear();
    chosen_room_id_.reset();
    {
        QSignalBlocker block(room_list_);
        room_list_->clear();
    }
    rent_->setText("0.0");
    deposit_->setText("0.0");
    const util::Date today = util::Date::today();
    {
        QSignalBlocker block_from(allocation_date_);
        QSignalBlocker block_until(expected_checkout_);
        allocation_date_->set_date(today);
        // A daily stay keeps its days from the new allocation date.
        expected_checkout_->set_date(today.add_days(cycle() == util::Cycle::Daily ? stay_days() : 365));
    }
    show_student_details(std::nullopt);
    reset_room_information();
    calculate_totals();
    set_status("Form cleared");
    log("Clear Form", "Allocation form cleared");
}

void AllocationPage::_preselect_bed_flow() {
    try {
        auto bed = allocation::locate_bed(db_, *preselected_bed_id_);
        if (!bed) return;
        const int type_index = room_type_box_->findData(qlonglong(bed->room_type_id));
        if (type_index < 0) return;
        {
            QSignalBlocker block(room_type_box_);
            room_type_box_->setCurrentIndex(type_index);
        }
        on_room_type_select();
        for (int i = 0; i < room_list_->count(); ++i) {
            if (room_list_->item(i)->data(Qt::UserRole).toLongLong() != bed->room_id) continue;
            {
                QSignalBlocker block(room_list_);
                room_list_->setCurrentRow(i);
            }
            on_room_select();
            break;
        }
        bed_picker_->select_bed(bed->bed_id);
        student_box_->setFocus();
        QTimer::singleShot(200, student_box_, [box = student_box_] {
            if (box->isVisible() && box->isEnabled()) box->showPopup();
        });
    } catch (const std::exception& e) {
        std::cout << "Preselect error: " << e.what() << std::endl;
    }
}

// ---- edit mode ----

std::optional<double> AllocationPage::edit_rent_for_choices() const {
    if (!prices_known_) return std::nullopt;
    auto meal = chosen_meal();
    return allocation::stored_rent(cycle(), prices_, stay_days(), meal ? meal->price : 0.0);
}

void AllocationPage::set_edit_rent_from_choices() {
    // A stored rent holds the meal plan's price, so a new choice of room type or meal plan gives the rent
    // a new allocation of these choices would store.
    if (auto rent = edit_rent_for_choices()) rent_->setText(qs(util::real_text(*rent)));
}

void AllocationPage::select_room_in_list(std::int64_t room_id) {
    for (int i = 0; i < room_list_->count(); ++i) {
        if (room_list_->item(i)->data(Qt::UserRole).toLongLong() != room_id) continue;
        {
            QSignalBlocker block(room_list_);
            room_list_->setCurrentRow(i);
        }
        on_room_select();
        return;
    }
}

void AllocationPage::_apply_edit_defaults() {
    if (!edit_) return;
    const allocation::AllocationSummary& r = *edit_;
    auto step = [](const std::function<void()>& body) { guarded_quiet(body, [](const QString&) {}); };

    step([&] {
        rent_type_->setEnabled(true);
        {
            QSignalBlocker block(rent_type_);
            rent_type_->setCurrentText(util::cycle_text(util::read_cycle(r.payment_cycle)));
        }
        on_rent_type_change();
    });
    // Setting the dates gives a daily stay back its own day count.
    step([&] { allocation_date_->set_text(qs(r.allocation_date.substr(0, 10))); });
    step([&] { expected_checkout_->set_text(qs(r.expected_checkout_date.substr(0, 10))); });
    step([&] {
        const int i = meal_box_->findData(qlonglong(r.meal_id));
        if (i >= 0) meal_box_->setCurrentIndex(i);
    });
    step([&] {
        auto where = allocation::locate_bed(db_, r.bed_id);
        const std::int64_t type_id = where ? where->room_type_id : 0;
        const int i = room_type_box_->findData(qlonglong(type_id));
        if (i < 0) return;
        {
            QSignalBlocker block(room_type_box_);
            room_type_box_->setCurrentIndex(i);
        }
        on_room_type_select();
        select_room_in_list(r.room_id);
    });
    step([&] {
        rent_->setText(qs(util::real_text(r.rent_amount)));
        deposit_->setText(qs(util::real_text(r.security_deposit)));
    });
    step([&] { calculate_totals(); });
    // The payment cycle of a stay is fixed; the choice only shows it.
    rent_type_->setEnabled(false);
}

void AllocationPage::_save_edit_changes() {
    if (!edit_) return;
    const QString title = "Edit Allocation";
    const auto bed_id = bed_choice();
    if (!bed_id) return platform::show_error(this, title, "Please select a bed.");
    if (meal_box_->currentIndex() < 0) return platform::show_error(this, title, "Please select a meal plan.");
    if (!chosen_room_id_) return platform::show_error(this, title, "Please select a room.");

    const allocation::AllocationSummary record = *edit_;
    auto fail = [this, &title](const std::string& error) {
        platform::show_error(this, title, qs("Failed to save changes: " + error));
        log("Edit Allocation Error", error);
    };

    allocation::EditChanges changes;
    std::string meal_entry;
    try {
        auto meal = chosen_meal();
        if (!meal) return platform::show_error(this, title, "Invalid meal plan.");
        meal_entry = ss(meal_box_->currentText());
        const std::string rent_text = util::trim(ss(rent_->text()));
        changes.room_id = *chosen_room_id_;
        changes.bed_id = *bed_id;
        changes.meal_id = meal->meal_id;
        changes.rent = rent_text.empty() ? 0.0 : allocation::read_amount(rent_text, "Rent Amount");
        changes.expected_checkout = ss(expected_checkout_->text());
        changes.allocation_date = ss(allocation_date_->text());
    } catch (const std::exception& e) {
        return fail(e.what());
    }

    const std::string sym = session::get_currency();
    const double diff = allocation::rent_difference(record.rent_amount, changes.rent);
    std::string question = "Save these allocation changes?\n\nRoom/Bed \u2192 Room " +
                           std::to_string(changes.room_id) + " / Bed " + std::to_string(changes.bed_id) +
                           "\nMeal     \u2192 " + meal_entry + "\nRent     \u2192 " + sym + " " +
                           util::plain(changes.rent) + "\n";
    if (allocation::rent_changed(diff))
        question += "Rent change: " + sym + " " + allocation::signed_cents(diff) + "\n";
    question += "Expected Checkout \u2192 " + changes.expected_checkout;
    if (!platform::ask_yes_no(this, "Confirm", qs(question))) return;

    allocation::EditResult result;
    try {
        result = allocation::_save_edit_changes(db_, record, changes);
    } catch (const std::exception& e) {
        return fail(e.what());
    }

    activity::log_student_event(result.student_id, activity::EVENT_ALLOCATION_EDITED,
                                allocation::edit_history_text(changes), ss(username_));
    log("Edit Allocation",
        allocation::edit_log_details(record, result, meal_entry, changes.expected_checkout));
    platform::show_info(this, "Saved", "Allocation updated successfully.");

    const std::int64_t id = record.allocation_id;
    auto finish = [this, id] {
        if (on_saved) guarded_quiet([&] { on_saved(id); }, [](const QString&) {});
    };
    // Only a rise of at least one cent offers a voucher; a lower rent is saved as it is.
    if (diff > 0.009) {
        try {
            _prompt_rent_diff_voucher(record, result.old_rent, result.new_rent, diff, finish);
            return;
        } catch (const std::exception& e) {
            log("Voucher Prompt Error", e.what());
        }
    }
    finish();
}

void AllocationPage::_prompt_rent_diff_voucher(const allocation::AllocationSummary& alloc, double old_rent,
                                               double new_rent, double diff, std::function<void()> done) {
    auto* dialog = new RentAdjustmentVoucherDialog(this, alloc, old_rent, new_rent, diff, username_);
    connect(dialog, &QDialog::finished, this, [done = std::move(done)] {
        if (done) done();
    });
    dialog->move(mapToGlobal(QPoint(80, 80)));
    dialog->open();
}

}  // namespace bunkhold::ui
