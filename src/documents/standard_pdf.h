#pragma once

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <string>
#include <vector>

class QIODevice;

// A PDF writer for pages drawn only with filled and outlined rectangles and text in the standard fonts
// Helvetica and Helvetica-Bold, which every PDF reader has, so nothing is embedded. It writes each page as
// soon as the next begins, so a document of thousands of pages never lies whole in memory, and it spends
// its time on the text itself rather than on glyph-by-glyph placement.
//
// The standard fonts print the WinAnsi character set (Latin-1 and a few more) only: a text is drawn here
// only when `StandardPdf::encodable` says so.
namespace bunkhold::documents {

class StandardPdf {
public:
    // Begins the document on `out` with pages of `page` points.
    StandardPdf(QIODevice& out, QSizeF page, const QString& title, const QString& creator);

    // True when every character of `text` is in the standard fonts.
    static bool encodable(QStringView text);
    // The width of `text` (encodable) in points.
    static double text_width(QStringView text, double size, bool bold);
    // The font's ascent and descent in points, as Qt measures its Helvetica.
    static double ascent(double size, bool bold);
    static double descent(double size, bool bold);

    // Drawing on the current page; positions are points from the page's top-left corner, a text's position
    // is the left end of its baseline.
    void fill(const QRectF& rect, const QColor& colour);
    // A grid of `columns` cells of `column_width` across from `x`, whose rows' edges lie at `row_edges`.
    void grid(double x, double column_width, std::size_t columns, const std::vector<double>& row_edges,
              const QColor& colour, double width);
    // Blanks of any kind are drawn as spaces.
    void text(QPointF baseline, double size, bool bold, const QColor& colour, QStringView text);

    void new_page();
    // Writes the last page and the document's closing tables.
    void finish();

private:
    void begin_object(int id);
    void write(const QByteArray& bytes);
    void write_page();
    void set_fill(const QColor& colour);
    void put(double value);
    void end_text();

    QIODevice& out_;
    QSizeF page_;
    qint64 written_ = 0;
    std::vector<qint64> offsets_;  // by object number
    std::vector<int> pages_;       // page objects
    std::string content_;          // the current page's drawing
    // The drawing state, so that an operator is written only where it changes. Within a text object the
    // texts are placed relative to the one before, from the position as written.
    QRgb fill_ = 0;
    bool fill_set_ = false;
    int font_size_ = 0;  // in hundredths of a point; 0 before the page's first text
    bool font_bold_ = false;
    bool in_text_ = false;
    double text_x_ = 0, text_y_ = 0;
};

}  // namespace bunkhold::documents
