#pragma once

#include "util/error.h"

namespace bunkhold::settings {

// A value the user typed was refused before anything was written; the text is shown as a warning.
class ValidationError : public Error {
public:
    using Error::Error;
};

}  // namespace bunkhold::settings
