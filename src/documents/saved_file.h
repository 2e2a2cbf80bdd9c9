#pragma once

#include <QByteArray>

#include <filesystem>
#include <functional>

class QIODevice;

namespace bunkhold::documents {

// Writes a file that appears only complete: the bytes go to a temporary file beside `path` (QSaveFile), which
// is then renamed over `path` and made readable by its owner only. A short write (a full disk) counts as a
// failure. Throws bunkhold::Error in plain words; on failure nothing is left at `path` that was not there.
void save_file(const std::filesystem::path& path, const QByteArray& bytes);

// The same for content too large to hold in memory: `write` puts it on the device it is given, in as many
// writes as it likes, and the file is put in place only when `write` returns and every byte is in the file.
// An exception from `write` leaves nothing at `path` and passes on.
void save_file_streamed(const std::filesystem::path& path, const std::function<void(QIODevice&)>& write);

}  // namespace bunkhold::documents
