/*
 * Stores student rows through the program's database connection, and separately creates and reads
 * back files for tests. The two sides meet only through the caller: a path from make_image reaches
 * a row when the test passes it as the photo.
 */
#include "support/student_seed.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <fstream>
#include <sstream>

#include "store/db.h"

namespace bunkhold::test {

long long seed_student(const SeedStudent& s) {
    SQLite::Database db = store::connect_db();
    SQLite::Statement q(
        db,
        "INSERT INTO student (full_name, father_name, national_id, phone, email, status, photo, "
        "gender) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, s.full_name);
    q.bind(2, s.father_name);
    q.bind(3, s.national_id);
    // An empty phone or email is stored as NULL; the other text columns keep an empty string as
    // text.
    if (s.phone.empty())
        q.bind(4);
    else
        q.bind(4, s.phone);
    if (s.email.empty())
        q.bind(5);
    else
        q.bind(5, s.email);
    q.bind(6, s.status);
    q.bind(7, s.photo);
    q.bind(8, s.gender);
    q.exec();
    return store::last_id(db);
}

std::filesystem::path make_image(const std::filesystem::path& path, int width, int height) {
    std::filesystem::create_directories(path.parent_path());
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(QColor(30, 120, 200));
    // Draws a contrasting line across the middle, row 15 of a 40 by 30 image, so the picture is
    // not one flat colour.
    for (int x = 0; x < width; ++x) img.setPixelColor(x, height / 2, QColor(250, 200, 0));
    img.save(QString::fromStdString(path.string()));
    return path;
}

std::filesystem::path make_file(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line ends as given, and opening replaces an existing file's content.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return path;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string read_file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace bunkhold::test
