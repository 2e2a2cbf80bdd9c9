#pragma once

#include <optional>
#include <string>

namespace bunkhold::util {

// Where a payment stands (`payment.status`). Payments are written "paid", except that the payments page
// writes its status choice as it shows it ("Paid"); "pending", "unpaid" and "partial" are read and offered
// by the filters but written by no part today.
enum class PaymentStatus { Paid, Pending, Unpaid, Partial };

// The stored text exactly; nothing for any other text.
std::optional<PaymentStatus> parse_payment_status(const std::string& stored);
// The stored text in any letter case, as every reader of a payment's status but the check-out compares it.
std::optional<PaymentStatus> read_payment_status(const std::string& stored);
// "paid", "pending", "unpaid" or "partial".
const char* payment_status_text(PaymentStatus status);
// "Paid", "Pending", "Unpaid" or "Partial": the status as the status choices and filters name it.
const char* payment_status_label(PaymentStatus status);

}  // namespace bunkhold::util
