#pragma once

#include <string>

#include "util/error.h"

namespace bunkhold {

// A step the rules refuse before anything is written, worded for the user with the box it is shown in (a
// warning or an error, and its title), so that every window shows the same refusal the same way.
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

}  // namespace bunkhold
