#include "ui/allocation/stay_form.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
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
#include "ui/widgets/date_field.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/theme.h"
#include "util/date.h"
#include "util/error.h"
#include "util/money.h"
#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::ui {

namespace {

// A label with a field beside it, as one row of a form grid.
void add_row(QGridLayout* grid, int row, QWidget* parent, const QString& text, QWidget* field) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1, Qt::AlignLeft);
}

}  // namespace

StayForm::StayForm(QWidget* parent, const QString& username, const QString& fixed_student_id,
                   RoomBedChooser::Options chooser_options, bool show_deposit)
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

    QWidget* content = left_->parentWidget();
    build_student_section(content, left_);
    build_period_section(content, left_);
    build_financial_section(content, left_, show_deposit);

    chooser_ = new RoomBedChooser(right->parentWidget(), db_, std::move(chooser_options));
    chooser_->log = [this](const std::string& action, const std::string& details) { log(action, details); };
    chooser_->on_room_type_chosen = [this] { update_rent_amount(); };
    chooser_->set_allocation_date(ss(allocation_date_->text()));
    right->addWidget(chooser_);
    right->addStretch(1);
}

StayForm::~StayForm() = default;

QWidget* StayForm::left_content() const {
    return left_->parentWidget();
}

void StayForm::load_lists() {
    left_->addStretch(1);
    load_students();
    load_meal_plans();
    try {
        chooser_->load_room_types(true);
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to load room types: ") + e.what());
    }
    calculate_totals();
}

// ---- building ----

QWidget* StayForm::build_header() {
    PageHeader header = page_header(this, "Room Allocation");
    status_ = header.status;
    return header.widget;
}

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
        auto* value = new QLabel(info);
        value->setObjectName(fields[i].second);
        value->setTextFormat(Qt::PlainText);
        value->setStyleSheet(QString("color: %1;").arg(theme::TEXT));
        grid->addWidget(caption, i / 2, (i % 2) * 2);
        grid->addWidget(value, i / 2, (i % 2) * 2 + 1);
        student_info_[fields[i].second] = value;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    column->addWidget(info);
}

void StayForm::build_period_section(QWidget* parent, QVBoxLayout* column) {
    column->addWidget(section_title(parent, "Allocation Period"));
    auto* grid = new QGridLayout();
    const util::Date today = util::Date::today();
    allocation_date_ = new DateField(parent);
    allocation_date_->setObjectName("allocationDate");
    allocation_date_->set_date(today);
    connect(allocation_date_, &QDateEdit::dateChanged, this, [this] {
        chooser_->set_allocation_date(ss(allocation_date_->text()));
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
        on_meal_change();
        calculate_totals();
    });
    add_row(grid, 0, parent, "Allocation Date:", allocation_date_);
    add_row(grid, 1, parent, "Expected Checkout:", expected_checkout_);
    add_row(grid, 2, parent, "Meal Plan:", meal_box_);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
}

void StayForm::build_financial_section(QWidget* parent, QVBoxLayout* column, bool show_deposit) {
    column->addWidget(section_title(parent, "Financial Details"));
    const QString sym = qs(session::get_currency());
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
    // Without its field the deposit keeps the stored value for the total.
    if (show_deposit)
        add_row(grid, 3, parent, "Security Deposit (" + sym + "):", deposit_);
    else
        deposit_->hide();
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    total_ = new QLabel(parent);
    total_->setObjectName("totalDue");
    total_->setFont(platform::font("Arial", 10, true));
    total_->setStyleSheet(QString("color: %1;").arg(theme::DANGER));
    column->addWidget(total_);
}

// ---- small helpers ----

void StayForm::set_status(const QString& text) {
    status_->setText(text);
}

void StayForm::log(const std::string& action, const std::string& details) const {
    activity::log_action(ss(username_), action, details);
}

void StayForm::show_student_details(const std::optional<allocation::StudentDetails>& d) {
    const std::pair<const char*, std::string> values[] = {
        {"infoName", d ? d->full_name : ""},   {"infoCollege", d ? d->college : ""},
        {"infoRoll", d ? d->roll_number : ""}, {"infoPhone", d ? d->phone : ""},
        {"infoEmail", d ? d->email : ""},      {"infoStatus", d ? d->status : ""}};
    for (const auto& [name, value] : values) student_info_.at(name)->setText(qs(value));
}

util::Cycle StayForm::cycle() const {
    return util::parse_cycle(ss(rent_type_->currentText())).value_or(util::Cycle::Monthly);
}

long StayForm::stay_days() const {
    if (cycle() != util::Cycle::Daily) return 1;
    auto days = util::parse_int(util::trim(ss(stay_days_->text())));
    return long(std::max<long long>(days.value_or(1), 1));
}

std::optional<allocation::MealChoice> StayForm::chosen_meal() const {
    const QVariant id = meal_box_->currentData();
    if (!id.isValid()) return std::nullopt;
    auto it = meals_.find(id.toLongLong());
    if (it == meals_.end()) return std::nullopt;
    return it->second;
}

void StayForm::set_cycle_quietly(util::Cycle c) {
    QSignalBlocker block(rent_type_);
    rent_type_->setCurrentText(util::cycle_text(c));
    stay_days_->setEnabled(c == util::Cycle::Daily);
}

void StayForm::set_dates_quietly(const std::string& from, const std::string& until) {
    {
        QSignalBlocker block_from(allocation_date_);
        QSignalBlocker block_until(expected_checkout_);
        allocation_date_->set_text(qs(from));
        expected_checkout_->set_text(qs(until));
    }
    chooser_->set_allocation_date(ss(allocation_date_->text()));
}

// ---- lists and choices ----

void StayForm::fill_student_box(const std::vector<allocation::StudentChoice>& students) {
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

void StayForm::load_students() {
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

void StayForm::search_students() {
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

void StayForm::on_student_select() {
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

void StayForm::load_meal_plans() {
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

// ---- money ----

void StayForm::update_rent_amount() {
    if (auto rent = rent_for_choices()) rent_->setText(qs(util::real_text(*rent)));
}

void StayForm::on_rent_type_change() {
    const bool daily = cycle() == util::Cycle::Daily;
    stay_days_->setEnabled(daily);
    {
        QSignalBlocker block(stay_days_);
        stay_days_->setText("1");
    }
    if (daily) on_stay_days_change();
    update_rent_amount();
    calculate_totals();
    on_cycle_change();
}

void StayForm::on_stay_days_change() {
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

void StayForm::on_dates_change() {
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

void StayForm::calculate_totals() {
    if (!total_) return;
    auto meal = chosen_meal();
    auto quote = allocation::quote_rent({cycle(), ss(rent_->text()), ss(deposit_->text()),
                                         ss(stay_days_->text()), meal ? meal->price : 0.0, advance()});
    if (!quote) {
        total_->setText("Total Due: Error");
        return;
    }
    last_total_due = quote->due_now;
    total_->setText(qs("Total Due: " + util::money_plain(session::get_currency(), quote->due_now)));
}

}  // namespace bunkhold::ui
