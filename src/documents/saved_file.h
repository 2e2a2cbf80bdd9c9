#pragma once

#include <filesystem>
#include <functional>

class QIODevice;

namespace bunkhold::documents {

// Writes a file that appears only complete: `write` fills a temporary file beside `path` (QSaveFile), which
// is then renamed over `path` and made readable by its owner only. Throws bunkhold::Error in plain words;
// on failure nothing is left at `path` that was not there before.
void save_file(const std::filesystem::path& path, const std::function<void(QIODevice&)>& write);

}  // namespace bunkhold::documents
