/*
 * Shows a student's unpaid monthly and daily sums in a modal dialog and hands at most one answer
 * to the caller's callback. The buttons end in decide() and the window's close in closeEvent();
 * both share decided_, so whichever comes first answers and the other stays silent. The dialog
 * deletes itself once closed, so the caller must not keep a pointer to it.
 */
#include "ui/checkout/fee_decision_dialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "session/currency.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/theme.h"
#include "util/money.h"

namespace bunkhold::ui {

FeeDecisionDialog::FeeDecisionDialog(QWidget* parent, const checkout::UnpaidSums& dues, bool offer_cancel,
                                     Decided on_decided, QSize size)
    : QDialog(parent), on_decided_(std::move(on_decided)) {
    setObjectName("feeDecisionDialog");
    setWindowTitle("Unpaid Fees Found");
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);

    const std::string c = session::get_currency();
    const QString text = QStringLiteral("There are unpaid fees:\n\nMonthly: ") +
                         qs(util::money(c, dues.monthly)) + "\nDaily:   " + qs(util::money(c, dues.daily)) +
                         "\n" + QString(34, '-') + "\nTotal:   " + qs(util::money(c, dues.total())) +
                         "\n\nWhat do you want to do?";
    auto* layout = new QVBoxLayout(this);
    auto* label = text_label(text, this);
    label->setObjectName("feeDecisionText");
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(label, 1);

    auto* row = new QHBoxLayout();
    // The helper runs only inside the constructor, so it may capture by reference; the click
    // handler outlives it and therefore copies d.
    auto add = [&](const QString& title, const QString& name, ButtonRole role, checkout::FeeDecision d) {
        auto* b = ui::button(this, title, name, role);
        // Twelve characters wide, wider where the text and the style's padding need it.
        b->ensurePolished();
        b->setMinimumWidth(std::max(platform::char_width(b, 12), b->sizeHint().width()));
        connect(b, &QPushButton::clicked, this, [this, d] { decide(d); });
        row->addWidget(b);
    };
    if (offer_cancel)
        add("Cancel Fees", "cancelFeesButton", ButtonRole::Danger, checkout::FeeDecision::CancelFees);
    add("Keep Unpaid", "keepUnpaidButton", ButtonRole::Pending, checkout::FeeDecision::KeepUnpaid);
    add("Abort", "abortButton", ButtonRole::Quiet, checkout::FeeDecision::None);
    layout->addLayout(row);
    // Takes the larger value of each dimension: with 400 x 220 asked for and a hint of 430 x 200,
    // the dialog becomes 430 x 220.
    setFixedSize(size.expandedTo(sizeHint()));
}

void FeeDecisionDialog::decide(checkout::FeeDecision decision) {
    if (decided_) return;
    // Set before the callback runs, so the close() below reaches closeEvent() with the answer
    // already given and no None follows it.
    decided_ = true;
    hide();
    if (on_decided_) guarded(parentWidget(), "Checkout Error", [&] { on_decided_(decision); });
    close();
}

void FeeDecisionDialog::closeEvent(QCloseEvent* event) {
    if (!decided_) {
        decided_ = true;
        if (on_decided_)
            guarded(parentWidget(), "Checkout Error", [&] { on_decided_(checkout::FeeDecision::None); });
    }
    event->accept();
}

}  // namespace bunkhold::ui
