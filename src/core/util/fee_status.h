#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bunkhold::util {

// Where a fee row stands (`monthly_fees`, `daily_fees`); a charge bill's status uses the same words.
// Stored as the text "unpaid", "paid" or "cancelled".
enum class FeeStatus { Unpaid, Paid, Cancelled };

// The stored text exactly; nothing for any other text.
std::optional<FeeStatus> parse_fee_status(const std::string& stored);
// The stored text in any letter case, as the fee and bill lists and their filters compare it.
std::optional<FeeStatus> read_fee_status(const std::string& stored);
// A stored text read as loosely as the fee history of a checked-out student colours it: trimmed and in any
// letter case, a text that holds "paid" but not "un" is Paid, else one that holds "cancel" is Cancelled;
// every other text, a missing one included, is Unpaid.
FeeStatus class_of_fee_status(const std::string& stored);
// "unpaid", "paid" or "cancelled".
const char* fee_status_text(FeeStatus status);
// "Unpaid", "Paid" or "Cancelled": the status as the status filters name it.
const char* fee_status_label(FeeStatus status);
// The statuses a fee or bill status filter offers, in their order (its "All" comes after them).
std::vector<FeeStatus> filtered_fee_statuses();

}  // namespace bunkhold::util
