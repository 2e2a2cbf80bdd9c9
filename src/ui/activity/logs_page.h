/*
 * Declares a page whose filter boxes, table, total and export share one LogTableModel.
 */
#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QTableView;

namespace bunkhold::ui {

class DateField;
class LogTableModel;

// The activity-log viewer for administrators: filters, the matching entries newest first, CSV export.
class LogsPage : public QWidget {
    Q_OBJECT
public:
    LogsPage(QWidget* parent, const QString& username = {});

    void load_logs();
    void populate_filter_options();
    void clear_filters();
    void refresh_logs();
    void on_time_selection();
    void export_csv();

    // Null on a page that was refused to a non-administrator.
    LogTableModel* model() const { return model_; }

private:
    QString username_;
    // From here down the pointers are set only for an administrator. The widgets and the model
    // belong to their Qt parents, so the page never deletes them itself.
    QComboBox* user_filter_ = nullptr;
    QComboBox* action_filter_ = nullptr;
    QComboBox* time_range_ = nullptr;
    QWidget* custom_row_ = nullptr;
    DateField* from_ = nullptr;
    DateField* to_ = nullptr;
    QLabel* total_ = nullptr;
    QTableView* table_ = nullptr;
    LogTableModel* model_ = nullptr;
};

}  // namespace bunkhold::ui
