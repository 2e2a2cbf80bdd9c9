#pragma once

#include <QByteArray>

#include <filesystem>

namespace bunkhold::documents {

// Writes a file that appears only complete: the bytes go to a temporary file beside `path` (QSaveFile), which
// is then renamed over `path` and made readable by its owner only. A short write (a full disk) counts as a
// failure. Throws bunkhold::Error in plain words; on failure nothing is left at `path` that was not there.
void save_file(const std::filesystem::path& path, const QByteArray& bytes);

}  // namespace bunkhold::documents
