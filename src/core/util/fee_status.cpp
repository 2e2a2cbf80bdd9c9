/*
 * Converts fee statuses between enum and text through one table, WORDS, which the exact reader and
 * both writers share. The loose reader class_of_fee_status looks for fragments of words instead
 * and cannot fail.
 */
#include "util/fee_status.h"

#include "util/text.h"

namespace bunkhold::util {

namespace {

struct Words {
    FeeStatus status;
    const char* text;
    const char* label;
};
// In the order of the enum, so that a status indexes its own words.
constexpr Words WORDS[] = {
    {FeeStatus::Unpaid, "unpaid", "Unpaid"},
    {FeeStatus::Paid, "paid", "Paid"},
    {FeeStatus::Cancelled, "cancelled", "Cancelled"},
};

// The status is used as an index without a check, so a new enum value needs its row in WORDS at
// the same position.
const Words& words(FeeStatus status) {
    return WORDS[static_cast<int>(status)];
}

}  // namespace

std::optional<FeeStatus> parse_fee_status(const std::string& stored) {
    for (const Words& w : WORDS)
        if (stored == w.text) return w.status;
    return std::nullopt;
}

std::optional<FeeStatus> read_fee_status(const std::string& stored) {
    return parse_fee_status(to_lower(stored));
}

FeeStatus class_of_fee_status(const std::string& stored) {
    const std::string s = to_lower(trim(stored));
    // "Unpaid" also contains "paid", so "un" has to rule it out.
    if (s.find("paid") != std::string::npos && s.find("un") == std::string::npos) return FeeStatus::Paid;
    if (s.find("cancel") != std::string::npos) return FeeStatus::Cancelled;
    return FeeStatus::Unpaid;
}

const char* fee_status_text(FeeStatus status) {
    return words(status).text;
}

const char* fee_status_label(FeeStatus status) {
    return words(status).label;
}

std::vector<FeeStatus> filtered_fee_statuses() {
    return {FeeStatus::Unpaid, FeeStatus::Paid};
}

}  // namespace bunkhold::util
