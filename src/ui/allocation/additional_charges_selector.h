#pragma once

#include <QGroupBox>
#include <QString>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <map>
#include <vector>

#include "allocation/extra_charges.h"
#include "store/db.h"
#include "util/cycle.h"

class QCheckBox;
class QLineEdit;

namespace bunkhold::ui {

// The "Additional Charges" section of the allocation forms: one line per active charge type with a tick, an
// editable amount and its billing kind. Mandatory types are ticked for the cycle they apply to until the user
// clicks their tick; after the allocation is committed the ticked lines become its charges, with the first
// bills the charge engine makes for them.
class AdditionalChargesSelector : public QGroupBox {
    Q_OBJECT
public:
    struct Options {
        int name_chars = 24;
        // Names the form in the log actions ("Charge Assign Failed ({context})").
        QString context = QStringLiteral("Allocation");
        QString initial_cycle = util::cycle_text(util::Cycle::Monthly);
        // Shows a failed catalogue read inside the section; otherwise the constructor throws it.
        bool show_read_error = true;
    };

    // Reads the catalogue through the form's connection once, while it is built.
    AdditionalChargesSelector(QWidget* parent, store::Connection& db);
    AdditionalChargesSelector(QWidget* parent, store::Connection& db, Options options);

    struct ChargeRow {
        allocation::ChargeOption option;
        QCheckBox* tick = nullptr;
        QLineEdit* amount = nullptr;
        bool user_touched = false;
    };
    // By charge type id.
    std::map<std::int64_t, ChargeRow> charge_rows;

    // The user clicked a tick: the tick rule leaves that line alone from now on.
    void _on_charge_toggle(std::int64_t charge_type_id);
    // Ticks the untouched lines for a cycle (as util::cycle_text names it).
    void apply_mandatory_autoselect(const QString& rent_type);
    // The ticked lines, in catalogue order, as the placement of the new stay writes them.
    std::vector<allocation::ChargePick> picks() const;
    // Names the form in its log actions: "Charge Assign Failed ({context})".
    const QString& context() const { return options_.context; }

private:
    Options options_;
    std::vector<std::int64_t> order_;  // catalogue order
};

}  // namespace bunkhold::ui
