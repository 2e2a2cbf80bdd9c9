/*
 * Writes timestamped copies of the main database into a backup folder, deletes copies that have
 * grown too old, lists them and works out when each was written. A backup run goes from the folder
 * setting through a temporary copy to a rename onto a free name, and only then to the clean-up.
 * The file name pattern ties the parts together: listing and deletion both pass over files that do
 * not match it. Settings are read from the store at each call, and no state is kept here between
 * calls.
 */
#include "backup/backup.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

#include "store/settings.h"
#include "util/error.h"
#include "util/file_lock.h"
#include "util/files.h"
#include "util/leftovers.h"
#include "util/paths.h"
#include "util/text.h"

namespace bunkhold::backup {

namespace {
// The file clock may count from another epoch than the system clock, so file times are converted
// before they are subtracted from the current time.
util::TimePoint to_system(fs::file_time_type t) {
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(t));
}
}  // namespace

fs::path get_configured_backup_dir() {
    std::string folder = util::trim(store::load_setting("backup_folder", ""));
    if (folder.empty()) return util::default_backup_dir();
    return fs::path(folder);
}

std::string backup_file_name(util::TimePoint when) {
    return "hostel_backup_" + util::format_local(when, "%Y%m%d_%H%M%S") + ".db";
}

// Only the two ends are checked, so "hostel_backup_old.db" counts too. This test also decides
// which files apply_retention may delete.
bool is_backup_file_name(const std::string& name) {
    return util::starts_with(name, "hostel_backup_") && util::ends_with(name, ".db");
}

namespace {

// The time of a name "hostel_backup_YYYYMMDD_HHMMSS[_n].db", when it carries a real one.
std::optional<util::TimePoint> time_in_name(const std::string& name) {
    const std::string prefix = "hostel_backup_";
    // The prefix has 14 characters and the stamp 15, so a name under 29 characters is refused
    // before substr could run past its end.
    if (!is_backup_file_name(name) || name.size() < prefix.size() + 15) return std::nullopt;
    const std::string stamp = name.substr(prefix.size(), 15);  // YYYYMMDD_HHMMSS
    for (std::size_t i = 0; i < stamp.size(); ++i)
        if (i == 8 ? stamp[i] != '_' : (stamp[i] < '0' || stamp[i] > '9')) return std::nullopt;
    const std::string rest = name.substr(prefix.size() + 15);
    if (rest != ".db" && !util::starts_with(rest, "_")) return std::nullopt;
    // For example, "20260131_094500" becomes "2026-01-31 09:45:00", the same layout the check
    // below formats back to.
    const std::string text = stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " +
                             stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
    const util::TimePoint t = util::parse_local(text);
    // A stamp such as month 13 reads back as another time and is no time.
    if (util::format_local(t, "%Y-%m-%d %H:%M:%S") != text) return std::nullopt;
    return t;
}

std::optional<util::TimePoint> creation_time(const fs::path& p) {
    struct statx sx {};
    // statx can succeed on a file system that records no creation time, so the returned mask has
    // to be checked as well.
    if (statx(AT_FDCWD, p.c_str(), 0, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME))
        return std::nullopt;
    return util::TimePoint(std::chrono::duration_cast<util::TimePoint::duration>(
        std::chrono::seconds(sx.stx_btime.tv_sec) + std::chrono::nanoseconds(sx.stx_btime.tv_nsec)));
}

}  // namespace

util::TimePoint backup_written_time(const fs::path& backup) {
    if (auto t = time_in_name(backup.filename().string())) return *t;
    if (auto t = creation_time(backup)) return *t;
    return to_system(fs::last_write_time(backup));
}

// With 15 days kept, an age of 361 hours is expired for Manual (361 > 360) but not for Exit, where
// 361 / 24 gives 15 whole days. Exit expires a file from 384 hours on.
bool is_expired(util::TimePoint modified, util::TimePoint now, int retention_days, RetentionTest test) {
    auto age = now - modified;
    if (test == RetentionTest::Manual) return age > std::chrono::hours(24) * retention_days;
    auto whole_days = std::chrono::duration_cast<std::chrono::hours>(age).count() / 24;
    return whole_days > retention_days;
}

