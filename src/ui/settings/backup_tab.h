#pragma once

#include <QWidget>

#include "ui/widgets/navigator.h"

class QTableWidget;

namespace bunkhold::ui {

// Manual backups, their history and the restore of one of them.
class BackupRestoreTab : public QWidget {
    Q_OBJECT
public:
    // The navigator takes the program back to its first screen after a restore.
    explicit BackupRestoreTab(QWidget* parent, Navigator* navigator = nullptr);

    void create_backup();
    void restore_backup();
    void load_backup_history();

private:
    Navigator* navigator_ = nullptr;
    QTableWidget* history_ = nullptr;
};

}  // namespace bunkhold::ui
