#include "fees/fee_generator.h"

namespace bunkhold::fees {

void generate_monthly_fees() {}
void generate_daily_fee() {}
void generate_auto_charge_bills() {}

}  // namespace bunkhold::fees
