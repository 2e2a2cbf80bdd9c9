/*
 * Shows the rent before and after an edit and turns the difference into a payment, or lets the
 * user decline. The constructor keeps its own copy of the allocation summary and fills the fields
 * with starting values. From there one button checks the input, inserts the payment and accepts;
 * the other only logs and rejects. Both handlers run through guarded, and the end of the dialog
 * also schedules its deletion.
 */
#include "ui/allocation/rent_voucher_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "session/currency.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/theme.h"
#include "util/money.h"
#include "util/text.h"

namespace bunkhold::ui {

RentAdjustmentVoucherDialog::RentAdjustmentVoucherDialog(QWidget* parent,
                                                         const allocation::AllocationSummary& alloc,
                                                         double old_rent, double new_rent, double diff,
                                                         const QString& username)
    : QDialog(parent), alloc_(alloc), diff_(diff), username_(username) {
    setObjectName("rentVoucherDialog");
    setWindowTitle("Rent Adjustment Voucher");
    setModal(true);
    // Accepting, rejecting and the window's close button all emit finished, so the dialog frees
    // itself on each of these paths. It must therefore be created with new, and the opener must
    // not delete it afterwards.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet((QString("#rentVoucherDialog { background: ") + theme::BACKGROUND + "; }"));
    const std::string sym = session::get_currency();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* heading = new QLabel("Rent Adjustment Detected", this);
    heading->setFont(platform::font("Arial", 13, true));
    heading->setStyleSheet((QString("color: ") + theme::TITLE_TEXT + ";"));
    layout->addWidget(heading);

    // The difference is printed as the caller passed it; it is not worked out again from the two
    // rents.
    auto* figures = text_label(
        qs("Old Rent: " + util::money_plain(sym, old_rent) +
           "\nNew Rent: " + util::money_plain(sym, new_rent) + "\nDifference: " + util::money_symbol(sym) +
           " " + allocation::signed_cents(diff) + "  (Extra Charge)"),
        this);
    figures->setObjectName("voucherFigures");
    layout->addWidget(figures);

    auto* ask =
        new QLabel("Create a payment voucher for this period?\nYou can edit the amount below or skip.", this);
    ask->setStyleSheet((QString("color: ") + theme::SECONDARY_TEXT + ";"));
    layout->addWidget(ask);

    auto* grid = new QGridLayout();
    // This is only a starting value. create_voucher reads the amount back from the field, while
    // diff_ serves just the log entry in skip().
    amount_ = new QLineEdit(qs(util::plain(diff)), this);
    amount_->setObjectName("voucherAmount");
    amount_->setFixedWidth(platform::char_width(amount_, 18));
    method_ = new QComboBox(this);
    method_->setObjectName("voucherMethod");
    method_->addItems({"Cash", "Bank Transfer", "Card", "Other"});
    note_ = new QLineEdit("Rent extra charge for allocation edit", this);
    note_->setObjectName("voucherNote");
    note_->setFixedWidth(platform::char_width(note_, 32));
    // Each label names its field for screen readers.
    const std::pair<QLabel*, QWidget*> rows[] = {
        {text_label(qs("Amount (" + sym + "):"), this), amount_},
        {new QLabel("Method:", this), method_},
        {new QLabel("Note:", this), note_},
    };
    for (int r = 0; r < 3; ++r) {
        rows[r].first->setBuddy(rows[r].second);
        grid->addWidget(rows[r].first, r, 0);
        grid->addWidget(rows[r].second, r, 1, Qt::AlignLeft);
    }
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout();
    auto* create = ui::button(this, "Create Voucher", "createVoucherButton", ButtonRole::Success, 16,
                              ButtonShape::Fixed);
    auto* skip_button =
        ui::button(this, "Skip", "skipVoucherButton", ButtonRole::Secondary, 12, ButtonShape::Fixed);
    connect(create, &QPushButton::clicked, this,
            [this] { guarded(this, "Voucher", [this] { create_voucher(); }); });
    connect(skip_button, &QPushButton::clicked, this,
            [this] { guarded(this, "Voucher", [this] { skip(); }); });
    buttons->addWidget(create);
    buttons->addWidget(skip_button);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // The window takes the size its layout asks for, so long figures widen it instead of being cut
    // off.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void RentAdjustmentVoucherDialog::skip() {
    // Logging comes first, so an exception from it leaves the dialog open. The window's own close
    // button goes straight to reject() and writes no such entry.
    activity::log_action(username_.toStdString(), "Rent Adjustment Skipped",
                         "Allocation " + std::to_string(alloc_.allocation_id) + " diff " +
                             allocation::signed_cents(diff_) + " (no voucher created)");
    reject();
}

void RentAdjustmentVoucherDialog::create_voucher() {
    const std::string text = util::trim(amount_->text().toStdString());
    // A blank field counts as 0.0, so it passes the first check and stops at the second with
    // "Amount must be greater than zero." Text that parse_amount cannot read stops at the first.
    // Both returns leave the dialog open with the input as typed.
    const auto amount = text.empty() ? std::optional<double>(0.0) : util::parse_amount(text);
    if (!amount) return platform::show_error(this, "Voucher", "Invalid amount.");
    if (*amount <= 0) return platform::show_error(this, "Voucher", "Amount must be greater than zero.");
    std::string method = method_->currentText().toStdString();
    if (method.empty()) method = "Cash";
    std::string note = util::trim(note_->text().toStdString());
    // A cleared note is replaced, so the insert does not get an empty text.
    if (note.empty()) note = "Rent extra charge";
    try {
        // The insert has its own handler so that its failure is named and the dialog stays open
        // for another try; accept() is reached only after a successful insert.
        allocation::_insert_rent_diff_payment(alloc_, *amount, method, note, username_.toStdString());
    } catch (const std::exception& e) {
        return platform::show_error(this, "Voucher", QString("Failed to create voucher:\n") + e.what());
    }
    platform::show_info(this, "Voucher", "Payment voucher created.");
    accept();
}

}  // namespace bunkhold::ui
