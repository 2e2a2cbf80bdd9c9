#pragma once

#include <QAbstractTableModel>

#include <vector>

#include "students/student_list.h"

namespace bunkhold::ui {

class ThumbnailCache;

// The students list's rows. Thumbnails are made only when the view asks for a row it shows, so a long
// list opens at once; each photo is scaled once and kept in the page's cache.
class StudentTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ROW_HEIGHT = 80;

    StudentTableModel(QObject* parent, ThumbnailCache* thumbnails);

    void set_rows(std::vector<students::StudentRow> rows);
    const std::vector<students::StudentRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<students::StudentRow> rows_;
    ThumbnailCache* thumbnails_;
};

}  // namespace bunkhold::ui
