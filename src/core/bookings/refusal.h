#pragma once

#include <string>

#include "util/error.h"

namespace bunkhold::bookings {

// A step the booking rules refuse before anything is written, with the box it is shown in.
class Refusal : public Error {
public:
    enum class Box { Warning, Error };
    Refusal(Box box, std::string title, const std::string& text)
        : Error(text), box_(box), title_(std::move(title)) {}
    Box box() const { return box_; }
    const std::string& title() const { return title_; }

private:
    Box box_;
    std::string title_;
};

// Cancelling and refunding are for "Admin" alone; an empty or unknown role is refused.
inline constexpr const char* ADMIN_ONLY_TEXT = "Only an Admin can cancel or refund bookings.";
void require_admin(const std::string& role);

}  // namespace bunkhold::bookings
