#include "ui/shell/data_folder_lock.h"

#include <QString>

#include "util/error.h"
#include "util/files.h"
#include "util/paths.h"

namespace bunkhold::ui {

namespace fs = std::filesystem;

fs::path DataFolderLock::path() {
    return util::app_dir() / ".bunkhold.lock";
}

DataFolderLock::DataFolderLock() : file_(QString::fromStdString(path().string())) {
    // Held for as long as the program runs, so its age says nothing: only an owner that is gone makes the
    // lock stale.
    file_.setStaleLockTime(0);
}

bool DataFolderLock::take() {
    util::make_private_dirs(util::app_dir());
    if (file_.tryLock()) {
        util::restrict_to_owner(path());
        return true;
    }
    if (file_.error() == QLockFile::LockFailedError) return false;
    throw Error("Cannot make the lock file " + path().string() +
                (file_.error() == QLockFile::PermissionError ? ": Permission denied" : ""));
}

long long DataFolderLock::holder() const {
    qint64 pid = 0;
    QString host, app;
    return file_.getLockInfo(&pid, &host, &app) ? pid : 0;
}

}  // namespace bunkhold::ui
