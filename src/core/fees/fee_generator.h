#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

namespace bunkhold::fees {

// The runs the login screen makes each time it is built: the fee rows that have fallen due and are missing.
// Each opens its own connection; a failure reaches the caller.
void generate_monthly_fees();
void generate_daily_fee();
void generate_auto_charge_bills();

// The same runs on a given connection; each returns the number of rows (or bills) it wrote. The monthly and
// overstay runs are all-or-nothing; in the automatic run every bill stands on its own.
int generate_monthly_fees(SQLite::Database& db);
int generate_daily_fee(SQLite::Database& db);
int generate_auto_charge_bills(SQLite::Database& db);

}  // namespace bunkhold::fees
