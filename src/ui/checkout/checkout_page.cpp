/*
 * Lists the active allocations, shows the settlement of the chosen one and carries its check-out
 * through to the database. Choosing a row loads that allocation into selected_ and settles it; the
 * outcome in pending_known_ and dues_, with the user's role, decides whether a Checkout button is
 * offered. The check-out works from a copy of the form: it is confirmed, checked again against the
 * database, sent through a fee decision when sums are unpaid, and then written by
 * finish_checkout(), which clears the form and reloads the list.
 */
#include "ui/checkout/checkout_page.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

#include "activity/log_store.h"
#include "session/currency.h"
#include "session/state.h"
#include "store/db.h"
#include "ui/checkout/fee_decision_dialog.h"
#include "ui/platform/box_loops.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/acting_user.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/line_height.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/table_columns.h"
#include "ui/widgets/table_rows.h"
#include "ui/widgets/theme.h"
#include "util/date.h"
#include "util/money.h"
#include "util/real_text.h"

namespace bunkhold::ui {

namespace {

const char* const NOT_SELECTED = "Not selected";
// The parts of the list's width its columns take at least, in column order, and the pixels left free for
// each column out of that width.
const std::vector<double> COLUMN_SHARES = {0.08, 0.25, 0.10, 0.08, 0.15, 0.18, 0.16};
constexpr int COLUMN_ALLOWANCE = 10;
constexpr int NAME_COLUMN = 1;
// The characters of a name the list keeps however narrow the page.
constexpr int NAME_CHARS = 20;
const char* const SYSTEM_USER = "SYSTEM";

// The currency is read from the session at each call, so text already on a label keeps the
// currency it was made with until it is set again.
std::string money(double v) {
    return util::money(session::get_currency(), v);
}

QLabel* styled_value(QLabel* l, const char* name) {
    l->setObjectName(name);
    l->setFont(platform::font("Arial", 10, true));
    return l;
}

// A value of any length on one line: what does not fit the details' width elides, with its tooltip, and the
// line is as high for a name in any script, so that choosing another student never moves the page.
ElidedLabel* value_label(QWidget* parent, const char* name) {
    auto* l = new ElidedLabel(NOT_SELECTED, parent);
    styled_value(l, name);
    hold_line_height(l);
    return l;
}

}  // namespace

// The widgets come first because the loading fills tree_ and writes status_. A failed load does
// not stop the page from opening: load_active_allocations() catches it and shows a message.
CheckoutPage::CheckoutPage(QWidget* parent, const QString& username)
    : QFrame(parent), username_(acting_user(username)) {
    setObjectName("checkoutPage");
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QString("#checkoutPage { background: %1; }").arg(theme::BACKGROUND));
    build_ui();
    load_active_allocations();
    log("Open Checkout Page", "Student checkout management page opened", ss(username_));
}

// An empty user stands for the session's current user. The constructor passes the acting user
// instead, and handlers of failures pass SYSTEM_USER.
void CheckoutPage::log(const std::string& action, const std::string& details, const std::string& user) const {
    activity::log_action(user.empty() ? session::current_user() : user, action, details);
}