std::vector<fs::path> apply_retention(const fs::path& folder, int retention_days, RetentionTest test,
                                      const fs::path& keep) {
    std::vector<fs::path> deleted;
    auto now = util::now();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        if (!is_backup_file_name(entry.path().filename().string())) continue;
        // The new copy carries the database's modification time, so after a long spell without
        // changes it could count as expired at once; this check spares it. If the comparison
        // fails, the file goes on to the age test.
        if (fs::equivalent(entry.path(), keep, ec)) continue;
        if (is_expired(to_system(entry.last_write_time()), now, retention_days, test)) {
            fs::remove(entry.path());
            deleted.push_back(entry.path());
        }
    }
    return deleted;
}

namespace {

// A name not taken yet in the folder: a second backup within the same second gets "_2", a third "_3".
fs::path free_backup_path(const fs::path& folder, util::TimePoint when) {
    const fs::path first = folder / backup_file_name(when);
    const std::string stem = first.stem().string();
    fs::path p = first;
    std::error_code ec;
    for (int n = 2; fs::exists(p, ec) || ec; ++n) p = folder / (stem + "_" + std::to_string(n) + ".db");
    return p;
}

}  // namespace

int backup_retention_days() {
    const std::string retention = util::trim(store::load_setting("backup_retention", "15"));
    auto days = util::parse_int(retention);
    if (!days) throw Error("invalid literal for backup retention: '" + retention + "'");
    // A value the settings page would not take (from a restored or older database) is not used: 0 or less
    // would delete every backup.
    if (*days < BACKUP_RETENTION_MIN || *days > BACKUP_RETENTION_MAX) return BACKUP_RETENTION_DEFAULT;
    return int(*days);
}

BackupResult write_backup(RetentionTest test) {
    fs::path folder = get_configured_backup_dir();
    util::make_private_dirs(folder);
    // Written under a hidden temporary name and renamed only when complete, so a failed copy leaves no
    // truncated file that would count as a backup. Its lock is kept until then: another program sharing the
    // folder sweeps only copies that nobody holds.
    fs::path target;
    {
        // Declared before the copy and outside the try, so that the lock lasts past the rename.
        // The block ends before the clean-up starts.
        util::FileLock writing;
        const fs::path temp = util::copy_to_temp(util::main_db_path(), folder, /*keep_times=*/true, &writing);
        target = free_backup_path(folder, util::now());
        try {
            util::rename_into_place(temp, target);
        } catch (...) {
            // The error code overload keeps a failed removal from replacing the exception being
            // passed on.
            std::error_code ec;
            fs::remove(temp, ec);
            throw;
        }
    }

    BackupResult result{target, {}};
    result.deleted = apply_retention(folder, backup_retention_days(), test, target);
    return result;
}

int remove_interrupted_backups() {
    const fs::path standard = util::default_backup_dir();
    const fs::path configured = get_configured_backup_dir();
    int removed = util::remove_interrupted_backup_copies(standard);
    std::error_code ec;
    // The same folder can be spelled two ways, for instance through a symbolic link, and is then
    // swept once. When the comparison fails, as for a folder that does not exist, both are swept.
    if (configured != standard && !fs::equivalent(configured, standard, ec))
        removed += util::remove_interrupted_backup_copies(configured);
    return removed;
}

std::vector<fs::path> list_backups(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return out;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && is_backup_file_name(entry.path().filename().string()))
            out.push_back(entry.path());
    // The stamp has a fixed width with the year first, so descending text order is newest first.
    // Since "_" sorts after ".", a "_2" copy comes ahead of the plain name of the same second.
    std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) { return a.filename() > b.filename(); });
    return out;
}

}  // namespace bunkhold::backup
