#pragma once

#include <filesystem>
#include <string>

namespace bunkhold::util {

namespace fs = std::filesystem;

// Everything the program stores lies under the HOME folder, read at each call so tests can move it.
fs::path home_dir();
fs::path documents_dir();
fs::path app_dir();                     // ~/Documents/Bunkhold
fs::path database_dir();                // ~/Documents/Bunkhold/database
fs::path main_db_path();                // .../database/bunkhold.db
fs::path log_db_path();                 // .../database/bunkhold_logs.db
fs::path default_backup_dir();          // ~/Documents/Bunkhold/Backups
fs::path receipts_dir();                // ~/Documents/Bunkhold/HostelReceipts
fs::path students_dir();                // ~/Documents/Bunkhold/Students
fs::path student_documents_dir();       // ~/Documents/Bunkhold/StudentDocuments
fs::path reports_dir();                 // ~/Documents/Bunkhold/BunkholdReports

// A stored path relative to HOME becomes absolute; an absolute one stays.
fs::path resolve_stored_path(const std::string& stored);
// A path under HOME as stored relative text; others stay absolute.
std::string to_stored_path(const fs::path& p);

}  // namespace bunkhold::util
