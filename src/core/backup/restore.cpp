#include "backup/restore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "backup/backup.h"
#include "store/db.h"
#include "store/schema.h"
#include "store/schema_check.h"
#include "util/clock.h"
#include "util/error.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::backup {

namespace {

std::string size_mb(std::uintmax_t bytes) {
    return util::fixed_text(double(bytes) / (1024.0 * 1024.0), 2) + " MB";
}

}  // namespace

std::vector<BackupEntry> load_backup_history() {
    std::vector<BackupEntry> out;
    for (const auto& p : list_backups(get_configured_backup_dir())) {
        out.push_back({util::format_local(backup_written_time(p), "%Y-%m-%d %H:%M:%S"),
                       p.filename().string(), size_mb(fs::file_size(p))});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const BackupEntry& a, const BackupEntry& b) { return a.date > b.date; });
    return out;
}

std::optional<fs::path> find_backup(const std::string& file_name) {
    // Only a plain backup file name is taken, so no row can point outside the backup folder.
    if (!is_backup_file_name(file_name) || fs::path(file_name).filename() != fs::path(file_name))
        return std::nullopt;
    fs::path p = get_configured_backup_dir() / file_name;
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    return p;
}

namespace {

// Two or three sentences are enough to say what is wrong; a foreign file would list dozens.
constexpr std::size_t SHOWN_DIFFERENCES = 3;

std::string first_differences(const std::vector<std::string>& all) {
    std::vector<std::string> shown(all.begin(),
                                   all.begin() + std::ptrdiff_t(std::min(all.size(), SHOWN_DIFFERENCES)));
    std::string text = util::join(shown, "; ");
    if (all.size() > shown.size()) text += "; and " + std::to_string(all.size() - shown.size()) + " more";
    return text;
}

}  // namespace

void check_backup_file(const fs::path& file) {
    std::vector<std::string> differences;
    try {
        SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "PRAGMA integrity_check");
        std::string verdict;
        while (q.executeStep()) verdict += (verdict.empty() ? "" : "; ") + q.getColumn(0).getString();
        if (verdict != "ok") throw Error("The backup file is damaged: " + verdict);
        differences = store::schema_differences(db);
    } catch (const SQLite::Exception& e) {
        throw Error("The backup file cannot be read as a database: " + std::string(e.what()));
    }
    if (!differences.empty())
        throw Error("The backup file is not a database of this program: " + first_differences(differences) +
                    ".");
}

fs::path safety_copy_path() {
    return fs::path(util::main_db_path().string() + ".backup");
}

namespace {

// Brings a checked copy up to the current schema before it goes live, so nothing can fail after the swap.
void upgrade_schema(const fs::path& file) {
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
    SQLite::Transaction tx(db);
    store::create_schema(db);
    tx.commit();
}

// The live file copied beside itself and compared byte for byte, so the restore goes on only with a
// complete copy to fall back to.
void make_safety_copy(const fs::path& main, const fs::path& safety) {
    try {
        util::copy_file_atomically(main, safety, /*keep_times=*/true);
    } catch (const Error& e) {
        throw Error("The safety copy of the current database could not be written (" + std::string(e.what()) +
                    "). Nothing was changed.");
    }
    if (!util::same_content(main, safety))
        throw Error("The safety copy of the current database does not match it. Nothing was changed.");
}

// Waits the connection's busy time-out for every other writer to finish and then keeps them out, so the
// file is not swapped while another connection (a second copy of the program) is in the middle of a write.
// Refuses while one still holds the file.
SQLite::Database lock_live_database() {
    SQLite::Database db = store::connect_direct();
    try {
        db.exec("BEGIN EXCLUSIVE");
    } catch (const SQLite::Exception& e) {
        throw Error("The current database is in use by another program (" + std::string(e.what()) +
                    "). Nothing was changed.");
    }
    return db;
}

}  // namespace

void restore_backup(const fs::path& backup_file) {
    const fs::path main = util::main_db_path();
    const fs::path safety = safety_copy_path();
    util::make_private_dirs(main.parent_path());

    // The backup is copied beside the live file, checked and upgraded there; the live file is touched only
    // by the final rename, which replaces it whole or not at all.
    fs::path incoming;
    bool made_safety_copy = false;
    std::error_code ec;
    try {
        try {
            incoming = util::copy_to_temp(backup_file, main.parent_path(), /*keep_times=*/true);
        } catch (const Error& e) {
            throw Error("The backup could not be copied (" + std::string(e.what()) +
                        "). Nothing was changed.");
        }
        check_backup_file(incoming);
        upgrade_schema(incoming);
        std::optional<SQLite::Database> lock;
        if (fs::exists(main)) {
            lock.emplace(lock_live_database());
            made_safety_copy = true;
            make_safety_copy(main, safety);
        }
        util::rename_into_place(incoming, main);
    } catch (...) {
        if (!incoming.empty()) fs::remove(incoming, ec);
        if (made_safety_copy) fs::remove(safety, ec);
        throw;
    }
    // A journal left by the previous file must not be played back into the restored one.
    fs::remove(fs::path(main.string() + "-journal"), ec);
    fs::remove(safety, ec);
}

}  // namespace bunkhold::backup
