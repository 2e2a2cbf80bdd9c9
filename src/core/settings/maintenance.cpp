/*
 * Measures, compacts, reindexes, empties and rebuilds the main database, prunes the activity log
 * and deletes stray files under the application folder. Counting yields TableCount values, which
 * the two formatters turn into text without touching the database again. Every function that needs
 * a connection opens its own and closes it on return, so callers have none to pass in. Changes
 * that span several tables run in one transaction, while VACUUM runs outside any, because SQLite
 * refuses it inside one. The writers of the main database use connect_direct, whose foreign keys
 * are off, so tables can be emptied or dropped whatever still refers to them.
 */
#include "settings/maintenance.h"

#include <filesystem>
#include <sstream>

#include "activity/log_store.h"
#include "backup/backup.h"
#include "settings/app_settings.h"
#include "store/db.h"
#include "store/schema.h"
#include "util/date.h"
#include "util/paths.h"
#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::settings {

namespace fs = std::filesystem;

const std::vector<std::string> DB_INFO_TABLES = {"user",       "student", "room",     "bed",
                                                 "allocation", "payment", "expenses", "monthly_fees"};

// Each name is both the table counted and the label printed, so it must match the schema; a
// misspelt one shows as N/A instead of failing.
const std::vector<std::string> STATS_TABLES = {
    "user",       "student",    "room_type",        "room",     "bed",
    "meal",       "allocation", "payment",          "expenses", "monthly_fees",
    "daily_fees", "reports",    "student_documents"};

// The rows that point at students, rooms, beds, meals, allocations, fees and payments go with them, so
// no old row can attach itself to a new one that takes over a restarted id.
const std::vector<std::string> CLEARED_TABLES = {"student_documents",
                                                 "payment_receipts",
                                                 "daily_fees",
                                                 "monthly_fees",
                                                 "payment",
                                                 "allocation",
                                                 "expenses",
                                                 "bed",
                                                 "room",
                                                 "room_type",
                                                 "meal",
                                                 "student",
                                                 "reports",
                                                 "booking",
                                                 "quick_booking",
                                                 "student_history",
                                                 "student_charges",
                                                 "charge_bills",
                                                 "pending_charge_units"};

