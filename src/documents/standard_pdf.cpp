#include "documents/standard_pdf.h"

#include <QIODevice>

#include <array>
#include <charconv>
#include <cmath>

#include "util/clock.h"

namespace bunkhold::documents {

namespace {

// Objects written before the pages; each page then takes two numbers, its content and itself.
enum Object : int {
    CATALOG = 1,
    PAGE_TREE,
    FONT_REGULAR,
    FONT_BOLD,
    DESCRIPTOR_REGULAR,
    DESCRIPTOR_BOLD,
    RESOURCES,
    INFO,
    FIRST_PAGE_OBJECT
};

// WinAnsi codes 0x80 to 0x9F; 0 where the code is unassigned.
constexpr std::array<char16_t, 32> WIN_ANSI_HIGH = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Advance widths in thousandths of an em of the WinAnsi codes 32 to 255 (0 where unassigned): the metrics
// of Helvetica and Helvetica-Bold, which Liberation Sans, Qt's Helvetica here, shares.
constexpr int FIRST_CODE = 32;
constexpr std::array<short, 224> WIDTHS_REGULAR = {
    278, 278, 355, 556, 556, 889,  667,  191,  333, 333, 389,  584, 278, 333,  278,  278, 556, 556, 556,
    556, 556, 556, 556, 556, 556,  556,  278,  278, 584, 584,  584, 556, 1015, 667,  667, 722, 722, 667,
    611, 778, 722, 278, 500, 667,  556,  833,  722, 778, 667,  778, 722, 667,  611,  722, 667, 944, 667,
    667, 611, 278, 278, 278, 469,  556,  333,  556, 556, 500,  556, 556, 278,  556,  556, 222, 222, 500,
    222, 833, 556, 556, 556, 556,  333,  500,  278, 556, 500,  722, 500, 500,  500,  334, 260, 334, 584,
    0,   556, 0,   222, 556, 333,  1000, 556,  556, 333, 1000, 667, 333, 1000, 0,    611, 0,   0,   222,
    222, 333, 333, 350, 556, 1000, 333,  1000, 500, 333, 944,  0,   500, 667,  278,  333, 556, 556, 556,
    556, 260, 556, 333, 737, 370,  556,  584,  0,   737, 552,  400, 549, 333,  333,  333, 576, 537, 333,
    333, 333, 365, 556, 834, 834,  834,  611,  667, 667, 667,  667, 667, 667,  1000, 722, 667, 667, 667,
    667, 278, 278, 278, 278, 722,  722,  778,  778, 778, 778,  778, 584, 778,  722,  722, 722, 722, 667,
    667, 611, 556, 556, 556, 556,  556,  556,  889, 500, 556,  556, 556, 556,  278,  278, 278, 278, 556,
    556, 556, 556, 556, 556, 556,  549,  611,  556, 556, 556,  556, 500, 556,  500};
constexpr std::array<short, 224> WIDTHS_BOLD = {
    278, 333, 474, 556, 556, 889,  722,  238,  333, 333, 389,  584, 278, 333,  278,  278, 556, 556, 556,
    556, 556, 556, 556, 556, 556,  556,  333,  333, 584, 584,  584, 611, 975,  722,  722, 722, 722, 667,
    611, 778, 722, 278, 556, 722,  611,  833,  722, 778, 667,  778, 722, 667,  611,  722, 667, 944, 667,
    667, 611, 333, 278, 333, 584,  556,  333,  556, 611, 556,  611, 556, 333,  611,  611, 278, 278, 556,
    278, 889, 611, 611, 611, 611,  389,  556,  333, 611, 556,  778, 556, 556,  500,  389, 280, 389, 584,
    0,   556, 0,   278, 556, 500,  1000, 556,  556, 333, 1000, 667, 333, 1000, 0,    611, 0,   0,   278,
    278, 500, 500, 350, 556, 1000, 333,  1000, 556, 333, 944,  0,   500, 667,  278,  333, 556, 556, 556,
    556, 280, 556, 333, 737, 370,  556,  584,  0,   737, 552,  400, 549, 333,  333,  333, 576, 556, 333,
    333, 333, 365, 556, 834, 834,  834,  611,  722, 722, 722,  722, 722, 722,  1000, 722, 667, 667, 667,
    667, 278, 278, 278, 278, 722,  722,  778,  778, 778, 778,  778, 584, 778,  722,  722, 722, 722, 667,
    667, 611, 556, 556, 556, 556,  556,  556,  889, 556, 556,  556, 556, 556,  278,  278, 278, 278, 611,
    611, 611, 611, 611, 611, 611,  549,  611,  611, 611, 611,  611, 556, 611,  556};

// Qt's Helvetica, as a fraction of the font size.
constexpr double ASCENT = 0.905273;
constexpr double DESCENT = 0.211914;

// The WinAnsi code of `c`, or 0 when it has none.
unsigned char win_ansi(QChar c) {
    const char16_t u = c.unicode();
    if (u == ' ' || ((u < 0x20 || u > 0x7E) && c.isSpace())) return ' ';
    // A soft hyphen is invisible where Qt draws it, but the fonts' code 0xAD is a visible hyphen.
    if ((u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF && u != 0xAD))
        return static_cast<unsigned char>(u);
    for (std::size_t i = 0; i < WIN_ANSI_HIGH.size(); ++i)
        if (WIN_ANSI_HIGH[i] != 0 && WIN_ANSI_HIGH[i] == u) return static_cast<unsigned char>(0x80 + i);
    return 0;
}

// A number as PDF writes it: at most three decimals, without trailing zeros.
void put_number(std::string& out, double value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
    (void)ec;  // 32 characters hold any coordinate
    char* last = end;
    while (last[-1] == '0') --last;
    if (last[-1] == '.') --last;
    const char* first = buf;
    if (last - first == 2 && first[0] == '-' && first[1] == '0') ++first;  // no "-0"
    out.append(first, std::size_t(last - first));
    out += ' ';
}

// Three decimals, as written.
double rounded(double value) {
    return std::round(value * 1000) / 1000;
}

QByteArray font_object(const char* name, const std::array<short, 224>& widths, int descriptor) {
    QByteArray o = "<< /Type /Font /Subtype /Type1 /BaseFont /" + QByteArray(name) +
                   " /Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 255 /FontDescriptor " +
                   QByteArray::number(descriptor) + " 0 R /Widths [";
    for (short w : widths) o += QByteArray::number(w) + ' ';
    o += "] >>";
    return o;
}

QByteArray descriptor_object(const char* name, bool bold) {
    // Helvetica's published font metrics.
    return "<< /Type /FontDescriptor /FontName /" + QByteArray(name) +
           " /Flags 32 /ItalicAngle 0 /Ascent 718 /Descent -207 /CapHeight 718 " +
           (bold ? "/FontBBox [-170 -228 1003 962] /StemV 140" : "/FontBBox [-166 -225 1000 931] /StemV 88") +
           " >>";
}

// A text string of the document's information, in UTF-16 with its byte-order mark.
QByteArray info_text(const QString& text) {
    QByteArray out = "<FEFF";
    for (QChar c : text) out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

}  // namespace

bool StandardPdf::encodable(QStringView text) {
    for (QChar c : text)
        if (win_ansi(c) == 0) return false;
    return true;
}

double StandardPdf::text_width(QStringView text, double size, bool bold) {
    const auto& widths = bold ? WIDTHS_BOLD : WIDTHS_REGULAR;
    int units = 0;
    for (QChar c : text)
        if (const unsigned char code = win_ansi(c)) units += widths[code - FIRST_CODE];
    return units * size / 1000;
}

double StandardPdf::ascent(double size, bool) {
    return ASCENT * size;
}

double StandardPdf::descent(double size, bool) {
    return DESCENT * size;
}

StandardPdf::StandardPdf(QIODevice& out, QSizeF page, const QString& title, const QString& creator)
    : out_(out), page_(page), offsets_(FIRST_PAGE_OBJECT, 0) {
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    begin_object(FONT_REGULAR);
    write(font_object("Helvetica", WIDTHS_REGULAR, DESCRIPTOR_REGULAR) + "\nendobj\n");
    begin_object(FONT_BOLD);
    write(font_object("Helvetica-Bold", WIDTHS_BOLD, DESCRIPTOR_BOLD) + "\nendobj\n");
    begin_object(DESCRIPTOR_REGULAR);
    write(descriptor_object("Helvetica", false) + "\nendobj\n");
    begin_object(DESCRIPTOR_BOLD);
    write(descriptor_object("Helvetica-Bold", true) + "\nendobj\n");
    begin_object(RESOURCES);
    write("<< /Font << /F1 " + QByteArray::number(FONT_REGULAR) + " 0 R /F2 " +
          QByteArray::number(FONT_BOLD) + " 0 R >> /ProcSet [/PDF /Text] >>\nendobj\n");
    begin_object(INFO);
    const std::string created = util::format_utc(util::now(), "%Y%m%d%H%M%SZ");
    write("<< /Title " + info_text(title) + " /Creator " + info_text(creator) + " /Producer " +
          info_text(creator) + " /CreationDate (D:" + QByteArray::fromStdString(created) + ") >>\nendobj\n");
    content_.reserve(1 << 16);
}

void StandardPdf::write(const QByteArray& bytes) {
    out_.write(bytes);
    written_ += bytes.size();
}

void StandardPdf::begin_object(int id) {
    if (std::size_t(id) >= offsets_.size()) offsets_.resize(std::size_t(id) + 1, 0);
    offsets_[std::size_t(id)] = written_;
    write(QByteArray::number(id) + " 0 obj\n");
}

void StandardPdf::put(double value) {
    put_number(content_, value);
}

void StandardPdf::set_fill(const QColor& colour) {
    if (fill_set_ && colour.rgb() == fill_) return;
    put(colour.redF());
    put(colour.greenF());
    put(colour.blueF());
    content_ += "rg\n";
    fill_ = colour.rgb();
    fill_set_ = true;
}

void StandardPdf::end_text() {
    if (!in_text_) return;
    content_ += "ET\n";
    in_text_ = false;
}

void StandardPdf::fill(const QRectF& rect, const QColor& colour) {
    end_text();
    set_fill(colour);
    put(rect.x());
    put(page_.height() - rect.bottom());
    put(rect.width());
    put(rect.height());
    content_ += "re f\n";
}

void StandardPdf::grid(double x, double column_width, std::size_t columns,
                       const std::vector<double>& row_edges, const QColor& colour, double width) {
    if (row_edges.size() < 2 || columns == 0) return;
    end_text();
    put(colour.redF());
    put(colour.greenF());
    put(colour.blueF());
    content_ += "RG ";
    put(width);
    content_ += "w 2 J 2 j\n";
    const double right = x + column_width * double(columns);
    for (double y : row_edges) {
        put(x);
        put(page_.height() - y);
        content_ += "m ";
        put(right);
        put(page_.height() - y);
        content_ += "l\n";
    }
    const double top = page_.height() - row_edges.front(), bottom = page_.height() - row_edges.back();
    for (std::size_t c = 0; c <= columns; ++c) {
        const double at = x + column_width * double(c);
        put(at);
        put(top);
        content_ += "m ";
        put(at);
        put(bottom);
        content_ += "l\n";
    }
    content_ += "S\n";
}

void StandardPdf::text(QPointF baseline, double size, bool bold, const QColor& colour, QStringView text) {
    if (text.isEmpty()) return;
    if (!in_text_) {
        content_ += "BT\n";
        in_text_ = true;
        text_x_ = text_y_ = 0;
    }
    set_fill(colour);
    const int hundredths = int(size * 100 + 0.5);
    if (hundredths != font_size_ || bold != font_bold_) {
        content_ += bold ? "/F2 " : "/F1 ";
        put(size);
        content_ += "Tf\n";
        font_size_ = hundredths;
        font_bold_ = bold;
    }
    const double dx = rounded(baseline.x() - text_x_), dy = rounded(page_.height() - baseline.y() - text_y_);
    put(dx);
    put(dy);
    text_x_ += dx;
    text_y_ += dy;
    content_ += "Td(";
    for (QChar c : text) {
        const char code = char(win_ansi(c));
        if (code == '(' || code == ')' || code == '\\') content_ += '\\';
        content_ += code;
    }
    content_ += ")Tj\n";
}

void StandardPdf::write_page() {
    const int content = int(offsets_.size());
    const int page = content + 1;
    // The stream's compression, without the length Qt puts in front of it.
    end_text();
    const QByteArray packed =
        qCompress(reinterpret_cast<const uchar*>(content_.data()), qsizetype(content_.size()), 1).mid(4);
    begin_object(content);
    write("<< /Length " + QByteArray::number(packed.size()) + " /Filter /FlateDecode >>\nstream\n");
    write(packed);
    write("\nendstream\nendobj\n");
    begin_object(page);
    write("<< /Type /Page /Parent " + QByteArray::number(PAGE_TREE) + " 0 R /MediaBox [0 0 " +
          QByteArray::number(page_.width()) + ' ' + QByteArray::number(page_.height()) + "] /Resources " +
          QByteArray::number(RESOURCES) + " 0 R /Contents " + QByteArray::number(content) +
          " 0 R >>\nendobj\n");
    pages_.push_back(page);
    content_.clear();
    fill_set_ = false;
    font_size_ = 0;
}

void StandardPdf::new_page() {
    write_page();
}

void StandardPdf::finish() {
    write_page();
    begin_object(PAGE_TREE);
    QByteArray tree = "<< /Type /Pages /Count " + QByteArray::number(qsizetype(pages_.size())) + " /Kids [";
    for (int p : pages_) tree += QByteArray::number(p) + " 0 R ";
    write(tree + "] >>\nendobj\n");
    begin_object(CATALOG);
    write("<< /Type /Catalog /Pages " + QByteArray::number(PAGE_TREE) + " 0 R >>\nendobj\n");

    const qint64 xref = written_;
    QByteArray table =
        "xref\n0 " + QByteArray::number(qsizetype(offsets_.size())) + "\n0000000000 65535 f \n";
    for (std::size_t i = 1; i < offsets_.size(); ++i)
        table += QByteArray::number(offsets_[i]).rightJustified(10, '0') + " 00000 n \n";
    table += "trailer\n<< /Size " + QByteArray::number(qsizetype(offsets_.size())) + " /Root " +
             QByteArray::number(CATALOG) + " 0 R /Info " + QByteArray::number(INFO) + " 0 R >>\nstartxref\n" +
             QByteArray::number(xref) + "\n%%EOF\n";
    write(table);
}

}  // namespace bunkhold::documents
