#pragma once

#include <QGroupBox>
#include <QString>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <map>
#include <vector>

#include "allocation/extra_charges.h"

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
        QString initial_cycle = QStringLiteral("Monthly");
        // Shows a failed catalogue read inside the section; otherwise the constructor throws it.
        bool show_read_error = true;
    };

    // Reads the catalogue through the form's connection, which must outlive the section.
    AdditionalChargesSelector(QWidget* parent, SQLite::Database& db, const QString& username);
    AdditionalChargesSelector(QWidget* parent, SQLite::Database& db, const QString& username,
                              Options options);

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
    // Ticks the untouched lines for a cycle ("Monthly" or "Daily").
    void apply_mandatory_autoselect(const QString& rent_type);
    // Writes the ticked lines for the new allocation (start date `today`) and asks for their first bills;
    // returns the lines written, 0 after a failure (logged, nothing kept).
    int save_selected_charges(std::int64_t allocation_id, const QString& today);

private:
    void build(SQLite::Database& db);

    QString username_;
    Options options_;
    SQLite::Database& db_;
    std::vector<std::int64_t> order_;  // catalogue order
};

}  // namespace bunkhold::ui
