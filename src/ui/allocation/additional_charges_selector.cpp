/*
 * Shows the defined charge types as rows with a tick box and an editable amount, and reports the
 * ticked ones through picks(). The constructor reads the options once and builds a row for each,
 * kept in charge_rows by id, with order_ holding the sequence. Ticks come from two sides:
 * apply_mandatory_autoselect sets them by rent cycle, and the user clicks them. The first click
 * marks a row as touched, and from then on automatic ticking leaves it alone.
 */
#include "ui/allocation/additional_charges_selector.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "session/currency.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/theme.h"
#include "util/real_text.h"

namespace bunkhold::ui {

AdditionalChargesSelector::AdditionalChargesSelector(QWidget* parent, store::Connection& db)
    : AdditionalChargesSelector(parent, db, Options{}) {}

// The body must read options_, not `options`, which has already been moved from.
AdditionalChargesSelector::AdditionalChargesSelector(QWidget* parent, store::Connection& db, Options options)
    : QGroupBox(QStringLiteral("Additional Charges"), parent), options_(std::move(options)) {
    setObjectName("additionalCharges");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("chargesScroll");
    scroll->setFixedHeight(140);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget(scroll);
    content->setObjectName("chargesContent");
    scroll->setWidget(content);
    outer->addWidget(scroll);

    std::vector<allocation::ChargeOption> options_read;
    QString failure;
    try {
        options_read = allocation::load_charge_options(db);
    } catch (const std::exception& e) {
        // Without show_read_error the failure goes on to the caller and no selector is built; with
        // it, the text is shown in place of the rows.
        if (!options_.show_read_error) throw;
        failure = QString::fromStdString(e.what());
    }

    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    // Fills the grid's first cell with a single notice. Both callers return right after it, so
    // charge_rows and order_ stay empty and picks() gives an empty list.
    auto message = [&](const QString& text, const char* colour) {
        auto* label = new QLabel(text, content);
        label->setObjectName("chargesMessage");
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setStyleSheet(QString("color: %1;").arg(colour));
        grid->addWidget(label, 0, 0);
        grid->setRowStretch(1, 1);
    };
    if (!failure.isEmpty()) {
        message("Could not load charges: " + failure, theme::DANGER_STRONG);
        return;
    }
    if (options_read.empty()) {
        message("No charge types defined.", theme::MUTED);
        return;
    }

    const QString symbol = qs(session::get_currency());
    const std::pair<QString, int> headings[] = {
        {"Apply", 6}, {"Charge", options_.name_chars}, {"Amount (" + symbol + ")", 16}, {"Type", 12}};
    for (int c = 0; c < 4; ++c) {
        auto* h = new QLabel(headings[c].first, content);
        h->setFont(platform::font("Arial", 9, true));
        h->setMinimumWidth(platform::char_width(h, headings[c].second));
        grid->addWidget(h, 0, c);
    }

    // Row 0 holds the headings.
    int r = 1;
    for (const auto& option : options_read) {
        const std::int64_t id = option.charge_type_id;
        ChargeRow row;
        row.option = option;
        row.tick = new QCheckBox(content);
        row.tick->setObjectName(QString("chargeTick_%1").arg(id));
        // clicked, unlike toggled, isn't emitted by setChecked, so automatic ticking never counts
        // as the user's choice. The lambda captures the id and looks the row up later, since `row`
        // is a local that is copied into the map below.
        connect(row.tick, &QCheckBox::clicked, this, [this, id] { _on_charge_toggle(id); });
        auto* name = new QLabel(qs(allocation::charge_label(option)), content);
        name->setObjectName(QString("chargeName_%1").arg(id));
        name->setTextFormat(Qt::PlainText);
        name->setMinimumWidth(platform::char_width(name, options_.name_chars));
        row.tick->setAccessibleName(name->text());
        row.amount = new QLineEdit(qs(util::real_text(option.default_amount)), content);
        row.amount->setObjectName(QString("chargeAmount_%1").arg(id));
        row.amount->setFixedWidth(platform::char_width(row.amount, 14));
        row.amount->setAccessibleName(name->text() + " amount");
        auto* kind = new QLabel(qs(allocation::charge_kind_text(option)), content);
        kind->setTextFormat(Qt::PlainText);
        set_text_role(kind, TextRole::Muted);
        grid->addWidget(row.tick, r, 0, Qt::AlignHCenter);
        grid->addWidget(name, r, 1);
        grid->addWidget(row.amount, r, 2);
        grid->addWidget(kind, r, 3);
        ++r;
        order_.push_back(id);
        charge_rows.emplace(id, row);
    }
    // The row after the last charge takes the spare height and keeps the others packed at the top:
    // three charges fill rows 1 to 3, and row 4 stretches.
    grid->setRowStretch(r, 1);
    grid->setColumnStretch(1, 1);
    // Needs the finished rows, so it comes last.
    apply_mandatory_autoselect(options_.initial_cycle);
}

void AdditionalChargesSelector::_on_charge_toggle(std::int64_t charge_type_id) {
    auto it = charge_rows.find(charge_type_id);
    if (it != charge_rows.end()) it->second.user_touched = true;
}

// Can be called again whenever the rent type changes: untouched rows are ticked or unticked to
// suit the new cycle, touched ones keep the user's choice.
void AdditionalChargesSelector::apply_mandatory_autoselect(const QString& rent_type) {
    const std::string cycle = rent_type.toStdString();
    for (auto& [id, row] : charge_rows)
        if (!row.user_touched) row.tick->setChecked(allocation::auto_ticked(row.option, cycle));
}

// Lists the ticked charges in the order they were loaded. at() relies on order_ and charge_rows
// being filled together.
std::vector<allocation::ChargePick> AdditionalChargesSelector::picks() const {
    std::vector<allocation::ChargePick> out;
    for (std::int64_t id : order_) {
        const ChargeRow& row = charge_rows.at(id);
        if (!row.tick->isChecked()) continue;
        // The amount goes out as typed, unparsed, next to the default. The last value is true only
        // for a mandatory charge the user never clicked: unticking and reticking one makes it
        // false, though the box looks the same. Editing the amount alone doesn't change it.
        out.push_back({id, row.amount->text().toStdString(), row.option.default_amount,
                       row.option.is_mandatory && !row.user_touched});
    }
    return out;
}

}  // namespace bunkhold::ui
