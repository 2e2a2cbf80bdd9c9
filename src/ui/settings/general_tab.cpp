/*
 * Shows the hostel record and the country in one form and writes them back on Save. The
 * constructor fills the fields from a record its caller has already read, while the country and
 * currency come from the session's currency state. A change of country only rewrites the currency
 * label. On Save, typed() gathers the fields into a new record, settings::save_hostel_settings
 * stores it together with the country, and the currency code it returns goes into the activity
 * log. The session's copy of the hostel info is synced last, once the record has been stored.
 */
#include "ui/settings/general_tab.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "session/currency.h"
#include "session/hostel_sync.h"
#include "settings/validation.h"
#include "ui/platform/dialogs.h"
#include "ui/settings/settings_common.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

using namespace settings_ui;

namespace {
// A code of "USD" with the symbol "$" gives "USD ($)".
QString currency_text(const std::string& code, const std::string& symbol) {
    return qs(code) + " (" + qs(symbol) + ")";
}
}  // namespace

GeneralSettingsTab::GeneralSettingsTab(QWidget* parent, const settings::HostelRecord& r,
                                       const QString& read_error)
    : QWidget(parent) {
    setObjectName("generalSettingsTab");
    auto* layout = new QVBoxLayout(this);

    // A failed read does not stop the form: it is still built from the record passed in, so this
    // warning is what tells the user that the fields do not show stored data.
    if (!read_error.isEmpty()) {
        auto* warn = text_label("Could not read the hostel record: " + read_error, this);
        warn->setObjectName("hostelReadError");
        warn->setStyleSheet((QString("color: ") + theme::DANGER_STRONG + ";"));
        warn->setWordWrap(true);
        layout->addWidget(warn);
    }

    QFormLayout* info = add_form_section(layout, "Hostel Information");
    hostel_name_ = line("hostelNameEdit", r.hostel_name);
    info->addRow("Hostel Name *", hostel_name_);
    hostel_type_ = new QComboBox(this);
    hostel_type_->setObjectName("hostelTypeCombo");
    for (const char* t : settings::HOSTEL_TYPES) hostel_type_->addItem(t);
    // findText gives -1 for a stored type that is not in HOSTEL_TYPES, and index -1 leaves the
    // combo without a selection. currentText() is then empty, and so is the type that typed()
    // returns.
    hostel_type_->setCurrentIndex(hostel_type_->findText(qs(r.hostel_type)));
    info->addRow("Hostel Type *", hostel_type_);
    established_year_ = line("establishedYearEdit", r.established_year);
    info->addRow("Established Year", established_year_);
    description_ = area("descriptionEdit", r.description);
    info->addRow("Description", description_);

    QFormLayout* owner = add_form_section(layout, "Owner & Contact Information");
    owner_name_ = line("ownerNameEdit", r.owner_name);
    owner->addRow("Owner Name *", owner_name_);
    phone_ = line("phoneEdit", r.phone_number);
    owner->addRow("Phone Number *", phone_);
    email_ = line("emailEdit", r.email);
    owner->addRow("E-mail *", email_);

    QFormLayout* address = add_form_section(layout, "Address Information");
    address_ = area("addressEdit", r.address);
    address->addRow("Address *", address_);
    city_ = line("cityEdit", r.city);
    address->addRow("City *", city_);
    area_ = line("areaEdit", r.area);
    address->addRow("Area / Sector", area_);
    postal_code_ = line("postalCodeEdit", r.postal_code);
    address->addRow("Postal Code", postal_code_);

    QFormLayout* money = add_form_section(layout, "Currency & Country Settings");
    country_ = new QComboBox(this);
    country_->setObjectName("countryCombo");
    for (const auto& o : session::CURRENCY_OPTIONS) country_->addItem(QString::fromUtf8(o.country));
    const auto& state = session::currency_state();
    country_->setCurrentIndex(country_->findText(qs(state.country)));
    money->addRow("Country *", country_);
    currency_label_ = text_label(currency_text(state.currency_code, state.currency_symbol), this);
    currency_label_->setObjectName("currencyLabel");
    currency_label_->setStyleSheet((QString("color: ") + theme::ACCENT + "; font-weight: bold;"));
    money->addRow("Currency", currency_label_);
    // Connected only after the stored country has been selected, so that selection does not fire
    // the slot; the label got its first text straight from the session state.
    connect(country_, &QComboBox::currentIndexChanged, this, &GeneralSettingsTab::on_country_changed);

    auto* save = new QPushButton("Save Hostel Settings", this);
    save->setObjectName("saveHostelButton");
    // save_general_settings has handlers around the store and the sync only. Whatever is thrown
    // elsewhere in it, for instance while logging, passes up to guarded.
    connect(save, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { save_general_settings(); }); });
    layout->addWidget(save, 0, Qt::AlignLeft);
    layout->addStretch();
}

