/*
 * Builds the registration form, shows the currency of the chosen country, and hands the typed
 * values to session::save_hostel. The constructor creates the inputs, fills the choices and lays
 * them out in rows, and only then connects the signals and links the keyboard order. Saving copies
 * the fields as text into a HostelForm; the returned status decides between a message, after which
 * the form stays as typed, and the success callback.
 */
#include "ui/forms/add_hostel_page.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "session/currency.h"
#include "session/hostel_record.h"
#include "ui/forms/brand_screen.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

namespace {
// Sizes the box to show the given number of lines: with a line spacing of 20, 4 lines give 20 * 4
// + 12 = 92 pixels. The font must be set before it is measured.
QPlainTextEdit* text_input(QWidget* card, const QString& name, int lines) {
    auto* t = new QPlainTextEdit(card);
    t->setObjectName(name);
    t->setFont(platform::font("Segoe UI", 11));
    // Tab would otherwise be typed into the text instead of moving to the next field.
    t->setTabChangesFocus(true);
    const QFontMetrics fm(t->font());
    t->setFixedHeight(fm.lineSpacing() * lines + 12);
    return t;
}

QComboBox* choice(QWidget* card, const QString& name) {
    auto* c = new QComboBox(card);
    c->setObjectName(name);
    c->setFont(platform::font("Segoe UI", 11));
    // Without free typing, the saved type and country can only come from the lists.
    c->setEditable(false);
    return c;
}
}  // namespace

AddHostelPage::AddHostelPage(QWidget* parent, std::function<void()> on_success)
    : QWidget(parent), on_success_(std::move(on_success)) {
    setObjectName("addHostelPage");

    QFrame* card = build_brand_screen(this, REGISTER_BRAND, QSize(500, 750));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(30, 20, 30, 20);
    v->addWidget(card_title(card, "Add Your Hostel"));
    v->addSpacing(10);

    auto* grid = new QFormLayout;
    grid->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    grid->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Captures by reference, which holds because it is called only inside this constructor. The
    // input doubles as the label's buddy.
    auto add_row = [&](const QString& label, QWidget* input) {
        grid->addRow(card_label(card, label, input), input);
    };

    name_ = card_input(card, "hostelName");
    type_ = choice(card, "hostelType");
    type_->addItems({"Boys", "Girls", "Co-Hostel"});
    owner_ = card_input(card, "ownerName");
    phone_ = card_input(card, "phoneNumber");
    email_ = card_input(card, "hostelEmail");
    year_ = card_input(card, "establishedYear");
    country_ = choice(card, "country");
    // The shown text is also the key that show_currency looks up, so both must use the same
    // country names.
    for (const auto& option : session::CURRENCY_OPTIONS) country_->addItem(QString::fromUtf8(option.country));
    description_ = text_input(card, "description", 4);
    address_ = text_input(card, "address", 3);
    city_ = card_input(card, "city");
    area_ = card_input(card, "area");
    postal_code_ = card_input(card, "postalCode");

    add_row("Hostel Name", name_);
    add_row("Hostel Type", type_);
    add_row("Owner Name", owner_);
    add_row("Phone Number", phone_);
    add_row("E-mail", email_);
    add_row("Established Year", year_);
    add_row("Country", country_);
    add_row("Description", description_);
    add_row("Address", address_);
    add_row("City", city_);
    add_row("Area / Sector", area_);
    add_row("Postal Code", postal_code_);
    v->addLayout(grid);

    currency_ = new QLabel(card);
    currency_->setObjectName("currencyLine");
    QFont italic = platform::font("Segoe UI", 10);
    italic.setItalic(true);
    currency_->setFont(italic);
    set_text_role(currency_, TextRole::Muted);
    v->addWidget(currency_);
    v->addSpacing(10);
    add_button_ = card_button(card, "Add Hostel", "addHostelButton", 20);
    v->addWidget(add_button_, 0, Qt::AlignHCenter);
    v->addWidget(card_note(card, "Fill all required details to add your hostel."));
    v->addStretch(1);

    // The first country was selected while the list was being filled, before the connection below,
    // so the line needs this first call.
    show_currency();
    connect(country_, &QComboBox::currentIndexChanged, this, [this] { show_currency(); });
    connect(add_button_, &QPushButton::clicked, this, &AddHostelPage::save_hostel);
    // The order follows the rows on screen and ends with the button, where Return presses it.
    chain_focus(this, {name_, type_, owner_, phone_, email_, year_, country_, description_, address_, city_,
                       area_, postal_code_, add_button_});
    // Focus given to the page as a whole goes on to the name field.
    setFocusProxy(name_);
    name_->setFocus();
}

void AddHostelPage::show_currency() {
    // A country that is not found yields null and leaves the line blank; a code "USD" with the
    // symbol "$" would read "Currency: USD ($)".
    const session::CurrencyOption* option =
        session::find_currency_option(country_->currentText().toStdString());
    currency_->setText(option ? QStringLiteral("Currency: %1 (%2)")
                                    .arg(QString::fromUtf8(option->code), QString::fromUtf8(option->symbol))
                              : QString());
}

void AddHostelPage::save_hostel() {
    guarded(this, "Database Error", [this] {
        session::HostelForm form;
        form.hostel_name = name_->text().toStdString();
        form.hostel_type = type_->currentText().toStdString();
        form.owner_name = owner_->text().toStdString();
        form.phone_number = phone_->text().toStdString();
        form.email = email_->text().toStdString();
        // The year is passed on as typed; unacceptable text comes back as the InvalidYear status,
        // so nothing is converted here.
        form.established_year = year_->text().toStdString();
        form.country = country_->currentText().toStdString();
        form.description = description_->toPlainText().toStdString();
        form.address = address_->toPlainText().toStdString();
        form.city = city_->text().toStdString();
        form.area = area_->text().toStdString();
        form.postal_code = postal_code_->text().toStdString();

        // Database errors reach the guard, which shows them under "Database Error".
        const session::HostelResult result = session::save_hostel(form);
        switch (result.status) {
            case session::HostelStatus::AlreadyExists:
                platform::show_warning(this, "Exists", "Hostel already exists.");
                return;
            case session::HostelStatus::MissingFields:
                platform::show_error(this, "Error", "Required fields missing");
                return;
            case session::HostelStatus::InvalidYear:
                platform::show_warning(
                    this, "Invalid Year",
                    "Established Year must be a whole number (for example 2015), or left empty.");
                year_->setFocus();
                return;
            case session::HostelStatus::Added:
                // The one status that leaves the switch without returning, so the callback below
                // runs only after a successful save.
                break;
        }
        // Calling an empty std::function throws, so a page made without a callback skips it.
        if (on_success_) on_success_();
    });
}

}  // namespace bunkhold::ui
