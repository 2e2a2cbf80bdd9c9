/*
 * Ties each payment status to its stored word and its label through one table. The two readers
 * search it by word, while the text and label functions index it by enum value, so a new status
 * needs its row at the matching position.
 */
#include "util/payment_status.h"

#include "util/text.h"

namespace bunkhold::util {

namespace {

struct Words {
    PaymentStatus status;
    const char* text;
    const char* label;
};
// In the order of the enum, so that a status indexes its own words.
constexpr Words WORDS[] = {
    {PaymentStatus::Paid, "paid", "Paid"},
    {PaymentStatus::Pending, "pending", "Pending"},
    {PaymentStatus::Unpaid, "unpaid", "Unpaid"},
    {PaymentStatus::Partial, "partial", "Partial"},
};

const Words& words(PaymentStatus status) {
    return WORDS[static_cast<int>(status)];
}

}  // namespace

std::optional<PaymentStatus> parse_payment_status(const std::string& stored) {
    for (const Words& w : WORDS)
        if (stored == w.text) return w.status;
    return std::nullopt;
}

std::optional<PaymentStatus> read_payment_status(const std::string& stored) {
    // The table's words are lower case, so lowering the input is enough.
    return parse_payment_status(to_lower(stored));
}

const char* payment_status_text(PaymentStatus status) {
    return words(status).text;
}

const char* payment_status_label(PaymentStatus status) {
    return words(status).label;
}

}  // namespace bunkhold::util
