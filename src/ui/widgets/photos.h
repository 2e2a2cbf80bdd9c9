#pragma once

#include <QDateTime>
#include <QHash>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <string>

namespace bunkhold::ui {

// An image file stretched to exactly `size` with smooth scaling; a null pixmap when it cannot be read.
// Large JPEGs are decoded at a reduced size first, so big photos stay quick.
QPixmap load_stretched_image(const QString& path, const QSize& size);

// An image file reduced to fit within `box`, keeping its proportions and never enlarged; null when it
// cannot be read.
QPixmap load_fitted_image(const QString& path, const QSize& box);

// A student's stored photo (relative to HOME or absolute) stretched to `size`, read only when it lies inside
// the program's folder: one outside it, gone or not a picture gives a null pixmap, which every screen shows
// as its empty place.
QPixmap load_stored_photo(const std::string& stored, const QSize& size);

// Thumbnails of stored photo paths (relative to HOME or absolute), each scaled once and kept while the
// file stays the same (same modification time and size).
class ThumbnailCache {
public:
    explicit ThumbnailCache(const QSize& size) : size_(size) {}
    // A null pixmap for an empty path, one outside the program's folder, a missing file or one that is not an
    // image.
    QPixmap get(const QString& stored_path);
    int size() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        QDateTime modified;
        qint64 bytes = 0;
        QPixmap pixmap;
    };
    QSize size_;
    QHash<QString, Entry> entries_;
};

}  // namespace bunkhold::ui
