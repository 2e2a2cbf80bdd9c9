#pragma once

#include <QWidget>

class QTableWidget;

namespace bunkhold::ui {

// Manual backups, their history and the restore of one of them.
class BackupRestoreTab : public QWidget {
    Q_OBJECT
public:
    explicit BackupRestoreTab(QWidget* parent);

    void create_backup();
    void restore_backup();
    void load_backup_history();

private:
    QTableWidget* history_ = nullptr;
};

}  // namespace bunkhold::ui
