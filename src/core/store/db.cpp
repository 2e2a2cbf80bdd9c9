#include "store/db.h"

#include "util/files.h"
#include "util/paths.h"
#include "util/text.h"

namespace bunkhold::store {

namespace {
ConnectionHook& connection_hook() {
    static ConnectionHook hook;
    return hook;
}

SQLite::Database open_main(bool foreign_keys) {
    util::make_private_dirs(util::database_dir());
    util::ensure_private_file(util::main_db_path());
    // Each connection is used by one thread only, so it goes without SQLite's lock around every call, which
    // costs much when a page reads tens of thousands of rows.
    SQLite::Database db(util::main_db_path().string(),
                        SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX, 5000);
    db.exec(foreign_keys ? "PRAGMA foreign_keys = ON" : "PRAGMA foreign_keys = OFF");
    // 16 MB of page cache (SQLite's default is 2 MB): a page that reads a large table through several
    // queries finds its pages still there instead of reading them from the file again.
    db.exec("PRAGMA cache_size = -16384");
    if (connection_hook()) connection_hook()(db);
    return db;
}
}  // namespace

void set_connection_hook(ConnectionHook hook) {
    connection_hook() = std::move(hook);
}

SQLite::Database connect_db() {
    return open_main(true);
}

SQLite::Database connect_direct() {
    return open_main(false);
}

Connection& PageConnection::get() {
    if (!db_) db_.emplace(open_());
    return *db_;
}

long long count_rows(SQLite::Database& db, const std::string& table) {
    SQLite::Statement q(db, "SELECT COUNT(*) FROM " + util::quote_identifier(table));
    q.executeStep();
    return q.getColumn(0).getInt64();
}

long long last_id(SQLite::Database& db) {
    return db.getLastInsertRowid();
}

}  // namespace bunkhold::store
