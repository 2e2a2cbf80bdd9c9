#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

#include "checkout/checkout.h"

class QWidget;

namespace bunkhold::ui {

// What a check-out acts on, taken when the user is asked: a row chosen or a screen rebuilt while the
// question or the fee decision is open must change neither whom the answer checks out nor the date and
// remarks it writes. The check-out page and the student window's check-out tab both keep one.
struct AskedCheckout {
    checkout::CheckoutAllocation stay;
    std::string name;  // as the question shows it
    std::string checkout_date;
    std::string remarks;
};

// "Confirm Checkout" about the student asked about; true on Yes.
bool confirm_checkout(QWidget* parent, const AskedCheckout& asked);

// False, having said so over `parent`, when the stay asked about has ended meanwhile: checked after the
// question, before the dues are read and the fee decision is asked for. The check-out itself refuses a stay
// that ends later.
bool still_active(QWidget* parent, SQLite::Database& db, const AskedCheckout& asked);

}  // namespace bunkhold::ui
