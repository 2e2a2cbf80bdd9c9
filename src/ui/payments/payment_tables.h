#pragma once

#include <QObject>
#include <QString>

#include <vector>

class QTreeWidget;

namespace bunkhold::ui {

// A plain list table: no tree column, whole rows selected, cells centred unless told otherwise.
QTreeWidget* make_list_table(QWidget* parent, const QString& object_name);

// Fixes the table's height to show `rows` rows under its header.
void set_rows_high(QTreeWidget* tree, int rows);

// Keeps a table's column widths proportional to its width: the width less 20 pixels per column (at least
// 100) shared out by the weights, recomputed on every resize and whenever the weights change.
class WeightedColumns : public QObject {
public:
    explicit WeightedColumns(QTreeWidget* tree);
    void set_weights(std::vector<double> weights);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    QTreeWidget* tree_;
    std::vector<double> weights_;
};

}  // namespace bunkhold::ui
