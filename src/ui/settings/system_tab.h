#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace bunkhold::ui {

// Database figures, system information, the application settings, maintenance and the danger zone.
class SystemSettingsTab : public QWidget {
    Q_OBJECT
public:
    explicit SystemSettingsTab(QWidget* parent);

    void refresh_db_info();
    void optimize_database();
    void show_db_stats();
    void browse_backup_folder();
    void save_app_settings();
    void clear_temp_files();
    void rebuild_indexes();
    void purge_old_logs();
    void clear_all_data();
    void reset_system();

private:
    QLabel* db_info_ = nullptr;
    QCheckBox* auto_backup_ = nullptr;
    QSpinBox* log_retention_ = nullptr;
    QSpinBox* backup_retention_ = nullptr;
    QLineEdit* backup_folder_ = nullptr;
};

}  // namespace bunkhold::ui