void CheckoutPage::build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 0);
    layout->addWidget(page_header(this, QStringLiteral("🏨 Student Checkout Management"), "pageTitle", "").widget);

    auto* halves = new QHBoxLayout();
    auto* left = new QGroupBox("Active Allocations", this);
    auto* left_layout = new QVBoxLayout(left);
    auto* search_row = new QHBoxLayout();
    auto* search_label = new QLabel("Search:", left);
    search_ = new QLineEdit(left);
    search_->setObjectName("searchEntry");
    search_label->setBuddy(search_);
    // Typing is watched through eventFilter(); no textChanged signal is connected, so text set
    // from code would not filter the list.
    search_->installEventFilter(this);
    search_row->addWidget(search_label);
    search_row->addWidget(search_, 1);
    left_layout->addLayout(search_row);

    tree_ = new QTreeWidget(left);
    tree_->setObjectName("allocationsTree");
    tree_->setAccessibleName(left->title());
    tree_->setHeaderLabels({"ID", "Student Name", "Room", "Bed", "Check-in", "Expected Checkout", "Rent"});
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tree_->header()->setDefaultAlignment(Qt::AlignCenter);
    // A column whose text or heading needs more than its part widens; the name takes the spare width and
    // is the one that gives way, elided with its tooltip, so that rooms, dates, amounts and headings read
    // whole.
    TableColumns* columns = fit_columns(tree_, {}, NAME_COLUMN);
    // The seven shares add up to 1.00, one for each header label in the same order; a new column
    // needs its own share.
    columns->set_minimum_shares(COLUMN_SHARES, COLUMN_ALLOWANCE);
    columns->may_shrink(NAME_COLUMN, NAME_CHARS);
    set_rows_high(tree_, 15, TableRows::Fit::AtLeast);
    connect(tree_, &QTreeWidget::itemSelectionChanged, this,
            [this] { guarded(this, "Error", [this] { on_allocation_select(); }); });
    left_layout->addWidget(tree_, 1);
    halves->addWidget(left, 3);
    halves->addWidget(build_details(this), 2);
    layout->addLayout(halves, 1);

    // One line whatever name it shows: a long one elides, whole in its tooltip, and one in a script drawn
    // taller than the page's font finds the line as high as before.
    status_ = new ElidedLabel("Ready - Select a student to checkout", this);
    status_->setObjectName("statusLine");
    status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status_->setStyleSheet(
        QString("color: %1; background: %2; padding: 2px;").arg(theme::ON_FILL, theme::TITLE_TEXT));
    hold_line_height(status_);
    layout->addWidget(status_);
}

// Stacks the allocation's values, the settlement, and the date and remarks with their buttons. The
// value labels are kept as members because on_allocation_select(), calculate_pending_payments()
// and clear_selection() rewrite them.
QWidget* CheckoutPage::build_details(QWidget* parent) {
    auto* box = new QGroupBox("Checkout Details", parent);
    auto* layout = new QVBoxLayout(box);

    auto* info = new QGroupBox("Student Information", box);
    auto* info_form = new QFormLayout(info);
    auto add = [&](QFormLayout* form, QWidget* owner, const char* text, const char* name) {
        ElidedLabel* v = value_label(owner, name);
        form->addRow(text, v);
        return v;
    };
    student_name_ = add(info_form, info, "Student Name:", "valueStudentName");
    room_bed_ = add(info_form, info, "Room/Bed:", "valueRoomBed");
    check_in_ = add(info_form, info, "Check-in Date:", "valueCheckIn");
    expected_ = add(info_form, info, "Expected Checkout:", "valueExpectedCheckout");
    rent_ = add(info_form, info, "Rent Amount:", "valueRent");
    deposit_ = add(info_form, info, "Security Deposit:", "valueDeposit");
    advance_ = add(info_form, info, "Advance Paid:", "valueAdvance");
    layout->addWidget(info);

    auto* settle = new QGroupBox("Payment Settlement", box);
    auto* settle_form = new QFormLayout(settle);
    pending_label_ = add(settle_form, settle, "Pending Payments:", "pendingLabel");
    pending_label_->set_full_text("No pending payments");
    pending_label_->setStyleSheet(QString("color: %1;").arg(theme::DANGER));
    refund_label_ = add(settle_form, settle, "Security Deposit Refund:", "depositRefundLabel");
    refund_label_->setStyleSheet(QString("color: %1;").arg(theme::SUCCESS));
    // The amount and, under it, who pays: two lines of fixed words.
    final_label_ = styled_value(text_label(qs(money(0)), settle), "finalLabel");
    settle_form->addRow("Final Amount:", final_label_);
    refund_label_->set_full_text(qs(money(0)));
    layout->addWidget(settle);

    auto* form = new QFormLayout();
    date_ = new DateField(box);
    date_->setObjectName("checkoutDate");
    date_->set_date(util::Date::today());
    form->addRow("Checkout Date:", date_);
    remarks_ = new QTextEdit(box);
    remarks_->setObjectName("remarksText");
    remarks_->setAcceptRichText(false);
    // One line high; more lines scroll inside it.
    remarks_->setFixedHeight(remarks_->fontMetrics().lineSpacing() +
                             2 * int(remarks_->document()->documentMargin()) + 2 * remarks_->frameWidth());
    form->addRow("Remarks:", remarks_);
    for (int row = 0; row < form->rowCount(); ++row)
        if (auto* l = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget()))
            l->setBuddy(form->itemAt(row, QFormLayout::FieldRole)->widget());
    layout->addLayout(form);

    buttons_ = new QHBoxLayout();
    auto* calc =
        ui::button(box, QStringLiteral("🔄 Calculate Fee"), "calculateFeeButton", ButtonRole::Primary);
    auto* clear = ui::button(box, QStringLiteral("🧹 Clear"), "clearButton", ButtonRole::Secondary);
    connect(calc, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { calculate_settlement(); }); });
    connect(clear, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { clear_selection(); }); });
    // Calculate Fee takes index 0, Clear 1 and the stretch 2. update_checkout_button() inserts at
    // index 2, so changing this order moves the Checkout button.
    buttons_->addWidget(calc);
    buttons_->addWidget(clear);
    buttons_->addStretch(1);
    layout->addLayout(buttons_);
    layout->addStretch(1);
    return box;
}

