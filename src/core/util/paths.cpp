/*
 * Builds each path from home_dir, one function adding its folder or file name to another's result,
 * and converts between full paths and the text that is stored. No folder is created here.
 */
#include "util/paths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace bunkhold::util {

fs::path home_dir() {
    // An empty HOME counts as unset; the user database comes next, then the working folder.
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h);
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return fs::path(pw->pw_dir);
    return fs::current_path();
}

fs::path documents_dir() { return home_dir() / "Documents"; }
fs::path app_dir() { return documents_dir() / "Bunkhold"; }
fs::path database_dir() { return app_dir() / "database"; }
fs::path main_db_path() { return database_dir() / "bunkhold.db"; }
fs::path log_db_path() { return database_dir() / "bunkhold_logs.db"; }
fs::path default_backup_dir() { return app_dir() / "Backups"; }
fs::path receipts_dir() { return app_dir() / "HostelReceipts"; }
fs::path students_dir() { return app_dir() / "Students"; }
fs::path student_documents_dir() { return app_dir() / "StudentDocuments"; }
fs::path reports_dir() { return app_dir() / "BunkholdReports"; }

fs::path resolve_stored_path(const std::string& stored) {
    fs::path p(stored);
    if (p.is_absolute()) return p;
    return home_dir() / p;
}

std::string to_stored_path(const fs::path& p) {
    std::error_code ec;
    fs::path rel = fs::relative(p, home_dir(), ec);
    // A result starting with ".." lies outside HOME: /srv/a seen from /home/u is ../../srv/a, so p
    // is stored as given.
    if (!ec && !rel.empty() && *rel.begin() != "..") return rel.generic_string();
    return p.string();
}

}  // namespace bunkhold::util
