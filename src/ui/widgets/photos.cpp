/*
 * Loads pictures from disk at display size, either stretched to an exact size or reduced to fit a
 * box. Both ways share one reader, which shrinks very large files while decoding. Stored photo
 * paths are resolved first, and the cache then reuses a pixmap until its file changes.
 */
#include "ui/widgets/photos.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "students/student_file.h"

namespace bunkhold::ui {

namespace {

// Reads the image, asking the decoder for no more than about twice `at_least` in each direction when
// the file is much larger (cheap for JPEG, which scales while decoding).
QImage read_image(const QString& path, const QSize& at_least, bool keep_aspect) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // The size is reported before the EXIF rotation is applied, so for a quarter turn width and
    // height would be swapped; such a file is decoded in full.
    if (full.isValid() && !reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)) {
        const QSize wanted = at_least * 2;
        // For a 100x100 target, wanted is 200x200 and a 4000x2000 file exceeds 400 both ways: it
        // decodes at 400x200 with its aspect kept, or at 200x200 without.
        if (full.width() > wanted.width() * 2 && full.height() > wanted.height() * 2)
            reader.setScaledSize(
                full.scaled(wanted, keep_aspect ? Qt::KeepAspectRatioByExpanding : Qt::IgnoreAspectRatio));
    }
    return reader.read();
}

}  // namespace

QPixmap load_stretched_image(const QString& path, const QSize& size) {
    if (path.isEmpty()) return {};
    QImage img = read_image(path, size, false);
    if (img.isNull()) return {};
    return QPixmap::fromImage(img.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QPixmap load_fitted_image(const QString& path, const QSize& box) {
    if (path.isEmpty()) return {};
    QImage img = read_image(path, box, true);
    if (img.isNull()) return {};
    if (img.width() > box.width() || img.height() > box.height())
        img = img.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(img);
}

QPixmap load_stored_photo(const std::string& stored, const QSize& size) {
    const auto file = students::resolve_photo_for_reading(stored);
    return file ? load_stretched_image(QString::fromStdString(file->string()), size) : QPixmap();
}

QPixmap ThumbnailCache::get(const QString& stored_path) {
    const auto file = students::resolve_photo_for_reading(stored_path.toStdString());
    if (!file) return {};
    const QString path = QString::fromStdString(file->string());
    const QFileInfo info(path);
    if (!info.isFile()) return {};
    const QDateTime modified = info.lastModified();
    auto it = entries_.find(path);
    if (it != entries_.end() && it->modified == modified && it->bytes == info.size()) return it->pixmap;
    Entry e{modified, info.size(), load_stretched_image(path, size_)};
    // Replaces an outdated entry for the same path. A null pixmap is kept too, so an undecodable
    // file is not read again until it changes.
    entries_.insert(path, e);
    return e.pixmap;
}

}  // namespace bunkhold::ui