// Acts on the release of a key, when the field already holds the new text; a press would come
// before the edit. The event still goes on to the base class, so the field handles it as usual.
bool CheckoutPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyRelease)
        guarded(this, "Error", [this] { filter_allocations(); });
    return QFrame::eventFilter(watched, event);
}

// Rebuilds the whole list. Clearing comes before the query, so after a failed load the old rows
// are gone and the status line keeps its earlier text.
void CheckoutPage::load_active_allocations() {
    tree_->clear();
    try {
        auto db = store::connect_db();
        for (const auto& r : checkout::load_active_allocations(db)) {
            // Passing tree_ as the parent appends the row. The texts follow the header labels, and
            // the ID must stay in column 0, where on_allocation_select() reads it back. Rent goes
            // through real_text() here, so the session's currency is not applied as it is in the
            // details.
            auto* item =
                new QTreeWidgetItem(tree_, {QString::number(r.allocation_id), qs(r.student_name),
                                            qs(r.room_number), qs(r.bed_number), qs(r.allocation_date),
                                            qs(r.expected_checkout), qs(util::real_text(r.rent_amount))});
            for (int i = 0; i < tree_->columnCount(); ++i) item->setTextAlignment(i, Qt::AlignCenter);
        }
    } catch (const std::exception& e) {
        log("Load Active Allocations Failed", e.what(), SYSTEM_USER);
        platform::show_error(this, "Database Error",
                             QStringLiteral("Failed to load allocations: ") + e.what());
        return;
    }
    const std::string text = "Loaded " + std::to_string(tree_->topLevelItemCount()) + " active allocations";
    status_->set_full_text(qs(text));
    log("Load Active Allocations", text);
}

// Hides nothing: a row without the search text in any column is drawn in the muted colour and can
// still be chosen. An empty search matches each row and so brings back the normal colour.
// Searching for "10" keeps room 101, but also a row with 10 in its date or rent.
void CheckoutPage::filter_allocations() {
    log("Filter Allocations", "Search keyword: '" + ss(search_->text()) + "'");
    const QString needle = search_->text().toLower();
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree_->topLevelItem(i);
        bool match = false;
        for (int c = 0; c < tree_->columnCount() && !match; ++c)
            match = item->text(c).toLower().contains(needle);
        for (int c = 0; c < tree_->columnCount(); ++c)
            item->setForeground(c, match ? tree_->palette().text() : QBrush(QColor(theme::MUTED)));
    }
}

// Loads the chosen allocation afresh by the ID in its row and then fills the page. The order
// matters: calculate_pending_payments() works on selected_, and update_checkout_button() on the
// pending_known_ and dues_ which that call leaves.
void CheckoutPage::on_allocation_select() {
    const auto items = tree_->selectedItems();
    if (items.isEmpty()) return;
    std::optional<checkout::CheckoutAllocation> a;
    try {
        auto db = store::connect_db();
        a = checkout::load_allocation(db, items.front()->text(0).toLongLong());
    } catch (const std::exception& e) {
        log("Allocation Selection Failed", e.what(), SYSTEM_USER);
        platform::show_error(this, "Selection Error",
                             QStringLiteral("Failed to load allocation details: ") + e.what());
        return;
    }
    if (!a) return;
    selected_ = a;
    student_name_->set_full_text(qs(a->student_name));
    room_bed_->set_full_text(qs(a->room_number + " / Bed " + a->bed_number));
    check_in_->set_full_text(qs(a->allocation_date));
    expected_->set_full_text(qs(a->expected_checkout));
    rent_->set_full_text(qs(money(a->rent_amount)));
    deposit_->set_full_text(qs(money(a->security_deposit)));
    advance_->set_full_text(qs(money(a->advance_paid)));
    calculate_pending_payments();
    update_checkout_button();
    status_->set_full_text(qs("Selected: " + a->student_name + " - Room " + a->room_number));
    log("Select Allocation For Checkout", "Student '" + a->student_name + "' | Allocation ID " +
                                              std::to_string(a->allocation_id) + " | Room " + a->room_number +
                                              " Bed " + a->bed_number);
}

