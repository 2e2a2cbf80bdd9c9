#pragma once

#include <filesystem>
#include <vector>

#include "activity/log_viewer.h"

namespace bunkhold::documents {

// Writes the activity-log rows as CSV at `path`, complete or not at all, readable by the owner only.
// Throws bunkhold::Error in plain words.
void export_logs_csv(const std::filesystem::path& path, const std::vector<activity::LogRow>& rows);

}  // namespace bunkhold::documents
