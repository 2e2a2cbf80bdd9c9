/*
 * Presents a vector of student rows as a flat table of six columns. The rows are replaced as a
 * whole by set_rows, which resets the model, and the view then asks data for each cell it needs.
 * Text, picture and student id come from the same row under different roles.
 */
#include "ui/students/student_table_model.h"

#include <QPixmap>
#include <QSize>

#include "ui/widgets/photos.h"

namespace bunkhold::ui {

namespace {
const char* const HEADINGS[] = {"Photo", "Full Name", "Father Name", "Phone", "Email", "Status"};
}

StudentTableModel::StudentTableModel(QObject* parent, ThumbnailCache* thumbnails)
    : QAbstractTableModel(parent), thumbnails_(thumbnails) {}

void StudentTableModel::set_rows(std::vector<students::StudentRow> rows) {
    // The vector may change only between these two calls, since the reset makes the view drop its
    // indexes into the old rows.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// A valid parent is a cell, and cells have no children here; returning 0 keeps the tree view flat.
int StudentTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int StudentTableModel::columnCount(const QModelIndex& parent) const {
    // Must agree with HEADINGS, the limit in headerData and the column cases in data.
    return parent.isValid() ? 0 : 6;
}

QVariant StudentTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const students::StudentRow& r = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case 1:
                    return QString::fromStdString(r.full_name);
                case 2:
                    return QString::fromStdString(r.father_name);
                case 3:
                    return QString::fromStdString(r.phone);
                case 4:
                    return QString::fromStdString(r.email);
                case 5:
                    return QString::fromStdString(r.status);
                // Column 0 ends here: it has a picture and no text.
                default:
                    return {};
            }
        case Qt::DecorationRole:
            if (index.column() == 0 && thumbnails_) {
                QPixmap pix = thumbnails_->get(QString::fromStdString(r.photo));
                // A null pixmap falls through to an empty value, so the delegate draws no photo.
                if (!pix.isNull()) return pix;
            }
            return {};
        case Qt::TextAlignmentRole:
            return static_cast<int>(Qt::AlignCenter);
        case Qt::UserRole:
            // Given for any column, so the id can be read from whichever cell is at hand.
            return QVariant::fromValue(r.student_id);
        default:
            return {};
    }
}

QVariant StudentTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= 6) return {};
    if (role == Qt::DisplayRole) return QString(HEADINGS[section]);
    if (role == Qt::TextAlignmentRole) return static_cast<int>(Qt::AlignCenter);
    return {};
}

}  // namespace bunkhold::ui
