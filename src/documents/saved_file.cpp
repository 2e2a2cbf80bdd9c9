#include "documents/saved_file.h"

#include <QSaveFile>
#include <QString>

#include "util/error.h"
#include "util/files.h"

namespace bunkhold::documents {

void save_file(const std::filesystem::path& path, const QByteArray& bytes) {
    QSaveFile file(QString::fromStdString(path.string()));
    const auto fail = [&](const QString& why) {
        throw Error("Cannot write " + path.string() + ": " + why.toStdString());
    };
    if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
    // A write cut short by a full disk or quota is not always reported as an error of the file.
    if (file.write(bytes) != bytes.size() || !file.flush())
        fail(file.error() != QFileDevice::NoError ? file.errorString()
                                                  : QStringLiteral("Not enough disk space"));
    if (!file.commit()) fail(file.errorString());
    util::restrict_to_owner(path);
}

}  // namespace bunkhold::documents