// Settles selected_ from the database and shows the result. On failure the labels, pending_ and
// dues_ keep their last values and only pending_known_ turns false, so code that decides by dues_
// must look at that flag first.
void CheckoutPage::calculate_pending_payments() {
    if (!selected_) return;
    checkout::Settlement s;
    try {
        auto db = store::connect_db();
        s = checkout::settle(db, *selected_);
    } catch (const std::exception& e) {
        pending_known_ = false;
        platform::show_error(this, "Calculation Error",
                             QStringLiteral("Failed to calculate payments: ") + e.what());
        return;
    }
    pending_known_ = true;
    pending_ = s.pending;
    dues_ = s.dues;
    pending_label_->set_full_text(qs(money(s.pending)));
    refund_label_->set_full_text(qs(money(s.security_deposit)));
    // The amount is shown without its sign, and the line under it tells the direction by
    // student_owes(): a final amount of -150 reads as 150 in the session's currency, with the
    // words below saying who pays.
    final_label_->setText(qs(money(std::abs(s.final_amount))) +
                          (s.student_owes() ? " \n(Student owes)" : " \n(Refund to student)"));
    final_label_->setFont(platform::font("Arial", 10, true));
    log("Calculate Pending Payments",
        "Student ID " + std::to_string(selected_->student_id) + " | Pending " + money(s.pending));
}

// Offers the button anew for the role and the latest settlement; where the role may not check out
// with these dues, the page is left with no button at all.
void CheckoutPage::update_checkout_button() {
    // Replaced also from under a box that the button's own click opened.
    platform::discard_widget(checkout_button_);
    // Cleared before the early return, so that the member does not keep pointing at a discarded
    // widget, which the next call would discard again.
    checkout_button_ = nullptr;
    const std::string& role = session::current_role();
    // Without figures to rely on, only an Admin may go on.
    const bool offered = pending_known_ ? checkout::may_check_out(role, dues_) : role == session::ROLE_ADMIN;
    if (!offered) return;
    log("Checkout Permission Evaluated", "Role: " + role + " | Pending Amount: " + money(pending_));
    checkout_button_ = ui::button(this, QStringLiteral("✅ Checkout"), "checkoutButton", ButtonRole::Success);
    connect(checkout_button_, &QPushButton::clicked, this,
            [this] { guarded(this, "Checkout Error", [this] { process_checkout(); }); });
    buttons_->insertWidget(2, checkout_button_);
}

void CheckoutPage::calculate_settlement() {
    if (!selected_) {
        platform::show_warning(this, "No Selection", "Please select a student first");
        return;
    }
    calculate_pending_payments();
    platform::show_info(this, "Recalculated", "Settlement amounts have been recalculated");
    log("Recalculate Checkout Settlement", "Allocation ID " + std::to_string(selected_->allocation_id));
}

// Each test can end the attempt, and the write itself is left to finish_checkout(). With no unpaid
// sums that is called at once; otherwise the dialog's callback calls it after this method has
// returned.
void CheckoutPage::process_checkout() {
    if (!dates_are_valid(this)) return;
    // clear_selection() resets selected_ but leaves the Checkout button in place, so the button
    // can be pressed with nothing chosen.
    if (!selected_) {
        platform::show_warning(this, "No Selection", "Please select a student to checkout");
        return;
    }
    // A copy of what the check-out needs, taken before the confirmation, so that later changes to
    // the selection, date or remarks cannot alter what was asked about. The name comes from
    // full_text(), since the label may show it elided.
    const AskedCheckout asked{.stay = *selected_,
                              .name = ss(student_name_->full_text()),
                              .checkout_date = ss(date_->text()),
                              .remarks = ss(remarks_->toPlainText())};
    log("Checkout Attempt", "Allocation ID " + std::to_string(asked.stay.allocation_id));
    if (!confirm_checkout(this, asked)) return;
    checkout::UnpaidSums dues;
    try {
        // Time may have passed since the row was chosen, so the stay is checked and the unpaid
        // sums are read now, rather than taken from dues_.
        auto db = store::connect_db();
        if (!still_active(this, db, asked)) return;
        dues = checkout::unpaid_sums(db, asked.stay.student_id);
    } catch (const std::exception& e) {
        log("Checkout Error", e.what(), SYSTEM_USER);
        platform::show_error(this, "Checkout Error",
                             QStringLiteral("Failed to process checkout: ") + e.what());
        return;
    }
    if (!dues.any()) {
        finish_checkout(asked, checkout::FeeDecision::None);
        return;
    }
    // show() does not wait for an answer, so the callback holds its own copy of asked, which would
    // otherwise be gone when it runs. A decision of None ends the attempt without a check-out.
    auto* dialog = new FeeDecisionDialog(this, dues, session::current_role() == session::ROLE_ADMIN,
                                         [this, asked](checkout::FeeDecision d) {
                                             if (d != checkout::FeeDecision::None) finish_checkout(asked, d);
                                         });
    dialog->show();
}

