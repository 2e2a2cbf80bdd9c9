#include "backup/restore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <chrono>

#include "backup/backup.h"
#include "store/schema.h"
#include "util/clock.h"
#include "util/error.h"
#include "util/paths.h"
#include "util/real_text.h"

namespace bunkhold::backup {

namespace {

// Tables every database of this program has had; the rest are added by the schema step after a restore.
const char* const REQUIRED_TABLES[] = {"user", "hostel",     "student",      "room_type",  "room",   "bed",
                                       "meal", "allocation", "monthly_fees", "daily_fees", "payment"};

util::TimePoint to_system(fs::file_time_type t) {
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(t));
}

std::string size_mb(std::uintmax_t bytes) {
    return util::fixed_text(double(bytes) / (1024.0 * 1024.0), 2) + " MB";
}

}  // namespace

std::vector<BackupEntry> load_backup_history() {
    std::vector<BackupEntry> out;
    for (const auto& p : list_backups(get_configured_backup_dir())) {
        out.push_back({util::format_local(to_system(fs::last_write_time(p)), "%Y-%m-%d %H:%M:%S"),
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

void check_backup_file(const fs::path& file) {
    try {
        SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "PRAGMA integrity_check");
        std::string verdict;
        while (q.executeStep()) verdict += (verdict.empty() ? "" : "; ") + q.getColumn(0).getString();
        if (verdict != "ok") throw Error("The backup file is damaged: " + verdict);
        for (const char* t : REQUIRED_TABLES)
            if (!store::table_exists(db, t))
                throw Error("The backup file is not a Bunkhold database (the table '" + std::string(t) +
                            "' is missing).");
    } catch (const SQLite::Exception& e) {
        throw Error("The backup file cannot be read as a database: " + std::string(e.what()));
    }
}

fs::path safety_copy_path() {
    return fs::path(util::main_db_path().string() + ".backup");
}

void restore_backup(const fs::path& backup_file) {
    check_backup_file(backup_file);

    const fs::path main = util::main_db_path();
    const fs::path safety = safety_copy_path();
    const fs::path incoming = fs::path(main.string() + ".restoring");
    fs::create_directories(main.parent_path());
    std::error_code ec;
    try {
        if (fs::exists(main)) util::copy_file_with_times(main, safety);
        // Copied beside the database first and renamed into place, so the live file is never half-written.
        util::copy_file_with_times(backup_file, incoming);
        check_backup_file(incoming);
        fs::rename(incoming, main);
        // A journal left by the previous file must not be played back into the restored one.
        fs::remove(fs::path(main.string() + "-journal"), ec);
        store::initialize_database();
        fs::remove(safety);
    } catch (...) {
        fs::remove(incoming, ec);
        if (fs::exists(safety, ec)) {
            util::copy_file_with_times(safety, main);
            fs::remove(safety, ec);
        }
        throw;
    }
}

}  // namespace bunkhold::backup
