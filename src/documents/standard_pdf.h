#pragma once

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class QIODevice;

// A PDF writer for pages drawn only with filled rectangles, grids and text in the standard fonts Helvetica
// and Helvetica-Bold, which every PDF reader has, so nothing is embedded. It writes each page as soon as the
// next begins, so a document of thousands of pages never lies whole in memory, and it spends its time on the
// text itself rather than on glyph-by-glyph placement.
//
// The standard fonts print the WinAnsi character set (Latin-1 and a few more). Other characters are drawn
// from the outlines of the fonts Qt picks for them (`OutlineGlyphs`), as long as they can be set one glyph
// after another: a text is drawn here only when `OutlineGlyphs::drawable` says so.
namespace bunkhold::documents {

// The glyphs of the characters the standard fonts lack, taken from the fonts Qt picks for them and written
// into the document as Type 3 fonts of their outlines, each glyph once. Texts that hold them carry their
// characters beside the glyphs, so that they can still be copied and searched.
class OutlineGlyphs {
public:
    // True when `text` can be drawn: in the standard fonts, and elsewhere glyph by glyph (not in a
    // right-to-left or joining script, without combining marks, every glyph with an outline).
    bool drawable(QStringView text, bool bold);

private:
    friend class StandardPdf;
    struct Glyph {
        int font;  // which Type 3 font: 256 glyphs each
        int code;
        QPointF at;  // from the run's start on its baseline, in thousandths of the font size, y downwards
    };
    struct Run {
        std::vector<Glyph> glyphs;
        double advance = 0;  // in thousandths of the font size
    };
    struct Outline {
        QByteArray procedure;  // the glyph's drawing, in thousandths of an em
        double width = 0;
    };
    // A stretch of text without a character of the standard fonts, or nullptr when it cannot be drawn.
    const Run* run(QStringView text, bool bold);

    std::vector<Outline> outlines_;                         // by font * 256 + code
    std::unordered_map<QString, int> numbers_;              // a font's glyph -> its place in outlines_
    std::unordered_map<QString, std::optional<Run>> runs_;  // by boldness and text
};

class StandardPdf {
public:
    // Begins the document on `out` with pages of `page` points; texts outside the standard fonts are drawn
    // with `glyphs`, which must have found them drawable.
    StandardPdf(QIODevice& out, QSizeF page, const QString& title, const QString& creator,
                OutlineGlyphs& glyphs);

    // True when every character of `text` is in the standard fonts.
    static bool encodable(QStringView text);
    // The width of `text` (encodable) in points.
    static double text_width(QStringView text, double size, bool bold);
    // The width of `text` as `text()` draws it (drawable), in points.
    double drawn_width(QStringView text, double size, bool bold);
    // The font's ascent and descent in points, as Qt measures its Helvetica.
    static double ascent(double size, bool bold);
    static double descent(double size, bool bold);

    // Drawing on the current page; positions are points from the page's top-left corner, a text's position
    // is the left end of its baseline.
    void fill(const QRectF& rect, const QColor& colour);
    // A grid of cells whose columns' edges lie at `column_edges` and rows' edges at `row_edges`.
    void grid(const std::vector<double>& column_edges, const std::vector<double>& row_edges,
              const QColor& colour, double width);
    // Blanks of any kind are drawn as spaces.
    void text(QPointF baseline, double size, bool bold, const QColor& colour, QStringView text);

    ~StandardPdf();
    StandardPdf(const StandardPdf&) = delete;
    StandardPdf& operator=(const StandardPdf&) = delete;

    void new_page();
    // Writes the last page and the document's closing tables.
    void finish();

private:
    // A drawn page is compressed and written by a thread of its own while the next is drawn.
    void hand_over_page();
    void run_page_writer();
    void stop_page_writer();
    void write_page(const std::string& content);

    void begin_object(int id);
    void write(const QByteArray& bytes);
    void set_fill(const QColor& colour);
    void set_font(int font, double size);
    void move_to(double x, double y);
    void put(double value);
    void end_text();
    void write_outline_fonts(QByteArray& font_resources);

    QIODevice& out_;
    QSizeF page_;
    OutlineGlyphs& glyphs_;
    // The file's objects, which the page writer alone touches while it runs.
    qint64 written_ = 0;
    std::vector<qint64> offsets_;  // by object number
    std::vector<int> pages_;       // page objects

    std::thread page_writer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string handed_;  // a drawn page waiting for the page writer
    bool page_waiting_ = false;
    bool closing_ = false;

    std::string content_;  // the current page's drawing
    // The drawing state, so that an operator is written only where it changes. Within a text object the
    // texts are placed relative to the one before, from the position as written.
    QRgb fill_ = 0;
    bool fill_set_ = false;
    int font_ = -1;  // 0 Helvetica, 1 Helvetica-Bold, 2 + n the nth outline font; -1 before the first text
    int font_size_ = 0;  // in hundredths of a point
    bool in_text_ = false;
    double text_x_ = 0, text_y_ = 0;
};

}  // namespace bunkhold::documents
