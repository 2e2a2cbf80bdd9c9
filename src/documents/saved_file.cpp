#include "documents/saved_file.h"

#include <QIODevice>
#include <QSaveFile>
#include <QString>

#include "util/error.h"
#include "util/files.h"

namespace bunkhold::documents {

namespace {

// Passes writes on to the file and counts the bytes it was asked for, so that a write cut short is seen
// however the file reports it.
class CountedWrites : public QIODevice {
public:
    explicit CountedWrites(QSaveFile& file) : file_(file) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    qint64 requested() const { return requested_; }
    bool cut_short() const { return cut_short_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        requested_ += len;
        const qint64 written = file_.write(data, len);
        if (written != len) cut_short_ = true;
        return written;
    }

private:
    QSaveFile& file_;
    qint64 requested_ = 0;
    bool cut_short_ = false;
};

}  // namespace

void save_file_streamed(const std::filesystem::path& path, const std::function<void(QIODevice&)>& write) {
    QSaveFile file(QString::fromStdString(path.string()));
    const auto fail = [&](const QString& why) {
        throw Error("Cannot write " + path.string() + ": " + why.toStdString());
    };
    if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
    CountedWrites device(file);
    write(device);
    // A write cut short by a full disk or quota is not always reported as an error of the file.
    if (device.cut_short() || !file.flush() || file.size() != device.requested())
        fail(file.error() != QFileDevice::NoError ? file.errorString()
                                                  : QStringLiteral("Not enough disk space"));
    if (!file.commit()) fail(file.errorString());
    util::restrict_to_owner(path);
}

void save_file(const std::filesystem::path& path, const QByteArray& bytes) {
    save_file_streamed(path, [&](QIODevice& device) { device.write(bytes); });
}

}  // namespace bunkhold::documents
