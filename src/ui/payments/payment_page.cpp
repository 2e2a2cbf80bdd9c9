/*
 * Builds the payment screen and carries a payment from picking a student to opening the receipt.
 * Choosing a student loads the allocation, which fixes the cycle, and that decides the fee table's
 * columns and rows. Selecting fees produces a quote that fills the totals and a new invoice
 * number, and recording the payment sends those values to the database and reloads both lists. The
 * ids, the cycle, the pending rows and the running totals are shared by these steps, so a student
 * has to load before fees or payments can. Signals are silenced wherever the page changes its own
 * widgets, because the handlers would otherwise run on half-updated state.
 */
#include "ui/payments/payment_page.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <set>

#include "activity/log_store.h"
#include "documents/receipt.h"
#include "payments/receipt_files.h"
#include "session/currency.h"
#include "session/state.h"
#include "store/columns.h"
#include "store/db.h"
#include "ui/payments/payment_receipts_panel.h"
#include "ui/payments/payment_tables.h"
#include "ui/platform/desktop.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/amount_cell.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/catalogue_page.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/table_columns.h"
#include "ui/widgets/theme.h"
#include "util/cycle.h"
#include "util/error.h"
#include "util/money.h"
#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::ui {

namespace {

// Asked for at each use and not kept in a member, so amounts and headers take whatever currency
// the session reports when they are next built.
std::string symbol() {
    return session::get_currency();
}

// The box and tick are plain text in the pending table's first column, not Qt check states.
// mark_selection rewrites them from the row selection, which is the real record of what is chosen.
const char* const NO_VALUE = "-";
const char* const BOX = "□";
const char* const TICK = "✓";

// The thirteen detail values, by label, with the object names of their value labels.
const std::pair<const char*, const char*> DETAIL_FIELDS[] = {
    {"Full Name:", "fullNameValue"},
    {"College:", "collegeValue"},
    {"Roll Number:", "rollNumberValue"},
    {"Phone:", "phoneValue"},
    {"Email:", "emailValue"},
    {"Room:", "roomValue"},
    {"Bed:", "bedValue"},
    {"Allocation Date:", "allocationDateValue"},
    {"Expected Checkout:", "expectedCheckoutValue"},
    {"Rent Amount:", "rentAmountValue"},
    {"Meal Price", "mealPriceValue"},
    {"Advance Paid:", "advancePaidValue"},
    {"Security Deposit:", "securityDepositValue"},
};

// The pending table's designed column shares, by cycle (see TableColumns::set_minimum_shares).
const std::vector<double> MONTHLY_WEIGHTS = {0.08, 0.14, 0.15, 0.10, 0.15, 0.18, 0.16};
// Seven entries in the header order that configure_pending_table sets. Only columns 2 and 3 differ
// between the cycles: two dates take 0.18 each where month and year take 0.15 and 0.10.
const std::vector<double> DAILY_WEIGHTS = {0.08, 0.14, 0.18, 0.18, 0.15, 0.18, 0.16};

// Qt makes the first item added to an empty box the current one, so a box given items starts on
// the first of them. An empty list leaves nothing current until items are added later, as happens
// with the bill months.
QComboBox* read_only_choice(QWidget* parent, const QString& name, const std::vector<std::string>& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    for (const auto& i : items) c->addItem(qs(i));
    return c;
}

// A read-only field still accepts setText from code, which is how the page shows totals and
// invoice numbers that the user may not type over.
QLineEdit* field(QWidget* parent, const QString& name, bool read_only) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(read_only);
    return e;
}

// Only an empty string becomes the dash; a value made of spaces is shown as it stands.
QString value_or_dash(const std::string& v) {
    return v.empty() ? QString(NO_VALUE) : qs(v);
}

}  // namespace

// The connection is opened in the initialiser list, and build() must run before load_students(),
// which fills the pick list and then the widgets of both columns. The opening entry is logged
// under the given username, or under the session's user when that is empty.
PaymentPage::PaymentPage(QWidget* parent, const QString& username)
    : QFrame(parent), username_(username), db_(store::connect_direct()) {
    setObjectName("paymentPage");
    fill_background(this, QColor(theme::BACKGROUND));
    build();
    load_students();
    const std::string user = username_.isEmpty() ? session::current_user() : ss(username_);
    activity::log_action(user, "Open Payment Page", "Payment management page opened");
}

