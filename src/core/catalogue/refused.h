#pragma once

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <string>

#include "util/error.h"

namespace bunkhold::catalogue {

// A change the catalogue's rules refuse, with the box the page shows for it (title and text).
class Refused : public Error {
public:
    Refused(std::string title, const std::string& text) : Error(text), title_(std::move(title)) {}
    const std::string& title() const { return title_; }

private:
    std::string title_;
};

// Whether the database refused a statement because other rows still refer to the one it touched.
inline bool is_foreign_key_failure(const SQLite::Exception& e) {
    return e.getExtendedErrorCode() == SQLITE_CONSTRAINT_FOREIGNKEY;
}

}  // namespace bunkhold::catalogue
