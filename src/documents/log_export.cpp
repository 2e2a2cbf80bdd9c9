/*
 * Writes the given log rows to path as CSV, formatted by activity::logs_csv.
 */
#include "documents/log_export.h"

#include "documents/saved_file.h"

namespace bunkhold::documents {

void export_logs_csv(const std::filesystem::path& path, const std::vector<activity::LogRow>& rows) {
    save_file(path, QByteArray::fromStdString(activity::logs_csv(rows)));
}

}  // namespace bunkhold::documents