QLineEdit* GeneralSettingsTab::line(const char* name, const std::string& value) {
    auto* e = new QLineEdit(qs(value), this);
    e->setObjectName(name);
    return e;
}

QPlainTextEdit* GeneralSettingsTab::area(const char* name, const std::string& value) {
    auto* e = new QPlainTextEdit(qs(value), this);
    e->setObjectName(name);
    // Without this the Tab key would type a tab character, and keyboard users could not leave the
    // field with it.
    e->setTabChangesFocus(true);
    const int line_height = e->fontMetrics().lineSpacing();
    // Room for two lines of text plus the document margin and the frame, both counted for top and
    // bottom. With a line spacing of 16, a margin of 4 and a frame of 1 that is 32 + 8 + 2 = 42
    // pixels.
    e->setFixedHeight(line_height * 2 + 2 * int(e->document()->documentMargin()) + 2 * e->frameWidth());
    return e;
}

void GeneralSettingsTab::on_country_changed() {
    // A country without a currency option leaves the label as it was.
    if (const auto* o = session::find_currency_option(ss(country_->currentText())))
        currency_label_->setText(currency_text(o->code, o->symbol));
}

// Takes the texts exactly as entered, without trimming or checking; rejected input shows up as a
// ValidationError from the save.
settings::HostelRecord GeneralSettingsTab::typed() const {
    settings::HostelRecord r;
    r.hostel_name = ss(hostel_name_->text());
    r.hostel_type = ss(hostel_type_->currentText());
    r.established_year = ss(established_year_->text());
    r.description = ss(description_->toPlainText());
    r.owner_name = ss(owner_name_->text());
    r.phone_number = ss(phone_->text());
    r.email = ss(email_->text());
    r.address = ss(address_->toPlainText());
    r.city = ss(city_->text());
    r.area = ss(area_->text());
    r.postal_code = ss(postal_code_->text());
    return r;
}

void GeneralSettingsTab::save_general_settings() {
    const settings::HostelRecord record = typed();
    std::string code;
    try {
        code = settings::save_hostel_settings(record, ss(country_->currentText()));
    } catch (const settings::ValidationError& e) {
        // This handler stands before the general one so that rejected input gets a warning, not
        // the error dialog. Both return early, leaving the form as typed and nothing logged.
        platform::show_warning(this, "Validation Error", e.what());
        return;
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to save hostel settings:\n") + e.what());
        return;
    }
    // Read after the save, because the success message shows the currency the session holds, not
    // the text of the label.
    const auto& state = session::currency_state();
    activity::log_action(log_user(), "Update Hostel Settings",
                         "Hostel info updated (" + settings::validate_hostel_record(record).hostel_name +
                             ") | Currency: " + code);
    platform::show_info(this, "Success",
                        "Hostel information saved successfully!\nCurrency set to: " +
                            currency_text(state.currency_code, state.currency_symbol));
    // By now the record is stored and logged, and a failure of the sync undoes neither.
    try {
        session::sync_user_hostel_info();
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Failed to save hostel settings:\n") + e.what());
    }
}

}  // namespace bunkhold::ui