namespace {

// Pads by bytes and never cuts: "user" at width 20 gains 16 spaces, while a longer name keeps its
// length and pushes the number to the right.
std::string pad(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// 42 at width 6 becomes four spaces and "42"; a number wider than the column is printed whole.
std::string right(long long n, int width) {
    const std::string digits = std::to_string(n);
    return digits.size() >= std::size_t(width) ? digits : std::string(width - digits.size(), ' ') + digits;
}

// "monthly_fees" becomes "Monthly_fees": only the first byte is raised and underscores stay. The
// cast matters because toupper is undefined for negative char values.
std::string capitalize(const std::string& s) {
    std::string out = util::to_lower(s);
    if (!out.empty()) out[0] = char(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

// Collects the names before returning, so no read of the catalogue is still open when a caller
// drops or reindexes the tables. Reindexing takes the internal "sqlite_" tables too; the reset
// leaves them out because SQLite does not let them be dropped.
std::vector<std::string> user_tables(SQLite::Database& db, bool with_internal) {
    SQLite::Statement q(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    std::vector<std::string> out;
    while (q.executeStep()) {
        std::string name = q.getColumn(0).getString();
        if (!with_internal && util::starts_with(name, "sqlite_")) continue;
        out.push_back(name);
    }
    return out;
}

}  // namespace

std::vector<TableCount> count_tables(const std::vector<std::string>& tables) {
    // Read-only, so a missing file makes the constructor throw instead of creating an empty
    // database.
    SQLite::Database db(util::main_db_path().string(), SQLite::OPEN_READONLY, 5000);
    std::vector<TableCount> out;
    for (const auto& t : tables) {
        TableCount c{t, std::nullopt};
        try {
            // The catch is inside the loop, so a table that is missing or unreadable keeps its
            // empty count and the remaining ones are still counted.
            c.count = store::count_rows(db, t);
        } catch (const SQLite::Exception&) {
        }
        out.push_back(c);
    }
    return out;
}

std::string format_db_info(const std::vector<TableCount>& counts) {
    std::string out;
    for (const auto& c : counts) {
        if (!out.empty()) out += "\n";
        out += "  " + pad(capitalize(c.table), 20) + " ";
        out += c.count ? right(*c.count, 6) + " records" : std::string("    N/A");
    }
    return out;
}

std::string format_db_stats(const std::vector<TableCount>& counts, std::optional<double> size_mb) {
    // The rule character takes several bytes in UTF-8, so it is appended as a string 35 times; the
    // fill constructor of std::string repeats a single char only.
    const std::string rule = [] {
        std::string r;
        for (int i = 0; i < 35; ++i) r += "─";
        return r;
    }();
    std::string out = "📊 Database Statistics:\n" + rule + "\n\n";
    long long total = 0;
    for (const auto& c : counts) {
        out += "  " + pad(c.table, 22) + " ";
        if (c.count) {
            out += right(*c.count, 6) + " records\n";
            // Only counted tables add to the total: counts of 3, none and 5 give 8.
            total += *c.count;
        } else {
            out += "    N/A\n";
        }
    }
    out += "\n" + rule + "\n";
    out += "  " + pad("TOTAL", 22) + " " + right(total, 6) + " records";
    if (size_mb) out += "\n\n  Database Size: " + format_mb(*size_mb) + " MB";
    return out;
}

std::optional<double> database_size_mb() {
    std::error_code ec;
    // Any failure to read the size, not just a missing file, comes back as none through the error
    // code. 3,145,728 bytes give 3.0.
    auto size = fs::file_size(util::main_db_path(), ec);
    if (ec) return std::nullopt;
    return double(size) / (1024.0 * 1024.0);
}

std::string format_mb(double mb) {
    return util::fixed_text(mb, 2);
}

void optimize_database() {
    SQLite::Database db = store::connect_direct();
    db.exec("VACUUM");
}

void rebuild_indexes() {
    SQLite::Database db = store::connect_direct();
    // One transaction covers all the tables, so a failure on one rolls back the rebuilds before
    // it.
    SQLite::Transaction tx(db);
    // The schema-qualified form names a table only, never a collation sequence.
    for (const auto& t : user_tables(db, true)) db.exec("REINDEX main." + util::quote_identifier(t));
    tx.commit();
}

PurgeResult purge_old_logs(const std::string& days_text) {
    PurgeResult r;
    // Parsed before the log is opened, so refused text leaves every entry in place.
    r.days = parse_days(days_text, LOG_RETENTION_MIN, LOG_RETENTION_MAX, "Log retention");
    // With 30 days, run on the 31st of a month, the cutoff is the 1st of that month, and entries
    // from the 1st on are kept.
    const std::string cutoff = util::Date::today().add_days(-r.days).str();
    activity::initialize_db();
    SQLite::Database db = activity::connect_log_db();
    SQLite::Statement del(db, "DELETE FROM logs WHERE timestamp < ?");
    del.bind(1, cutoff);
    r.deleted = del.exec();
    return r;
}

int clear_temp_files() {
    const fs::path root = util::app_dir();
    std::error_code ec;
    // symlink_status does not follow links, so a root that is itself a link, or does not exist,
    // ends here with nothing deleted.
    if (!fs::is_directory(fs::symlink_status(root, ec))) return 0;

    std::vector<fs::path> kept = {util::database_dir(),
                                  util::students_dir(),
                                  util::student_documents_dir(),
                                  util::receipts_dir(),
                                  util::reports_dir(),
                                  util::default_backup_dir(),
                                  backup::get_configured_backup_dir()};
    // equivalent compares the directories themselves, not their spelling, so a backup folder
    // configured through another path to the same place is still recognised. A kept folder that
    // does not exist yields false through the error code and matches nothing.
    auto is_kept = [&](const fs::path& dir) {
        for (const auto& k : kept)
            if (fs::equivalent(dir, k, ec)) return true;
        return false;
    };

    int count = 0;
    // The iterator does not follow directory symlinks; symlinks themselves are left alone too.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::none);
         it != fs::recursive_directory_iterator(); ++it) {
        const auto status = it->symlink_status();
        if (fs::is_symlink(status)) continue;
        if (fs::is_directory(status)) {
            // Stops the iterator from entering this directory, so nothing below it is looked at,
            // whatever its ending.
            if (is_kept(it->path())) it.disable_recursion_pending();
            continue;
        }
        if (!fs::is_regular_file(status)) continue;
        const std::string name = it->path().filename().string();
        if (!(util::ends_with(name, ".tmp") || util::ends_with(name, ".bak") ||
              util::ends_with(name, ".log")))
            continue;
        // Matches anywhere in the parent path, so a file in a folder named "old_database" stays
        // although that folder is not in the kept list.
        if (it->path().parent_path().string().find("database") != std::string::npos) continue;
        // This overload throws on failure; files removed before that stay removed and the count is
        // not returned.
        fs::remove(it->path());
        ++count;
    }
    return count;
}

void clear_all_data() {
    SQLite::Database db = store::connect_direct();
    SQLite::Transaction tx(db);
    // SQLite makes sqlite_sequence only once a table with AUTOINCREMENT exists, and deleting from
    // it before then would throw.
    const bool has_sequence = store::table_exists(db, "sqlite_sequence");
    for (const auto& t : CLEARED_TABLES) {
        // Skipping absent tables lets a file that lacks some of them be cleared as well.
        if (!store::table_exists(db, t.c_str())) continue;
        db.exec("DELETE FROM " + util::quote_identifier(t));
        if (has_sequence) {
            // AUTOINCREMENT continues from the highest id recorded here even when the table is
            // empty; with its row gone, the next insert gets 1. A table without AUTOINCREMENT has
            // no row here, and the delete does nothing.
            SQLite::Statement seq(db, "DELETE FROM sqlite_sequence WHERE name = ?");
            seq.bind(1, t);
            seq.exec();
        }
    }
    tx.commit();
}

void factory_reset() {
    {
        // The block closes this connection before initialize_database opens its own on the same
        // file.
        SQLite::Database db = store::connect_direct();
        SQLite::Transaction tx(db);
        for (const auto& t : user_tables(db, false))
            db.exec("DROP TABLE IF EXISTS " + util::quote_identifier(t));
        // The sequence table cannot be dropped; emptied, every id starts again at 1.
        if (store::table_exists(db, "sqlite_sequence")) db.exec("DELETE FROM sqlite_sequence");
        tx.commit();
        // Must follow the commit, and gives the space of the dropped tables back to the file
        // system.
        db.exec("VACUUM");
    }
    // Runs in a transaction of its own after the drop is committed, so a failure here does not
    // bring the old tables back.
    store::initialize_database();
}

}  // namespace bunkhold::settings
