/*
 * Holds what the settings tabs share: framed sections, a fixed-width font, the user name for log
 * entries, and the way out once the database has been replaced or wiped. Both section builders get
 * their frame from make_box and differ in the layout they put inside it.
 */
#include "ui/settings/settings_common.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "session/currency.h"
#include "session/state.h"

namespace bunkhold::ui::settings_ui {

std::string log_user() {
    const std::string& u = session::current_user();
    return u.empty() ? std::string("Unknown") : u;
}

namespace {
// `into` must already be installed on a widget, since that widget becomes the parent of the box.
QGroupBox* make_box(QVBoxLayout* into, const QString& title) {
    // A title's "&" is text, not a keyboard mnemonic.
    auto* box = new QGroupBox(QString(title).replace("&", "&&"), into->parentWidget());
    // Through the style sheet, so only the title is bold and the fields keep their own font.
    box->setStyleSheet("QGroupBox { font-weight: bold; }");
    into->addWidget(box);
    return box;
}
}  // namespace

QFormLayout* add_form_section(QVBoxLayout* into, const QString& title, QGroupBox** out) {
    QGroupBox* box = make_box(into, title);
    if (out) *out = box;
    auto* form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft);
    return form;
}

QVBoxLayout* add_section(QVBoxLayout* into, const QString& title, QGroupBox** out) {
    QGroupBox* box = make_box(into, title);
    if (out) *out = box;
    return new QVBoxLayout(box);
}

void use_fixed_font(QWidget* w) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(10);
    w->setFont(f);
}

void return_to_first_screen(QWidget* from, Navigator* navigator) {
    // Queued entries are written before the login is cleared. The currency state is reset before
    // it is loaded again, so no old value lingers in it.
    activity::flush_remaining_logs();
    session::login_state() = session::LoginState{};
    session::currency_state() = session::CurrencyState{};
    session::load_currency_from_db();
    if (navigator && navigator->return_to_first_screen()) return;
    from->setEnabled(false);
}

}  // namespace bunkhold::ui::settings_ui
