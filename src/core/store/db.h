#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <functional>
#include <optional>
#include <string>

namespace bunkhold::store {

// A connection to the main database. One policy holds for all of them.
//
// A page or window opens one connection when it is built, owns it for its life and passes it to every core
// call it makes. A child widget (a tab, a section, a chooser, a dialog) uses its parent's connection only
// while the parent lives and never keeps or closes it; a window that can outlive its opener (one parented
// to the main window, as the room map's and the dashboard's windows are) opens its own. Core functions take
// the connection from their caller and open their own only when called without one. So it is for the
// dashboard, the room map, the allocation form and details, the allocate-now form, the bookings page and
// its windows, the rent payments and invoices pages, the checked-out students page, the report generator,
// the analytics page and the student window.
//
// Opened per action instead (each action opens, commits and closes its own; the page keeps none between):
// - the settings page and its tabs: they restore, reset, empty and compact the database file itself, which
//   no connection of theirs may span;
// - the check-out page and the expenses page: each action meets the database as it is then, so that a
//   file made read-only or a write lock taken after the page was built refuses that action plainly
//   (a connection held from before would not see the first);
// - the pages whose every action is one core call that opens, commits and closes its own connection, as
//   their behaviour states: the catalogue pages (room types, rooms, beds, meal plans), the students list and
//   the student form, the charges page with its tabs and the charge-assignment dialog (from the student
//   window too), the first-run registration and hostel forms, the login screen with its policy dialog, the
//   password-recovery window and the start-up's first-screen choice;
// - the activity-log viewer, which reads the log's own file per read.
// Two actions of pages that hold one open another of a different kind for themselves: the rent-adjustment
// voucher of the allocation edit (foreign keys on, beside the form's direct connection) and the receipt
// documents (read-only, from the payments, invoices and student windows).
using Connection = SQLite::Database;

// A new connection to the main database with foreign keys on and a 5-second busy time-out.
// Creates the database folder when missing. The caller commits what it keeps.
SQLite::Database connect_db();

// The same file opened directly: foreign keys stay off, for the operations that work that way.
SQLite::Database connect_direct();

// The connection of a page that holds one, opened at its first use (while the page is built) and kept for
// the page's life. One that could not be opened is tried again at the next use, so such a page recovers
// from a database it could not reach as one opening per action would.
class PageConnection {
public:
    explicit PageConnection(Connection (*open)() = connect_db) : open_(open) {}
    Connection& get();

private:
    Connection (*open_)();
    std::optional<Connection> db_;
};

// For tests only: run on every new connection to the main database once it is set up, so that a test can
// shorten the busy time-out or refuse writes without changing the program's defaults. Empty: nothing runs.
using ConnectionHook = std::function<void(SQLite::Database&)>;
void set_connection_hook(ConnectionHook hook);

// Rows in a table; for tests, checks and the first-screen choice.
long long count_rows(SQLite::Database& db, const std::string& table);

// The id of the row just inserted on this connection.
long long last_id(SQLite::Database& db);

}  // namespace bunkhold::store
