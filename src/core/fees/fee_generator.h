#pragma once

namespace bunkhold::fees {

// The runs the login screen makes each time it is built: the fee rows that have fallen due and are missing.
void generate_monthly_fees();
void generate_daily_fee();
void generate_auto_charge_bills();

}  // namespace bunkhold::fees
