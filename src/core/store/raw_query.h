#pragma once

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace bunkhold::store {

// A read-only query stepped through SQLite's own interface, for the passes over tens of thousands of rows
// (the login's fee runs, the analytics page), where a column object per value costs more than the read
// itself. Columns are read from `get()` with sqlite3_column_*. Errors throw as SQLite::Exception.
class RawQuery {
public:
    template <class... Args>
    RawQuery(SQLite::Database& db, const std::string& sql, const Args&... args)
        : db_(db.getHandle()), statement_(nullptr, sqlite3_finalize) {
        sqlite3_stmt* prepared = nullptr;
        check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &prepared, nullptr));
        statement_.reset(prepared);
        int i = 0;
        (bind(++i, args), ...);
    }

    // Steps to the next row; false after the last.
    bool step() {
        const int rc = sqlite3_step(statement_.get());
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw SQLite::Exception(db_, rc);
    }
    sqlite3_stmt* get() const { return statement_.get(); }

private:
    void check(int rc) const {
        if (rc != SQLITE_OK) throw SQLite::Exception(db_, rc);
    }
    void bind(int i, const std::string& text) {
        check(sqlite3_bind_text(get(), i, text.data(), int(text.size()), SQLITE_TRANSIENT));
    }
    void bind(int i, int value) { check(sqlite3_bind_int(get(), i, value)); }

    sqlite3* db_;
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement_;
};

// A text column read in place, without copying it; NULL reads as empty.
inline std::string_view raw_text(sqlite3_stmt* st, int column) {
    const unsigned char* t = sqlite3_column_text(st, column);
    if (!t) return {};
    return {reinterpret_cast<const char*>(t), std::size_t(sqlite3_column_bytes(st, column))};
}

}  // namespace bunkhold::store