// Serves both paths of process_checkout(): with None when nothing was unpaid, or with the decision
// from the dialog. The form and the list are touched only after success, so a failure here leaves
// the selection and the remarks as they were.
void CheckoutPage::finish_checkout(const AskedCheckout& asked, checkout::FeeDecision decision) {
    const checkout::CheckoutRequest request{.allocation_id = asked.stay.allocation_id,
                                            .checkout_date = asked.checkout_date,
                                            .remarks = asked.remarks,
                                            .decision = decision,
                                            .role = session::current_role()};
    checkout::CheckoutResult result;
    try {
        // A stay that ended while the fee decision was open is refused by the check-out itself.
        auto db = store::connect_db();
        result = checkout::check_out(db, request, session::get_currency());
    } catch (const Error& e) {
        platform::show_error(this, "Checkout Error",
                             QStringLiteral("Failed to process checkout: ") + e.what());
        return;
    } catch (const std::exception& e) {
        // Unlike an Error, which is only shown, any other exception is also logged, once under the
        // session's user and once under SYSTEM_USER.
        log("Checkout Failed (Transaction Rolled Back)", e.what());
        log("Checkout Error", e.what(), SYSTEM_USER);
        platform::show_error(this, "Checkout Error",
                             QStringLiteral("Failed to process checkout: ") + e.what());
        return;
    }
    // Taken from the copy, because the label with the name may show another student by now and is
    // reset below.
    const std::string& name = asked.name;
    log("Student Checked Out", "Student '" + name + "' | Allocation ID " +
                                   std::to_string(request.allocation_id) + " | Checkout Date " +
                                   request.checkout_date + " | Amount Left " + result.amount_left +
                                   " | Fee Status: " + result.fee_status);
    status_->set_full_text(qs("Successfully checked out " + name));
    platform::show_info(this, "Checkout Successful",
                        qs(name + " has been successfully checked out!\n\nCheckout Date: " +
                           request.checkout_date + "\nBed has been freed up for new allocation."));
    // The form is cleared first, so that selected_ no longer holds the ended stay while the list
    // is rebuilt. Both calls write the status line, and after a good load the count of allocations
    // is what stays there.
    clear_selection();
    load_active_allocations();
}

void CheckoutPage::set_info_fields(const QString& text) {
    for (ElidedLabel* l : {student_name_, room_bed_, check_in_, expected_, rent_, deposit_, advance_})
        l->set_full_text(text);
}

// Resets the choice, the values, the remarks and the date; the search text, the muted rows and the
// Checkout button are left as they are.
void CheckoutPage::clear_selection() {
    // Blocked so that the clearing does not run on_allocation_select(). The signals must be let
    // through again afterwards, or later choices in the list would go unnoticed.
    tree_->blockSignals(true);
    tree_->clearSelection();
    tree_->setCurrentItem(nullptr);
    tree_->blockSignals(false);
    selected_.reset();
    set_info_fields(NOT_SELECTED);
    pending_label_->set_full_text("No pending payments");
    refund_label_->set_full_text(qs(money(0)));
    // The refund label has just been set to zero in the session's currency; copying it also drops
    // the line that said who pays.
    final_label_->setText(refund_label_->full_text());
    remarks_->clear();
    date_->set_date(util::Date::today());
    status_->set_full_text("Selection cleared - Ready for new checkout");
    log("Clear Checkout Selection", "Checkout form reset");
}

}  // namespace bunkhold::ui
