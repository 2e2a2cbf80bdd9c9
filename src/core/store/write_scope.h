#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

namespace bunkhold::store {

// One all-or-nothing group of writes on a connection. Outside a transaction it is a transaction of its own
// (committed by release()); inside the caller's transaction it is a savepoint that release() folds into the
// caller's work. Destroyed without release(), it undoes exactly its own writes and leaves the caller's.
class WriteScope {
public:
    explicit WriteScope(SQLite::Database& db, std::string name = "bunkhold_write");
    ~WriteScope();
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

    void release();

private:
    SQLite::Database& db_;
    std::string name_;
    bool done_ = false;
};

}  // namespace bunkhold::store
