/*
 * Checks a student out of the active stay: it shows the stay with its settlement and a short form,
 * then carries out the check-out and records it. _build() draws either a notice or the form and
 * leaves the stay, the date field and the remarks for _process(). That copies them into one value,
 * asks for confirmation and reads the dues again; if any are open, a dialog asks what to do with
 * them. Both ways lead to finish(), which checks out, writes the logs and queues the rebuild of
 * the tabs that depend on the stay.
 */
#include "ui/student_window/checkout_tab.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "activity/student_history.h"
#include "session/state.h"
#include "ui/checkout/fee_decision_dialog.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/student_window/details_tab.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/theme.h"
#include "util/allocation_status.h"
#include "util/money.h"
#include "util/student_status.h"
#include "util/text.h"

namespace bunkhold::ui {

CheckoutTab::CheckoutTab(QWidget* parent, StudentDetailWindow* w) : RebuiltTab(parent, w) {
    // The base class cannot do this in its own constructor, because _build() is still pure virtual
    // there.
    _build();
}

void CheckoutTab::_build() {
    QVBoxLayout* layout = fresh_content();
    // The old fields belong to the content just dropped, and the notice below creates no new ones.
    // Clearing all three members first keeps _process() from using what is gone: without a stay it
    // returns at once.
    date_ = nullptr;
    remarks_ = nullptr;
    stay_.reset();
    const auto& a = win->allocation();
    // The student's status and the allocation's status both have to be active. The allocation is
    // tested for presence before its status is read, as a student may have none.
    const bool active =
        util::read_student_status(util::trim(win->student_value("status"))) == util::StudentStatus::Active &&
        a && a->allocation_status == util::AllocationStatus::Active;
    std::optional<checkout::CheckoutAllocation> stay;
    // The window's records may say active while the database gives no stay for the allocation; the
    // notice is then shown as well.
    if (active) stay = checkout::load_allocation(win->db(), a->allocation_id);
    if (!stay) {
        auto* notice = new QLabel(
            "This student has no Active allocation to check out.\nAllocate the student first from the "
            "Allocation tab.",
            content_);
        notice->setObjectName("nothingToCheckOut");
        notice->setFont(platform::font("Arial", 12));
        set_text_role(notice, TextRole::EmptyNote);
        auto* refresh = ui::button(content_, QStringLiteral("↻ Refresh tab"), "refreshCheckoutButton",
                                   ButtonRole::Neutral);
        // This button sits in the content that its own click replaces. That works because
        // fresh_content() lets the old content go only once its slots have returned.
        connect(refresh, &QPushButton::clicked, this, [this] { guarded_quiet([this] { _build(); }); });
        layout->addWidget(notice);
        layout->addWidget(refresh, 0, Qt::AlignLeft);
        layout->addStretch(1);
        return;
    }
    stay_ = stay;

    auto* banner =
        new QLabel("Process checkout for this student. Review pending fees before confirming.", content_);
    banner->setFont(platform::font("Arial", 10, true));
    banner->setStyleSheet(QString("color: %1; background: %2; border: 1px solid %1; padding: 6px;")
                              .arg(theme::NOTICE_TEXT, theme::NOTICE_BG));
    layout->addWidget(banner);

    layout->addWidget(summary_box(content_, "Allocation Summary",
                                  {{"Student", qs(win->student_value("full_name"))},
                                   {"Room / Bed", qs(stay->room_number) + " / " + qs(stay->bed_number)},
                                   {"Check-in", or_dash(stay->allocation_date)},
                                   {"Expected Checkout", or_dash(stay->expected_checkout)},
                                   {"Rent Amount", window_money(stay->rent_amount)},
                                   {"Security Deposit", window_money(stay->security_deposit)},
                                   {"Advance Paid", window_money(stay->advance_paid)},
                                   {"Payment Cycle", or_dash(stay->payment_cycle)}},
                                  theme::PANEL_LIGHT));

    // The same settlement as the check-out page shows for this stay.
    const checkout::Settlement s = checkout::settle(win->db(), *stay);
    const std::string c = StudentDetailWindow::currency();
    auto* settlement = new QGroupBox("Settlement", content_);
    settlement->setStyleSheet(QString("QGroupBox { background: %1; } QGroupBox::title { color: %2; }")
                                  .arg(theme::SURFACE, theme::BRAND));
    auto* grid = new QVBoxLayout(settlement);
    for (auto [name, amount] : {std::pair{"Pending Payments", s.pending},
                                {"Security Refund", s.security_deposit},
                                {"Advance Paid", s.advance_paid}})
        grid->addWidget(text_label(QString(name) + ": " + qs(util::money(c, amount)), settlement));
    auto* final_row = new QHBoxLayout;
    auto* final_name = new QLabel("Final Settlement:", settlement);
    final_name->setFont(platform::font("Arial", 11, true));
    set_text_role(final_name, TextRole::Title);
    // If the student does not owe, the amount loses its sign and the words give the direction:
    // -1500 is shown as 1500 with "(Refund to student)".
    const bool owes = s.student_owes();
    auto* final_value = text_label(qs(util::money(c, owes ? s.final_amount : std::abs(s.final_amount))) +
                                       (owes ? "  (Student owes)" : "  (Refund to student)"),
                                   settlement);
    final_value->setObjectName("finalSettlement");
    final_value->setFont(platform::font("Arial", 11, true));
    final_value->setStyleSheet(QString("color: %1;").arg(owes ? theme::DANGER : theme::SUCCESS));
    final_row->addWidget(final_name);
    final_row->addWidget(final_value);
    final_row->addStretch(1);
    grid->addLayout(final_row);
    layout->addWidget(settlement);

    auto* details = new QGroupBox("Checkout Details", content_);
    auto* form = new QVBoxLayout(details);
    auto* date_row = new QHBoxLayout;
    auto* date_label = new QLabel("Checkout Date:", details);
    date_ = new DateField(details);
    date_->setObjectName("checkoutDate");
    date_label->setBuddy(date_);
    date_row->addWidget(date_label);
    date_row->addWidget(date_);
    date_row->addStretch(1);
    form->addLayout(date_row);
    auto* remarks_label = new QLabel("Remarks:", details);
    remarks_ = new QTextEdit(details);
    remarks_->setObjectName("checkoutRemarks");
    // The remarks end up as plain text in the request and the log, so formatting pasted here would
    // be lost.
    remarks_->setAcceptRichText(false);
    // Sized from the field's own font, 60 zeros wide and 5 lines high plus a margin: with 8 pixels
    // a digit and 16 a line that is 480 by 92.
    remarks_->setFixedSize(remarks_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 60,
                           remarks_->fontMetrics().lineSpacing() * 5 + 12);
    remarks_label->setBuddy(remarks_);
    form->addWidget(remarks_label);
    form->addWidget(remarks_);
    layout->addWidget(details);

    auto* buttons = new QHBoxLayout;
    // The check-out page's rule: what the check-out would refuse is not offered.
    if (checkout::may_check_out(session::current_role(), s.dues)) {
        auto* process = ui::button(content_, QStringLiteral("✅ Process Checkout"), "processCheckoutButton",
                                   ButtonRole::Success);
        process->setFont(platform::font("Arial", 11, true));
        connect(process, &QPushButton::clicked, this,
                [this] { guarded(this, "Checkout", [this] { _process(); }); });
        buttons->addWidget(process);
    } else {
        // Takes the place of the button, so the user sees why there is none. The rule was applied
        // to the dues as of this build, and a refresh applies it again.
        auto* note = new QLabel(checkout::DUES_NEED_ADMIN_TEXT, content_);
        note->setObjectName("checkoutNeedsAdmin");
        note->setStyleSheet(QString("color: %1;").arg(theme::DANGER));
        buttons->addWidget(note);
    }
    auto* refresh =
        ui::button(content_, QStringLiteral("↻ Refresh"), "refreshCheckoutButton", ButtonRole::Neutral);
    connect(refresh, &QPushButton::clicked, this, [this] { guarded_quiet([this] { _build(); }); });
    buttons->addWidget(refresh);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
}

void CheckoutTab::_process() {
    if (!stay_) return;
    // A date that is not valid ends the attempt before any question is asked.
    if (!dates_are_valid(win, {date_})) return;
    // "↻ Refresh" or a rebuild while the question or the fee decision is open replaces the date field, the
    // remarks and perhaps the stay, so the check-out keeps what the user was asked about.
    const AskedCheckout asked{.stay = *stay_,
                              .name = win->student_value("full_name"),
                              .checkout_date = ss(date_->text()),
                              .remarks = util::trim(ss(remarks_->toPlainText()))};
    if (!confirm_checkout(win, asked)) return;
    // The dues are read again now: fees paid or added since the tab was built count as they stand.
    checkout::UnpaidSums dues;
    try {
        // Asked after the confirmation, since the stay may have ended while the question was open.
        // A read that throws is shown as a failure, and nothing has been written by then.
        if (!still_active(win, win->db(), asked)) return;
        dues = checkout::unpaid_sums(win->db(), asked.stay.student_id);
    } catch (const std::exception& e) {
        platform::show_error(win, "Checkout", QStringLiteral("Failed: ") + e.what());
        return;
    }
    // With no dues there is nothing to decide, so the check-out goes ahead at once.
    if (!dues.any()) {
        finish(asked, checkout::FeeDecision::None);
        return;
    }
    // _process() returns while the dialog is still open, and the answer arrives later. The tab may
    // be gone by then, so the callback holds a QPointer, which turns null with the tab, and its
    // own copy of what was asked.
    QPointer<CheckoutTab> self(this);
    auto* dialog = new FeeDecisionDialog(
        win, dues, session::current_role() == session::ROLE_ADMIN,
        [self, asked](checkout::FeeDecision d) {
            // Here None means that no choice was made, so nobody is checked out. The callback runs
            // outside the guard of the process button and therefore brings its own.
            if (self && d != checkout::FeeDecision::None)
                guarded(self, "Checkout", [&] { self->finish(asked, d); });
        },
        QSize(420, 230));
    dialog->setObjectName("feeDecisionDialog");
    dialog->show();
}

// Does the check-out first and returns if it throws, so the logs and the message below speak only
// of one that went through.
void CheckoutTab::finish(const AskedCheckout& asked, checkout::FeeDecision decision) {
    // Built from the copied answers and not from the widgets, which a rebuild may have replaced
    // since. The role is the one logged in at this moment.
    const checkout::CheckoutRequest request{.allocation_id = asked.stay.allocation_id,
                                            .checkout_date = asked.checkout_date,
                                            .remarks = asked.remarks,
                                            .decision = decision,
                                            .role = session::current_role()};
    try {
        // A stay that ended while the fee decision was open is refused by the check-out itself.
        checkout::check_out(win->db(), request, StudentDetailWindow::currency());
    } catch (const std::exception& e) {
        platform::show_error(win, "Checkout", QStringLiteral("Failed: ") + e.what());
        return;
    }
    const std::string user = ss(win->username());
    const std::string id = ss(win->student_id());
    // Outside the try above, because the check-out is already done here: an exception from the
    // logs goes to the guard around the caller and is not reported as a failed check-out.
    activity::log_student_event(
        win->db(), id, activity::EVENT_CHECKOUT,
        "Checked out on " + request.checkout_date + ". Remarks: " + request.remarks + ". Settlement: " +
            (decision == checkout::FeeDecision::CancelFees ? "fees cancelled" : "fees retained"),
        user);
    activity::log_action(user, "Student Checked Out",
                         "Student " + id + " | Allocation " + std::to_string(request.allocation_id) +
                             " | Date " + request.checkout_date);
    platform::show_info(win, "Checkout",
                        qs(asked.name + " has been checked out.\nCheckout date: " + request.checkout_date));
    // This tab's own button is on the stack, so the tabs are rebuilt once it has returned.
    QPointer<StudentDetailWindow> window(win);
    // A zero timer runs its action from the event loop, after the present handler has returned.
    // With the window as context it is dropped if the window is destroyed first.
    QTimer::singleShot(0, win, [window] {
        if (!window) return;
        guarded_quiet([&] {
            // The records come first, because the tabs refreshed below read the student's status
            // and the allocation from the window and would otherwise still show the stay as
            // active.
            window->reload_records();
            window->_refresh_allocation_tabs();
        });
        // Each tab refreshes under its own guard, so one that fails does not stop the next. A key
        // whose tab is absent or is no StudentTab gives null and is skipped.
        for (const char* key : {StudentDetailWindow::ALLOCATION_TAB, StudentDetailWindow::PAYMENTS_TAB,
                                StudentDetailWindow::CHECKOUT_TAB})
            if (auto* t = qobject_cast<StudentTab*>(window->tab(key))) guarded_quiet([&] { t->refresh(); });
    });
}

}  // namespace bunkhold::ui
