#pragma once

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <string>

#include "util/refusal.h"

namespace bunkhold::catalogue {

// A change the catalogue's rules refuse; the catalogue pages show every refusal in an error box.
inline Refusal refused(std::string title, const std::string& text) {
    return Refusal(Refusal::Box::Error, std::move(title), text);
}

// Whether the database refused a statement because other rows still refer to the one it touched.
inline bool is_foreign_key_failure(const SQLite::Exception& e) {
    return e.getExtendedErrorCode() == SQLITE_CONSTRAINT_FOREIGNKEY;
}

}  // namespace bunkhold::catalogue
