#pragma once

#include <QWidget>

#include "ui/widgets/navigator.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace bunkhold::ui {

// Database figures, system information, the application settings, maintenance and the danger zone.
class SystemSettingsTab : public QWidget {
    Q_OBJECT
public:
    // The navigator takes the program back to its first screen after a reset.
    explicit SystemSettingsTab(QWidget* parent, Navigator* navigator = nullptr);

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
    Navigator* navigator_ = nullptr;
    QLabel* db_info_ = nullptr;
    QCheckBox* auto_backup_ = nullptr;
    QSpinBox* log_retention_ = nullptr;
    QSpinBox* backup_retention_ = nullptr;
    QLineEdit* backup_folder_ = nullptr;
};

}  // namespace bunkhold::ui
