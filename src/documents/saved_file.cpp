#include "documents/saved_file.h"

#include <QSaveFile>
#include <QString>

#include "util/error.h"
#include "util/files.h"

namespace bunkhold::documents {

void save_file(const std::filesystem::path& path, const std::function<void(QIODevice&)>& write) {
    QSaveFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::WriteOnly))
        throw Error("Cannot write " + path.string() + ": " + file.errorString().toStdString());
    write(file);
    if (!file.commit())
        throw Error("Cannot write " + path.string() + ": " + file.errorString().toStdString());
    util::restrict_to_owner(path);
}

}  // namespace bunkhold::documents
