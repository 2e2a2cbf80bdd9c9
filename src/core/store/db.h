#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <functional>
#include <string>

namespace bunkhold::store {

// A connection to the main database. One policy holds for all of them: each page opens one connection when
// it is built and owns it for its life; a child widget (a section, a chooser, a dialog) gets the page's
// connection only for as long as the page lives and never keeps or closes it; core functions take the
// connection from their caller and open their own only when called without one.
using Connection = SQLite::Database;

// A new connection to the main database with foreign keys on and a 5-second busy time-out.
// Creates the database folder when missing. The caller commits what it keeps.
SQLite::Database connect_db();

// The same file opened directly: foreign keys stay off, for the operations that work that way.
SQLite::Database connect_direct();

// For tests only: run on every new connection to the main database once it is set up, so that a test can
// shorten the busy time-out or refuse writes without changing the program's defaults. Empty: nothing runs.
using ConnectionHook = std::function<void(SQLite::Database&)>;
void set_connection_hook(ConnectionHook hook);

// Rows in a table; for tests, checks and the first-screen choice.
long long count_rows(SQLite::Database& db, const std::string& table);

// The id of the row just inserted on this connection.
long long last_id(SQLite::Database& db);

}  // namespace bunkhold::store