PaymentPage::~PaymentPage() = default;

// Takes the session's user at the time of the call and not username_, so if the session's user
// changes while the page is open, later entries carry the new name.
void PaymentPage::log(const std::string& action, const std::string& details) const {
    activity::log_action(session::current_user(), action, details);
}

void PaymentPage::set_status(const QString& text) {
    status_label_->setText(text);
}

// ---- layout ----

void PaymentPage::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);

    PageHeader header = page_header(this, "Payment Management", "titleLabel", "statusLabel");
    status_label_ = header.status;
    outer->addWidget(header.widget);

    // The stretch factors 2 and 3 share spare width so that the fees and payment side gets three
    // fifths of it.
    auto* columns = new QHBoxLayout();
    columns->addWidget(build_left(), 2);
    columns->addWidget(build_right(), 3);
    outer->addLayout(columns, 1);
}

QWidget* PaymentPage::build_left() {
    auto* panel = new QGroupBox("Student Information", this);
    panel->setObjectName("studentInformationPanel");
    auto* layout = new QVBoxLayout(panel);

    auto* search_row = new QHBoxLayout();
    auto* search_label = new QLabel("Search Student:", panel);
    search_row->addWidget(search_label);
    search_entry_ = field(panel, "searchStudentEntry", false);
    search_label->setBuddy(search_entry_);
    search_row->addWidget(search_entry_, 1);
    auto* refresh = new QPushButton("Refresh", panel);
    refresh->setObjectName("refreshStudentsButton");
    search_row->addWidget(refresh);
    layout->addLayout(search_row);
    // textEdited fires for the user's typing only, not for setText or clear(), so emptying this
    // box in clear_form does not start a search.
    connect(search_entry_, &QLineEdit::textEdited, this,
            [this] { guarded(this, "Error", [this] { search_students(); }); });
    // Reloads the full list whatever is in the search box, and leaves the typed text there.
    connect(refresh, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { load_students(); }); });

    auto* pick_row = new QHBoxLayout();
    auto* pick_label = new QLabel("Select Student:", panel);
    pick_row->addWidget(pick_label);
    student_choice_ = new ElidedComboBox(30, panel);
    student_choice_->setObjectName("studentChoice");
    pick_label->setBuddy(student_choice_);
    pick_row->addWidget(student_choice_, 1);
    layout->addLayout(pick_row);
    // currentIndexChanged also fires when code changes the index. Code that refills or resets this
    // box therefore blocks its signals and calls on_student_select itself where a load is wanted.
    connect(student_choice_, &QComboBox::currentIndexChanged, this,
            [this] { guarded(this, "Error", [this] { on_student_select(); }); });

    // In a group box title a single ampersand marks a shortcut letter, so it is doubled to show
    // one.
    auto* details_box = new QGroupBox("Student && Allocation Details", panel);
    details_box->setObjectName("detailsPanel");
    auto* box_layout = new QVBoxLayout(details_box);
    auto* scroll = new QScrollArea(details_box);
    scroll->setObjectName("detailsScroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(scroll);
    auto* grid = new QGridLayout(inner);
    int row = 0;
    for (const auto& [label, name] : DETAIL_FIELDS) {
        auto* l = new QLabel(label, inner);
        l->setFont(platform::font("Arial", 10, true));
        auto* v = new ElidedLabel(NO_VALUE, inner);
        v->setObjectName(name);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(l, row, 0);
        grid->addWidget(v, row, 1);
        // The label text is the map key, and on_student_select looks values up by the same
        // literal. A label changed in only one place makes QMap's operator[] insert a null
        // pointer, which is then dereferenced. Note that "Meal Price" has no colon.
        details_.insert(label, v);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    // After the loop, row is one past the last detail, 13 for the thirteen fields. Giving that
    // empty row the stretch keeps the details packed at the top.
    grid->setRowStretch(row, 1);
    scroll->setWidget(inner);
    box_layout->addWidget(scroll);
    layout->addWidget(details_box, 1);

    auto* buttons = new QGridLayout();
    auto* process = ui::button(panel, "Process Payment", "processPaymentButton", ButtonRole::Primary, 0,
                               ButtonShape::Flat);
    auto* generate = new QPushButton("Generate Receipt", panel);
    generate->setObjectName("generateReceiptButton");
    auto* preview = new QPushButton("Preview Receipt", panel);
    preview->setObjectName("previewReceiptButton");
    auto* clear = new QPushButton("Clear Form", panel);
    clear->setObjectName("clearFormButton");
    buttons->addWidget(process, 0, 0);
    buttons->addWidget(generate, 0, 1);
    buttons->addWidget(preview, 1, 0);
    buttons->addWidget(clear, 1, 1);
    layout->addLayout(buttons);
    connect(process, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { process_payment(); }); });
    connect(generate, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { generate_receipt(); }); });
    connect(preview, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { view_receipt(); }); });
    connect(clear, &QPushButton::clicked, this, [this] { guarded(this, "Error", [this] { clear_form(); }); });
    return panel;
}

