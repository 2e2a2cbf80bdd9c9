#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

namespace bunkhold::fees {

// The fee runs of the start of a session, made each time the login screen is shown: the monthly rent rows,
// the daily overstay rows and the automatic charge bills that have fallen due, in that order. A failing run
// prints its console line and never stops the next one or the login.
void run_session_start_fees();

// The single runs; each opens its own connection and a failure reaches the caller.
void generate_monthly_fees();
void generate_daily_fee();
void generate_auto_charge_bills();

// The same runs on a given connection; each returns the number of rows (or bills) it wrote. The monthly and
// overstay runs are all-or-nothing; in the automatic run every bill stands on its own.
int generate_monthly_fees(SQLite::Database& db);
int generate_daily_fee(SQLite::Database& db);
int generate_auto_charge_bills(SQLite::Database& db);

}  // namespace bunkhold::fees