QWidget* PaymentPage::build_right() {
    auto* right = new QWidget(this);
    auto* layout = new QVBoxLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* pending_box = new QGroupBox("Pending Fees", right);
    pending_box->setObjectName("pendingFeesPanel");
    auto* pending_layout = new QVBoxLayout(pending_box);
    pending_table_ = make_list_table(pending_box, "pendingFeesTable");
    pending_table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Must come before configure_pending_table, which uses pending_columns_ to set the column
    // shares. The monthly layout is only a starting point until a student's own cycle is known.
    pending_columns_ = fit_columns(pending_table_);
    configure_pending_table(true);
    set_rows_high(pending_table_, 6);
    pending_layout->addWidget(pending_table_);
    auto* total_row = new QHBoxLayout();
    total_row->addStretch();
    total_row->addWidget(new QLabel("Selected Total:", pending_box));
    selected_total_ = text_label(qs(util::money_plain(symbol(), 0)), pending_box);
    selected_total_->setObjectName("selectedTotalLabel");
    selected_total_->setFont(platform::font("Arial", 10, true));
    selected_total_->setStyleSheet((QString("color: ") + theme::DANGER + ";"));
    total_row->addWidget(selected_total_);
    pending_layout->addLayout(total_row);
    connect(pending_table_, &QTreeWidget::itemSelectionChanged, this, [this] {
        // The flag is raised while the page changes the selection itself, so only changes from
        // outside those stretches lead to a new quote.
        if (!quiet_selection_) guarded(this, "Error", [this] { on_fee_select(); });
    });
    layout->addWidget(pending_box);

    auto* entry_box = new QGroupBox("Payment Entry", right);
    entry_box->setObjectName("paymentEntryPanel");
    auto* grid = new QGridLayout(entry_box);
    // process_payment passes on the current text of these boxes, so the strings in the lists are
    // the very values that are handed over with the payment.
    payment_type_ = read_only_choice(entry_box, "paymentTypeChoice", payments::PAYMENT_TYPES);
    payment_method_ = read_only_choice(entry_box, "paymentMethodChoice", payments::PAYMENT_METHODS);
    bill_month_ = read_only_choice(entry_box, "billMonthChoice", {});
    payment_status_ = read_only_choice(entry_box, "paymentStatusChoice", payments::PAYMENT_STATUSES);
    // Of the four entry fields only the discount can be typed in. The total, final amount and
    // invoice number are written by the page as the selection changes.
    total_amount_ = field(entry_box, "totalAmountEntry", true);
    discount_ = field(entry_box, "discountEntry", false);
    final_amount_ = field(entry_box, "finalAmountEntry", true);
    final_amount_->setFont(platform::font("Arial", 10, true));
    final_amount_->setStyleSheet((QString("color: ") + theme::DANGER + ";"));
    invoice_number_ = field(entry_box, "invoiceNumberEntry", true);
    invoice_number_->setStyleSheet((QString("color: ") + theme::ACCENT + ";"));
    const std::pair<const char*, QWidget*> pairs[] = {
        {"Payment Type:", payment_type_}, {"Payment Method:", payment_method_}, {"Bill Month:", bill_month_},
        {"Status:", payment_status_},     {"Total Amount:", total_amount_},     {"Discount (%):", discount_},
        {"Final Amount:", final_amount_}, {"Invoice Number:", invoice_number_},
    };
    // Lays the pairs out two to a row, each taking a label column and a field column. For i = 5,
    // the discount, that gives row 5 / 2 = 2, label column (5 % 2) * 2 = 2 and field column 3. The
    // count 8 has to match the array.
    for (int i = 0; i < 8; ++i) {
        auto* label = new QLabel(pairs[i].first, entry_box);
        label->setBuddy(pairs[i].second);
        grid->addWidget(label, i / 2, (i % 2) * 2);
        grid->addWidget(pairs[i].second, i / 2, (i % 2) * 2 + 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // setText does not emit textEdited, so filling in the discount here or in clear_payment_form
    // does not run calculate_discount.
    total_amount_->setText("0.0");
    discount_->setText("0.0");
    final_amount_->setText("0.0");
    guarded(this, "Error", [this] {
        for (const auto& m : payments::generate_bill_months()) bill_month_->addItem(qs(m));
        bill_month_->setCurrentIndex(0);
    });
    connect(discount_, &QLineEdit::textEdited, this,
            [this] { guarded(this, "Error", [this] { calculate_discount(); }); });
    layout->addWidget(entry_box);

    receipts_ = new PaymentReceiptsPanel(right);
    // Opening an entry from the receipts panel takes the same path as the Preview Receipt button,
    // so both act on the panel's selected payment.
    receipts_->on_open = [this] { guarded(this, "Error", [this] { view_receipt(); }); };
    layout->addWidget(receipts_);
    layout->addStretch();
    return right;
}

// Empties the table as well as changing its headers, because existing rows have cells laid out for
// the old columns. Both layouts keep the amount in column 4, which load_pending_fees relies on
// when it fills that cell. The headers are rebuilt on each call and so pick up the current
// currency symbol.
void PaymentPage::configure_pending_table(bool monthly) {
    const QString amount = qs("Amount (" + symbol() + ")");
    QSignalBlocker block(pending_table_);
    pending_table_->clear();
    pending_table_->setColumnCount(7);
    if (monthly)
        pending_table_->setHeaderLabels({"Select", "Type", "Month", "Year", amount, "Due Date", "Status"});
    else
        pending_table_->setHeaderLabels(
            {"Select", "Type", "Start Date", "End Date", amount, "Due Date", "Status"});
    pending_columns_->set_minimum_shares(monthly ? MONTHLY_WEIGHTS : DAILY_WEIGHTS);
}

// ---- students ----

void PaymentPage::fill_students(const std::vector<payments::OwingStudent>& students) {
    // Entry i of the box stands for students_[i], and on_student_select finds the student by that
    // index alone. The two must be refilled together and in the same order. With signals blocked,
    // adding the first item makes it current without loading anyone, so callers must do the
    // loading.
    students_ = students;
    QSignalBlocker block(student_choice_);
    student_choice_->clear();
    for (const auto& st : students_)
        student_choice_->addItem(
            qs(st.full_name + " (ID: " + std::to_string(st.student_id) + ", Roll: " + st.roll_number + ")"));
}

void PaymentPage::load_students() {
    try {
        // If the query throws, fill_students is not reached and the previous list stays as it was.
        fill_students(payments::list_owing_students(db_));
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", qs(std::string("Failed to load students: ") + e.what()));
        log("Load Students Failed", e.what());
        return;
    }
    if (students_.empty()) return;
    {
        QSignalBlocker block(student_choice_);
        // The index is set silently and the handler called directly, so the first student loads
        // exactly once whether or not the index really changed.
        student_choice_->setCurrentIndex(0);
    }
    on_student_select();
    log("Load Active Students",
        "Loaded " + std::to_string(students_.size()) + " active students for payment");
}

// Each edit of the box queries again and loads the first match, so the fee and receipt lists
// follow the typing. The text is put in lower case before it is passed on, and an empty box goes
// back to the full list.
void PaymentPage::search_students() {
    const std::string text = util::to_lower(ss(search_entry_->text()));
    if (text.empty()) {
        load_students();
        return;
    }
    log("Search Student", "Search keyword: '" + text + "'");
    try {
        fill_students(payments::list_owing_students(db_, text));
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", qs(std::string("Search failed: ") + e.what()));
        return;
    }
    if (students_.empty()) {
        clear_student_info();
        return;
    }
    {
        QSignalBlocker block(student_choice_);
        student_choice_->setCurrentIndex(0);
    }
    on_student_select();
}

void PaymentPage::on_student_select() {
    const int index = student_choice_->currentIndex();
    // The index is -1 when nothing is chosen, as after clear_form. The upper bound keeps the
    // lookup inside students_.
    if (index < 0 || index >= int(students_.size())) return;
    std::optional<payments::AllocationDetails> d;
    try {
        d = payments::load_allocation_details(db_, students_[std::size_t(index)].student_id);
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", qs(std::string("Failed to load student details: ") + e.what()));
        return;
    }
    // Nothing on the page has been changed up to here, so a failed or empty lookup leaves the
    // previous student's details, ids and fees in place together.
    if (!d) return;
    const std::string sym = symbol();
    details_["Full Name:"]->set_full_text(value_or_dash(d->full_name));
    details_["College:"]->set_full_text(value_or_dash(d->college));
    details_["Roll Number:"]->set_full_text(value_or_dash(d->roll_number));
    details_["Phone:"]->set_full_text(value_or_dash(d->phone));
    details_["Email:"]->set_full_text(value_or_dash(d->email));
    details_["Room:"]->set_full_text(qs("Room " + d->room_number));
    details_["Bed:"]->set_full_text(qs("Bed " + d->bed_number));
    details_["Allocation Date:"]->set_full_text(value_or_dash(d->allocation_date));
    details_["Expected Checkout:"]->set_full_text(value_or_dash(d->expected_checkout));
    details_["Rent Amount:"]->set_full_text(qs(util::money_plain(sym, d->rent_amount)));
    details_["Meal Price"]->set_full_text(qs(util::money_plain(sym, d->meal_price)));
    details_["Advance Paid:"]->set_full_text(qs(util::money_plain(sym, d->advance_paid)));
    details_["Security Deposit:"]->set_full_text(qs(util::money_plain(sym, d->security_deposit)));

    // These members must be set before the loads below: load_pending_fees reads student_id_ and
    // payment_cycle_, and load_payment_receipts reads allocation_id_.
    allocation_id_ = d->allocation_id;
    student_id_ = d->student_id;
    payment_cycle_ = d->payment_cycle;
    student_name_ = d->full_name;
    // Columns are set before the rows are added. load_pending_fees works out the cycle again from
    // payment_cycle_, so its answer has to agree with monthly() for the cells to sit under the
    // right headers.
    configure_pending_table(d->monthly());
    load_pending_fees();
    load_payment_receipts();
    log("Select Student For Payment", "Student '" + d->full_name + "' | Allocation ID " +
                                          std::to_string(d->allocation_id) + " | Room " + d->room_number +
                                          " Bed " + d->bed_number + " | Cycle " + d->payment_cycle);
}

void PaymentPage::clear_student_info() {
    for (auto* v : details_) v->set_full_text(NO_VALUE);
}

// ---- pending fees ----

void PaymentPage::load_pending_fees() {
    if (!student_id_) return;
    const bool monthly = util::parse_cycle(payment_cycle_) == util::Cycle::Monthly;
    {
        // Clearing a table with selected rows can report a selection change, and on_fee_select
        // would then quote against pending_ while table and list disagree.
        QSignalBlocker block(pending_table_);
        pending_table_->clear();
    }
    // Emptied before the query so that, if it throws, the list matches the table that has just
    // been cleared.
    pending_.clear();
    try {
        pending_ = payments::list_pending_fees(db_, *student_id_, monthly);
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", qs(std::string("Failed to load pending fees: ") + e.what()));
        return;
    }
    const std::string sym = symbol();
    QList<QTreeWidgetItem*> items;
    for (const auto& f : pending_) {
        QStringList cells{BOX, qs(f.type)};
        if (monthly)
            cells << qs(f.month) << QString::number(f.year);
        else
            cells << qs(f.start_date) << qs(f.end_date);
        // The empty string holds column 4 open for set_amount_cell, which receives both the
        // formatted amount and any error met in reading it. Without it the due date and status
        // would move one column to the left.
        cells << QString() << qs(f.due_date) << qs(f.status);
        auto* item = new QTreeWidgetItem(cells);
        // The fee id travels with the row, so a selection leads back to its fee by id and not by
        // the row's position.
        item->setData(0, Qt::UserRole, qlonglong(f.fee_id));
        set_amount_cell(item, 4, qs(util::money_plain(sym, f.amount)), f.amount_error);
        for (int c = 0; c < cells.size(); ++c) item->setTextAlignment(c, Qt::AlignCenter);
        items << item;
    }
    {
        QSignalBlocker block(pending_table_);
        pending_table_->addTopLevelItems(items);
    }
    // New rows start unselected, so the totals go back to zero. The typed discount is left alone
    // and applies to the next selection.
    selected_total_->setText(qs(util::money_plain(sym, 0)));
    total_ = 0;
    final_ = 0;
    total_amount_->setText("0.0");
    final_amount_->setText("0.0");
    log("View Pending Fees", "Student ID " + std::to_string(*student_id_) + " | Cycle " + payment_cycle_ +
                                 " | Pending fees: " + std::to_string(pending_.size()));
}

// Copies the selection into the first column for every row, so it can be called after any change.
// Setting text does not alter the selection and therefore does not lead back into on_fee_select.
void PaymentPage::mark_selection() {
    for (int i = 0; i < pending_table_->topLevelItemCount(); ++i) {
        auto* item = pending_table_->topLevelItem(i);
        item->setText(0, item->isSelected() ? TICK : BOX);
    }
}

// Ids come out in table order, not in the order the rows were clicked, and the list is empty when
// nothing is selected.
std::vector<std::int64_t> PaymentPage::selected_fee_ids() const {
    std::vector<std::int64_t> ids;
    for (int i = 0; i < pending_table_->topLevelItemCount(); ++i) {
        const auto* item = pending_table_->topLevelItem(i);
        if (item->isSelected()) ids.push_back(item->data(0, Qt::UserRole).toLongLong());
    }
    return ids;
}

void PaymentPage::drop_unreadable_from_selection() {
    std::set<qlonglong> unreadable;
    for (const auto& f : pending_)
        if (!f.amount_error.empty()) unreadable.insert(qlonglong(f.fee_id));
    // Each setSelected(false) would otherwise call on_fee_select halfway through, which would
    // quote again while other unreadable rows were still selected, and so throw and come back
    // here.
    quiet_selection_ = true;
    for (int i = 0; i < pending_table_->topLevelItemCount(); ++i) {
        auto* item = pending_table_->topLevelItem(i);
        if (unreadable.count(item->data(0, Qt::UserRole).toLongLong())) item->setSelected(false);
    }
    quiet_selection_ = false;
}

// Quotes the selected rows, then brings ticks, totals, final amount and invoice number into line
// with them. The handler for an unreadable amount removes such rows and quotes what is left, so
// the figures shown match the rows still ticked.
void PaymentPage::on_fee_select() {
    payments::PaymentQuote quote;
    try {
        quote = payments::quote_payment(pending_, selected_fee_ids(), ss(discount_->text()));
    } catch (const store::BadAmount& e) {
        // A row that cannot be counted cannot be paid either: it leaves the selection.
        drop_unreadable_from_selection();
        platform::show_error(this, "Error", qs(e.what()));
        // This second quote is outside the try, so anything it throws goes on to the caller. It
        // needs the drop above to have happened first, or the same rows would make it fail again.
        quote = payments::quote_payment(pending_, selected_fee_ids(), ss(discount_->text()));
    }
    mark_selection();
    const std::string sym = symbol();
    total_ = quote.total;
    selected_total_->setText(qs(util::money_plain(sym, quote.total)));
    total_amount_->setText(qs(util::real_text(quote.total)));
    // False because the user has changed the fees and not the discount, so no "Apply Discount"
    // entry belongs in the log.
    update_final(false);
    log("Select Fees",
        "Selected " + std::to_string(quote.count) + " fees | Total " + util::money_plain(sym, quote.total));
    // A new number is fetched at every change of selection. process_payment refuses an empty
    // invoice field, so this is the step that makes a payment possible.
    invoice_number_->setText(qs(payments::generate_invoice_number(db_)));
}

// ---- discount ----

void PaymentPage::update_final(bool log_it) {
    // Quotes again from the pending rows and the current selection instead of using total_, so the
    // result fits the rows as they are now. It does not catch BadAmount itself and relies on
    // on_fee_select having already taken unreadable rows out of the selection.
    const std::string typed = ss(discount_->text());
    const auto quote = payments::quote_payment(pending_, selected_fee_ids(), typed);
    final_ = quote.final_amount;
    // When the quote carries no discount, the box shows 0.0 and nothing is logged. This keeps
    // half-typed input quiet while the user is still editing, and process_payment does its own
    // check of the text later.
    if (!quote.discount) {
        final_amount_->setText("0.0");
        return;
    }
    final_amount_->setText(qs(util::real_text(final_)));
    if (log_it) {
        const std::string sym = symbol();
        log("Apply Discount", "Total " + util::money_plain(sym, quote.total) + " | Discount " + typed +
                                  "% | Final " + util::money_plain(sym, final_));
    }
}

// Runs on every edit of the discount field, so each keystroke that yields a discount writes one
// log entry.
void PaymentPage::calculate_discount() {
    update_final(true);
}

// ---- payment ----

void PaymentPage::process_payment() {
    const std::string invoice = ss(invoice_number_->text());
    // Logged ahead of the checks, so refused attempts are recorded too; without a student the
    // allocation id is left blank.
    log("Process Payment Attempt", "Invoice " + invoice + " | Allocation ID " +
                                       (allocation_id_ ? std::to_string(*allocation_id_) : std::string()));
    if (!allocation_id_) {
        platform::show_error(this, "Error", "Please select a student first");
        return;
    }
    const auto fee_ids = selected_fee_ids();
    if (fee_ids.empty()) {
        platform::show_error(this, "Error", "Please select at least one fee to pay");
        return;
    }
    if (invoice.empty()) {
        platform::show_error(this, "Error", "Invoice number is required");
        return;
    }
    // The text is parsed afresh here, because the amount shown in the form does not prove that the
    // discount is acceptable. A refusal leaves the form as it is for the user to correct.
    const auto pct = payments::parse_discount(ss(discount_->text()));
    if (!pct) {
        platform::show_warning(this, "Invalid Discount", "Discount must be a number from 0 to 100.");
        return;
    }

    payments::PaymentForm form;
    form.allocation_id = *allocation_id_;
    form.payment_cycle = payment_cycle_;
    form.payment_type = ss(payment_type_->currentText());
    form.payment_method = ss(payment_method_->currentText());
    form.bill_month = ss(bill_month_->currentText());
    form.status = ss(payment_status_->currentText());
    // The form takes the undiscounted total together with the percentage, not final_, which serves
    // only for display and the log. The total comes from the member and not from the text box, so
    // no formatted text has to be read back.
    form.total_amount = total_;
    form.discount_percentage = *pct;
    form.invoice_number = invoice;
    try {
        // Handlers are tried in order, so the two specific errors stand before std::exception,
        // which would otherwise take them if they derive from it.
        payments::process_payment(db_, form, fee_ids);
    } catch (const payments::FeeAlreadyPaid& e) {
        log("Payment Failed", e.what());
        platform::show_warning(this, "Payment Not Recorded",
                               qs(std::string(e.what()) + "\nThe pending fees have been reloaded."));
        // The fees on screen are out of date in this case, so both lists are read again. That also
        // drops the selection, and the user has to choose from what is still owed.
        load_pending_fees();
        load_payment_receipts();
        return;
    } catch (const payments::DuplicatePayment& e) {
        platform::show_error(this, "Error", qs(e.what()));
        return;
    } catch (const std::exception& e) {
        log("Payment Failed", e.what());
        platform::show_error(this, "Error", qs(std::string("Payment processing failed: ") + e.what()));
        return;
    }
    // This entry must be written before the reload below, because load_pending_fees sets final_ to
    // zero and the logged amount would be lost.
    log("Payment Successful", "Invoice " + invoice + " | Amount " + util::money_plain(symbol(), final_) +
                                  " | Method " + form.payment_method + " | Cycle " + payment_cycle_);
    platform::show_info(this, "Success", "Payment processed successfully!");
    set_status("Payment completed");
    load_pending_fees();
    load_payment_receipts();
    // The reload has already cleared the rows and totals; this also resets the discount and
    // empties the used invoice number. The student stays chosen, ready for another payment.
    clear_payment_form();
}

// ---- receipts ----

void PaymentPage::load_payment_receipts() {
    if (!allocation_id_) return;
    // Cleared before the query so that a failure leaves an empty list and not the payments of the
    // student shown before.
    receipts_->clear();
    try {
        receipts_->show_payments(payments::list_allocation_payments(db_, *allocation_id_));
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", qs(std::string("Failed to load payment receipts: ") + e.what()));
    }
}

// Works on the allocation's latest payment, whatever is selected in the receipts panel. The file
// is drawn first and recorded second, so a failed drawing leaves no receipt row.
void PaymentPage::generate_receipt() {
    if (!allocation_id_) {
        platform::show_error(this, "Error", "Please select a student first");
        return;
    }
    const char* const FAILED = "No payment found for receipt generation";
    try {
        const auto latest = payments::latest_payment(db_, *allocation_id_);
        if (!latest) {
            log("Generate Receipt Failed", FAILED);
            platform::show_warning(this, "No Payment", "No payment found to generate receipt");
            return;
        }
        const auto path = documents::generate_unified_receipt(latest->payment_id);
        // Thrown inside the try so that a missing payment record reaches the user through the same
        // handler as any other failure.
        if (!path) throw Error("Payment record not found.");
        payments::record_receipt(db_, latest->payment_id, ss(*path));
        log("Generate Payment Receipt", "Invoice " + latest->invoice_number + " | File generated");
        platform::show_info(this, "Success", "Receipt generated successfully!\nSaved as: " + *path);
    } catch (const std::exception& e) {
        log("Generate Receipt Failed", FAILED);
        platform::show_error(this, "Error", qs(std::string("Failed to generate receipt: ") + e.what()));
        return;
    }
    set_status("Receipt generated");
    // Read again so that the panel's entry for this payment reflects the new receipt, which
    // view_receipt checks before opening anything.
    load_payment_receipts();
}

void PaymentPage::view_receipt() {
    const auto selected = receipts_->selected();
    // With nothing selected in the panel the button does nothing and shows no message.
    if (!selected) return;
    const std::string invoice = selected->invoice_number;
    if (!selected->has_receipt) {
        platform::show_info(this, "No Receipt", "No receipt has been generated for this payment.");
        return;
    }
    std::string path;
    try {
        // The path is worked out from the invoice number, not taken from the path stored by
        // generate_receipt, so both must lead to the same file.
        path = payments::receipt_file(invoice).string();
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", qs(std::string("Failed to open receipt: ") + e.what()));
        return;
    }
    log("View Receipt", "Invoice " + invoice);
    // A receipt row can outlive its file, for instance when the file has been moved or deleted, so
    // the disk is checked before the desktop is asked to open it.
    if (!QFileInfo::exists(qs(path))) {
        platform::show_warning(this, "Receipt Not Found",
                               "Receipt file not found. Please generate it again.");
        log("Receipt Missing", "Invoice " + invoice + " file not found");
        return;
    }
    if (!platform::open_with_default_program(qs(path)))
        platform::show_error(this, "Error", "Failed to open receipt: the desktop could not open " + qs(path));
}

// ---- clearing ----

void PaymentPage::clear_payment_form() {
    total_ = 0;
    final_ = 0;
    total_amount_->setText("0.0");
    discount_->setText("0.0");
    final_amount_->setText("0.0");
    invoice_number_->clear();
    selected_total_->setText(qs(util::money_plain(symbol(), 0)));
    // Without the flag, clearing the selection would run on_fee_select, which would put a new
    // invoice number into the field just emptied.
    quiet_selection_ = true;
    pending_table_->clearSelection();
    quiet_selection_ = false;
    // on_fee_select normally redraws the ticks, and it has just been held back, so the column is
    // brought up to date here.
    mark_selection();
}

// Returns the page to having no student. The pick list keeps its entries, and with the index at -1
// choosing any of them, even the same student as before, counts as a change and loads the details.
void PaymentPage::clear_form() {
    {
        QSignalBlocker block(student_choice_);
        student_choice_->setCurrentIndex(-1);
    }
    search_entry_->clear();
    // With these ids unset, load_pending_fees and load_payment_receipts return at once, and
    // process_payment and generate_receipt ask for a student first.
    student_id_.reset();
    allocation_id_.reset();
    payment_cycle_.clear();
    student_name_.clear();
    clear_student_info();
    clear_payment_form();
    {
        QSignalBlocker block(pending_table_);
        pending_table_->clear();
    }
    // Emptied along with the table, since quotes are made from this list and the two must describe
    // the same rows.
    pending_.clear();
    receipts_->clear();
    set_status("Form cleared");
    log("Clear Payment Form", "Payment form and selections cleared");
}

}  // namespace bunkhold::ui
