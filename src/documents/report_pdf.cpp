#include <QFont>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringView>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "documents/maker.h"
#include "documents/report_file.h"
#include "documents/saved_file.h"
#include "documents/standard_pdf.h"
#include "util/error.h"

namespace bunkhold::documents {

namespace {

// Points from the page's left and top edges; text positions are baselines.
constexpr double PAGE_W = 612;
constexpr double PAGE_H = 792;
constexpr double BAND_H = 80;
constexpr double TEXT_X = 50;
constexpr double BOX_X = 40;
constexpr double BOX_TOP = 105;
constexpr double BOX_LINE = 16;
constexpr double TABLE_X = 50;
constexpr double TABLE_W = PAGE_W - 100;
constexpr double LATER_TABLE_TOP = 100;
constexpr double BOTTOM_MARGIN = 60;
constexpr int WRAP_CHARS = 20;
constexpr double CELL_FONT = 7;
constexpr double LINE_PITCH = 9;
constexpr double PAD_X = 6;
constexpr double PAD_Y = 3;
// How far a line may pass its cell's inner width and still fit: the columns' edges are sums of widths.
constexpr double FIT = 1e-6;

const QColor BAND("#2C3E50");
const QColor BOX("#ECF0F1");
const QColor LABEL("#34495E");
const QColor HEADER_TEXT("#F5F5F5");
const QColor GRID("#808080");

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// A text's lines (a cell's: at most WRAP_CHARS characters): at most `max_chars` characters and no wider than
// `width` points as `measure` tells, broken at blanks and after hyphens where it can be; a word that fits no
// line by itself fills the current one and goes on in the next; blanks at line ends are dropped. A text
// breaks into pieces: runs of blanks, and words split after a hyphen between two letters. Every line is a
// stretch of the text, so the lines are given as (first character, length) to `line`; the result is the
// number of lines, at least one (an empty text is one empty line). With an infinite width the lines are those
// of the characters alone, and nothing is measured.
template <class Measure, class Line>
int wrap(QStringView text, double width, Measure&& measure, Line&& line, qsizetype max_chars = WRAP_CHARS) {
    const qsizetype n = text.size();
    const bool measured = width < std::numeric_limits<double>::infinity();
    qsizetype from = 0, len = 0;
    int lines = 0;
    auto fits = [&](qsizetype start, qsizetype count) {
        return count <= max_chars && (!measured || measure(text.sliced(start, count)) <= width + FIT);
    };
    auto finish = [&] {
        while (len > 0 && text[from + len - 1].isSpace()) --len;
        if (len > 0) {
            line(from, len);
            ++lines;
        }
        len = 0;
    };
    qsizetype i = 0;
    while (i < n) {
        // The next piece: [i, end).
        const bool blank = text[i].isSpace();
        qsizetype end = i;
        while (end < n && text[end].isSpace() == blank) {
            const qsizetype at = end++;
            if (!blank && text[at] == '-' && at > 0 && text[at - 1].isLetterOrNumber() && at + 1 < n &&
                text[at + 1].isLetterOrNumber())
                break;
        }
        qsizetype size = end - i;
        if (blank) {
            if (len > 0) {
                if (len + size <= max_chars)
                    len += size;
                else
                    finish();
            }
            i = end;
            continue;
        }
        if (len == 0) from = i;
        if (len > 0 && !fits(from, len + size) && fits(i, size)) {
            finish();
            from = i;
        }
        // A word that fits no line fills the current one and goes on in the next, cut where a character
        // ends: never inside a surrogate pair or before a combining mark.
        while (!fits(from, len + size)) {
            qsizetype room = 0;
            while (room < size && fits(from, len + room + 1)) ++room;
            while (room > 0 && room < size && (text[i + room].isLowSurrogate() || text[i + room].isMark()))
                --room;
            if (room == 0 && len > 0) {
                finish();
                from = i;
                continue;
            }
            if (room == 0) {
                // Not even one character fits: it stands alone on its line.
                room = 1;
                while (room < size && (text[i + room].isLowSurrogate() || text[i + room].isMark())) ++room;
            }
            len += room;
            finish();
            i += room;
            size -= room;
            from = i;
        }
        len += size;
        i = end;
    }
    finish();
    if (lines == 0) {
        line(0, 0);
        lines = 1;
    }
    return lines;
}

// The lines of the characters alone, as long as a column leaves them whole.
template <class Line>
int wrap_chars(QStringView text, Line&& line) {
    return wrap(
        text, std::numeric_limits<double>::infinity(), [](QStringView) { return 0.0; },
        std::forward<Line>(line));
}

// A line as drawn: its blanks of any kind as spaces.
QString line_text(QStringView text) {
    QString out = text.toString();
    for (QChar& c : out)
        if (c.isSpace()) c = ' ';
    return out;
}

double height_of(int lines) {
    return double(std::max(lines, 1)) * LINE_PITCH + 2 * PAD_Y;
}

// One of the report's two fonts, Helvetica or Helvetica-Bold, at a size in points.
struct Face {
    double size;
    bool bold = false;
};

// What a report is drawn on: Qt's PDF engine, which sets any text, or the standard-font writer, many times
// faster, which sets glyphs one after another and so cannot take right-to-left or joining scripts. Both
// draw the same page from the same layout, which each measures its texts for as it will draw them.
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void fill(const QRectF& rect, const QColor& colour) = 0;
    // The outlines of a table's cells, the columns' edges at `column_edges` and the rows' at `row_edges`.
    virtual void grid(const std::vector<double>& column_edges, const std::vector<double>& row_edges,
                      const QColor& colour, double width) = 0;
    // Blanks of any kind are drawn as spaces.
    virtual void text(QPointF baseline, Face face, const QColor& colour, QStringView text) = 0;
    // One line centred in `rect` both ways.
    virtual void centred(const QRectF& rect, Face face, const QColor& colour, const QString& text) = 0;
    // The width of a line of `text` as `text()` draws it.
    virtual double width(Face face, QStringView text) = 0;
    virtual double ascent(Face face) const = 0;
    virtual double descent(Face face) const = 0;
    virtual void new_page() = 0;
    // Ends the document; false when it could not be completed.
    virtual bool finish() = 0;
};

// Set without kerning, as the standard-font writer sets its lines, so that both measure a line alike.
QFont helvetica(Face face) {
    QFont f("Helvetica");
    f.setPointSizeF(face.size);
    f.setBold(face.bold);
    f.setKerning(false);
    return f;
}

class QtCanvas final : public Canvas {
public:
    explicit QtCanvas(QPdfWriter& writer) : writer_(writer), p_(&writer) {
        if (!p_.isActive()) throw Error("Cannot draw the report");
    }

    void fill(const QRectF& rect, const QColor& colour) override { p_.fillRect(rect, colour); }

    void grid(const std::vector<double>& column_edges, const std::vector<double>& row_edges,
              const QColor& colour, double width) override {
        cells_.clear();
        for (std::size_t r = 0; r + 1 < row_edges.size(); ++r)
            for (std::size_t c = 0; c + 1 < column_edges.size(); ++c)
                cells_.emplace_back(column_edges[c], row_edges[r], column_edges[c + 1] - column_edges[c],
                                    row_edges[r + 1] - row_edges[r]);
        p_.setPen(QPen(colour, width));
        pen_ = QColor();
        p_.setBrush(Qt::NoBrush);
        p_.drawRects(cells_.data(), int(cells_.size()));
    }

    void text(QPointF baseline, Face face, const QColor& colour, QStringView text) override {
        use(face, colour);
        p_.drawText(baseline, line_text(text));
    }

    void centred(const QRectF& rect, Face face, const QColor& colour, const QString& text) override {
        use(face, colour);
        p_.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter, text);
    }

    double width(Face face, QStringView text) override {
        return metrics(face).horizontalAdvance(line_text(text));
    }
    double ascent(Face face) const override { return QFontMetricsF(helvetica(face), &writer_).ascent(); }
    double descent(Face face) const override { return QFontMetricsF(helvetica(face), &writer_).descent(); }
    void new_page() override { writer_.newPage(); }
    bool finish() override { return p_.end(); }

private:
    // The painter's font and pen change only where the face or colour does.
    void use(Face face, const QColor& colour) {
        if (!font_set_ || face.size != face_.size || face.bold != face_.bold) {
            p_.setFont(helvetica(face));
            face_ = face;
            font_set_ = true;
        }
        if (colour != pen_) {
            p_.setPen(colour);
            pen_ = colour;
        }
    }

    // Each face's metrics on the writer, made once: a table measures every line of its cells.
    const QFontMetricsF& metrics(Face face) {
        for (const auto& [f, m] : metrics_)
            if (f.size == face.size && f.bold == face.bold) return m;
        return metrics_.emplace_back(face, QFontMetricsF(helvetica(face), &writer_)).second;
    }

    QPdfWriter& writer_;
    QPainter p_;
    Face face_{0};
    bool font_set_ = false;
    QColor pen_;
    std::vector<QRectF> cells_;
    std::vector<std::pair<Face, QFontMetricsF>> metrics_;
};

class StandardCanvas final : public Canvas {
public:
    StandardCanvas(QIODevice& device, const QString& title, OutlineGlyphs& glyphs)
        : pdf_(device, QSizeF(PAGE_W, PAGE_H), title, QStringLiteral("Bunkhold"), glyphs) {}

    void fill(const QRectF& rect, const QColor& colour) override { pdf_.fill(rect, colour); }
    void grid(const std::vector<double>& column_edges, const std::vector<double>& row_edges,
              const QColor& colour, double width) override {
        pdf_.grid(column_edges, row_edges, colour, width);
    }
    void text(QPointF baseline, Face face, const QColor& colour, QStringView text) override {
        pdf_.text(baseline, face.size, face.bold, colour, text);
    }
    void centred(const QRectF& rect, Face face, const QColor& colour, const QString& text) override {
        const double x = rect.x() + (rect.width() - StandardPdf::text_width(text, face.size, face.bold)) / 2;
        const double y = rect.y() + (rect.height() - (ascent(face) + descent(face))) / 2 + ascent(face);
        pdf_.text(QPointF(x, y), face.size, face.bold, colour, text);
    }
    double width(Face face, QStringView text) override {
        return pdf_.drawn_width(text, face.size, face.bold);
    }
    double ascent(Face face) const override { return StandardPdf::ascent(face.size, face.bold); }
    double descent(Face face) const override { return StandardPdf::descent(face.size, face.bold); }
    void new_page() override { pdf_.new_page(); }
    bool finish() override {
        pdf_.finish();
        return true;
    }

private:
    StandardPdf pdf_;
};

QString section_label(const ReportFileInfo& info) {
    if (info.detail_level == "Executive") return "Executive Overview";
    if (info.detail_level == "Detailed") return "Detailed Data";
    return "Summary Data";
}

QString period_line(const ReportFileInfo& info) {
    return QString("Report ID: %1  |  Period: %2 to %3  |  Detail: %4")
        .arg(QString::number(info.report_id), q(info.start), q(info.end), q(info.detail_level));
}

QString generated_line(const ReportFileInfo& info) {
    return "Generated: " + q(info.generated_at) + "  |  By: " + q(info.generated_by);
}

QString maker_line() {
    return QString(PROFILE_FOOTER_NAME) + "  |  " + PROFILE_FOOTER_PHONE + "  |  " + PROFILE_FOOTER_EMAIL;
}

QString cell_string(const reports::ReportData& data, std::size_t row, std::size_t col) {
    const auto& r = data.rows[row];
    if (col >= r.size()) return {};
    // Texts, most cells, are read in place.
    if (const auto* text = std::get_if<std::string>(&r[col])) return q(*text);
    return q(cell_text(r[col]));
}

double summary_box_height(const reports::ReportData& data) {
    return BOX_LINE * double(data.summary.size()) + 30;
}

// The top of the first page's table, below a header band `band_extra` taller than its 80 points.
double first_table_top(const reports::ReportData& data, double band_extra) {
    const double top = BOX_TOP + band_extra;
    const double label_y = data.summary.empty() ? top : top + summary_box_height(data) + 20;
    return label_y + 20;
}

constexpr Face HEADER{CELL_FONT, true};
constexpr Face CELL{CELL_FONT, false};

// True when every text of the report can be drawn by the standard-font writer.
bool standard_fonts(const ReportFileInfo& info, const reports::ReportData& data, OutlineGlyphs& glyphs) {
    if (!glyphs.drawable(q(info.rtype), true) ||
        !glyphs.drawable("Hostel Name: " + q(info.hostel_name), true) ||
        !glyphs.drawable(period_line(info), false) || !glyphs.drawable(generated_line(info), false))
        return false;
    for (const auto& [label, value] : data.summary)
        if (!glyphs.drawable(q(label) + ":", false) || !glyphs.drawable(q(summary_text(value)), true))
            return false;
    for (const std::string& header : data.headers)
        if (!glyphs.drawable(q(header), true)) return false;
    // The footer is centred by the standard fonts' widths.
    if (!StandardPdf::encodable(maker_line())) return false;
    for (std::size_t r = 0; r < data.rows.size(); ++r)
        for (std::size_t c = 0; c < data.headers.size(); ++c)
            if (!glyphs.drawable(cell_string(data, r, c), false)) return false;
    return true;
}

// The table's columns from three widths that each column asks for, each level at least the one before: its
// header's longest word, below which no column goes while the table can hold them all; its longest word,
// header and cells included, so that no word is cut; and its widest line as the characters alone break it.
// The columns get the highest level that they can all have together, and the rest of the table's width is
// shared in proportion to what each asks beyond it at the next level; when every column's widest line fits,
// each gets that and the rest in proportion to it. Only when the header words alone pass the table are they
// scaled down, and words cut.
std::vector<double> column_widths(const std::vector<std::vector<double>>& levels, double total) {
    const std::size_t n = levels.front().size();
    auto sum = [](const std::vector<double>& v) {
        double s = 0;
        for (double x : v) s += x;
        return s;
    };
    std::vector<double> widths(n, 0);
    const double widest = sum(levels.back());
    if (widest <= total) {
        for (std::size_t c = 0; c < n; ++c) widths[c] = levels.back()[c] * total / widest;
        return widths;
    }
    for (std::size_t k = levels.size() - 1; k-- > 0;) {
        const double held = sum(levels[k]);
        if (held > total) continue;
        const double more = sum(levels[k + 1]) - held;
        for (std::size_t c = 0; c < n; ++c)
            widths[c] = levels[k][c] + (total - held) * (levels[k + 1][c] - levels[k][c]) / more;
        return widths;
    }
    const double floors = sum(levels.front());
    for (std::size_t c = 0; c < n; ++c) widths[c] = levels.front()[c] * total / floors;
    return widths;
}

// The header band's hostel line, between the band's left margin and the table's right edge: at 16 pt when
// it fits, else at the largest half-point size down to 10 pt that fits, else at 10 pt on as many lines as
// it needs, which make the band and everything below it taller.
struct BandName {
    QString text;
    Face face{16, true};
    std::vector<std::pair<qsizetype, qsizetype>> lines;  // (first character, length)
    double pitch = 0;
    double extra = 0;  // how much taller than 80 points the band is
};

BandName fit_band_name(Canvas& canvas, const QString& text) {
    BandName band;
    band.text = text;
    const auto measure = [&](QStringView s) { return canvas.width(band.face, s); };
    for (; band.face.size > 10; band.face.size -= 0.5)
        if (measure(text) <= TABLE_W + FIT) break;
    wrap(
        text, TABLE_W, measure, [&](qsizetype from, qsizetype len) { band.lines.emplace_back(from, len); },
        text.size());
    band.pitch = canvas.ascent(band.face) + canvas.descent(band.face);
    band.extra = double(band.lines.size() - 1) * band.pitch;
    return band;
}

// The whole table laid out before anything is drawn, for the canvas that draws it: the columns, each row's
// height from its cells' lines, and the pages, so that every footer can name the page count. The cells are
// broken into lines again as they are drawn, by the same rule and widths, so no more than one cell's lines
// are held at a time.
struct Layout {
    BandName band;
    std::vector<double> edges;  // the columns' left edges, then the table's right edge
    std::vector<char> whole;    // a column wide enough for every line the characters alone make in it
    double header_height = 0;
    std::vector<double> heights;           // of each row
    std::vector<std::size_t> page_starts;  // each page's first row, then the row count

    double inner_width(std::size_t column) const { return edges[column + 1] - edges[column] - 2 * PAD_X; }
};

// The lines of a cell of `column`, given to `line` as (first character, length); their number.
template <class Line>
int cell_lines(Canvas& canvas, const Layout& layout, std::size_t column, Face face, QStringView text,
               Line&& line) {
    if (layout.whole[column] && !face.bold) return wrap_chars(text, std::forward<Line>(line));
    return wrap(
        text, layout.inner_width(column), [&](QStringView s) { return canvas.width(face, s); },
        std::forward<Line>(line));
}

Layout lay_out(const ReportFileInfo& info, const reports::ReportData& data, Canvas& canvas) {
    Layout layout;
    layout.band = fit_band_name(canvas, "Hostel Name: " + q(info.hostel_name));
    const std::size_t columns = data.headers.size();
    // Each column's floor, longest word and widest line, with the cells' inner margins.
    std::vector<std::vector<double>> asks(3, std::vector<double>(columns, 2 * PAD_X));
    auto longest_word = [&](QStringView text, Face face) {
        double longest = 0;
        for (qsizetype i = 0; i < text.size();) {
            qsizetype end = i;
            while (end < text.size() && !text[end].isSpace()) ++end;
            if (end > i)
                longest = std::max(
                    longest, canvas.width(face, text.sliced(i, std::min<qsizetype>(end - i, WRAP_CHARS))));
            i = end + 1;
        }
        return longest;
    };
    auto widest_line = [&](QStringView text, Face face) {
        double widest = 0;
        wrap_chars(text, [&](qsizetype from, qsizetype len) {
            widest = std::max(widest, canvas.width(face, text.sliced(from, len)));
        });
        return widest;
    };
    auto ask = [&](std::size_t level, std::size_t column, double width) {
        asks[level][column] = std::max(asks[level][column], width + 2 * PAD_X);
    };
    for (std::size_t c = 0; c < columns; ++c) {
        const QString header = q(data.headers[c]);
        ask(0, c, longest_word(header, HEADER));
        ask(2, c, widest_line(header, HEADER));
    }
    for (std::size_t r = 0; r < data.rows.size(); ++r)
        for (std::size_t c = 0; c < columns; ++c) {
            const QString text = cell_string(data, r, c);
            if (text.isEmpty()) continue;
            ask(1, c, longest_word(text, CELL));
            ask(2, c, widest_line(text, CELL));
        }
    for (std::size_t c = 0; c < columns; ++c) {
        asks[1][c] = std::max(asks[1][c], asks[0][c]);
        asks[2][c] = std::max(asks[2][c], asks[1][c]);
    }
    const std::vector<double> widths = columns ? column_widths(asks, TABLE_W) : std::vector<double>{};
    layout.edges.push_back(TABLE_X);
    for (std::size_t c = 0; c < columns; ++c) {
        layout.edges.push_back(c + 1 == columns ? TABLE_X + TABLE_W : layout.edges.back() + widths[c]);
        layout.whole.push_back(asks[2][c] <= layout.edges[c + 1] - layout.edges[c] + FIT);
    }

    int header_lines = 1;
    for (std::size_t c = 0; c < columns; ++c)
        header_lines = std::max(header_lines, cell_lines(canvas, layout, c, HEADER, q(data.headers[c]),
                                                         [](qsizetype, qsizetype) {}));
    layout.header_height = height_of(header_lines);

    // Every page gets the first page's usable height, less what a header row of more than one line takes
    // from every page; a row that does not fit begins the next page, even when the current one holds no row
    // yet, and stands there whatever its height.
    const double usable = PAGE_H - first_table_top(data, layout.band.extra) - BOTTOM_MARGIN -
                          (layout.header_height - height_of(1));
    layout.heights.reserve(data.rows.size());
    layout.page_starts.push_back(0);
    double used = 0;
    for (std::size_t r = 0; r < data.rows.size(); ++r) {
        int lines = 1;
        for (std::size_t c = 0; c < columns; ++c)
            lines = std::max(lines, cell_lines(canvas, layout, c, CELL, cell_string(data, r, c),
                                               [](qsizetype, qsizetype) {}));
        layout.heights.push_back(height_of(lines));
        if (used + layout.heights.back() > usable) {
            layout.page_starts.push_back(r);
            used = 0;
        }
        used += layout.heights.back();
    }
    layout.page_starts.push_back(data.rows.size());
    return layout;
}

class ReportPdf {
public:
    ReportPdf(Canvas& canvas, const ReportFileInfo& info, const reports::ReportData& data,
              const Layout& layout)
        : c_(canvas), info_(info), data_(data), layout_(layout) {}

    void draw() {
        band();
        if (!data_.summary.empty()) summary_box();
        if (data_.rows.empty()) return;  // a summary alone: one page without a data section or footer
        const double first_top = first_table_top(data_, layout_.band.extra);
        c_.text(QPointF(TEXT_X, first_top - 20), {12, true}, BAND, section_label(info_));
        const int pages = int(layout_.page_starts.size()) - 1;
        for (int k = 0; k < pages; ++k) {
            if (k > 0) {
                c_.new_page();
                band();
            }
            table(k == 0 ? first_top : LATER_TABLE_TOP + layout_.band.extra,
                  layout_.page_starts[std::size_t(k)], layout_.page_starts[std::size_t(k) + 1]);
            footer(k + 1, pages);
        }
    }

private:
    void band() {
        const BandName& name = layout_.band;
        c_.fill(QRectF(0, 0, PAGE_W, BAND_H + name.extra), BAND);
        c_.text(QPointF(TEXT_X, 30), {18, true}, Qt::white, q(info_.rtype));
        double y = 50;
        for (const auto& [from, len] : name.lines) {
            c_.text(QPointF(TEXT_X, y), name.face, Qt::white, QStringView(name.text).sliced(from, len));
            y += name.pitch;
        }
        c_.text(QPointF(TEXT_X, 62 + name.extra), {9}, Qt::white, period_line(info_));
        c_.text(QPointF(TEXT_X, 74 + name.extra), {9}, Qt::white, generated_line(info_));
    }

    void summary_box() {
        const double top = BOX_TOP + layout_.band.extra;
        c_.fill(QRectF(BOX_X, top, PAGE_W - 2 * BOX_X, summary_box_height(data_)), BOX);
        c_.text(QPointF(55, top + 18), {12, true}, BAND, QStringLiteral("Summary"));
        double y = top + 35;
        for (const auto& [label, value] : data_.summary) {
            c_.text(QPointF(65, y), {10}, LABEL, q(label) + ":");
            c_.text(QPointF(250, y), {10, true}, BAND, q(summary_text(value)));
            y += BOX_LINE;
        }
    }

    // The baseline of a line of `face` centred in a LINE_PITCH high band, below the band's top.
    double baseline_offset(Face face) const {
        return (LINE_PITCH - (c_.ascent(face) + c_.descent(face))) / 2 + c_.ascent(face);
    }

    // A cell's lines, left-aligned and centred as a block in its height, each at its baseline.
    void cell(std::size_t column, double y, double h, Face face, const QColor& colour, QStringView text,
              double baseline) {
        lines_.clear();
        cell_lines(c_, layout_, column, face, text,
                   [&](qsizetype from, qsizetype len) { lines_.emplace_back(from, len); });
        double line_top = y + (h - double(lines_.size()) * LINE_PITCH) / 2;
        const double x = layout_.edges[column] + PAD_X;
        for (const auto& [from, len] : lines_) {
            if (len > 0) c_.text(QPointF(x, line_top + baseline), face, colour, text.sliced(from, len));
            line_top += LINE_PITCH;
        }
    }

    void table(double top, std::size_t first, std::size_t last) {
        const std::size_t columns = data_.headers.size();
        const double header_h = layout_.header_height;
        c_.fill(QRectF(TABLE_X, top, layout_.edges.back() - TABLE_X, header_h), BAND);
        double baseline = baseline_offset(HEADER);
        for (std::size_t c = 0; c < columns; ++c)
            cell(c, top, header_h, HEADER, HEADER_TEXT, q(data_.headers[c]), baseline);
        // The cells' outlines, drawn over the texts in one go.
        edges_ = {top, top + header_h};
        c_.grid(layout_.edges, edges_, GRID, 0.5);
        double y = top + header_h;
        edges_ = {y};
        baseline = baseline_offset(CELL);
        for (std::size_t r = first; r < last; ++r) {
            const double h = layout_.heights[r];
            for (std::size_t c = 0; c < columns; ++c)
                cell(c, y, h, CELL, Qt::black, cell_string(data_, r, c), baseline);
            y += h;
            edges_.push_back(y);
        }
        c_.grid(layout_.edges, edges_, GRID, 0.5);
    }

    void footer(int page, int pages) {
        c_.centred(QRectF(0, PAGE_H - 42, PAGE_W, 12), {8}, GRID,
                   QString("Page %1 of %2").arg(page).arg(pages));
        c_.centred(QRectF(0, PAGE_H - 28, PAGE_W, 12), {7}, GRID, maker_line());
    }

    Canvas& c_;
    const ReportFileInfo& info_;
    const reports::ReportData& data_;
    const Layout& layout_;
    std::vector<double> edges_;                           // of the rows being outlined
    std::vector<std::pair<qsizetype, qsizetype>> lines_;  // of the cell being drawn
};

}  // namespace

void write_report_pdf(const std::filesystem::path& path, const ReportFileInfo& info,
                      const reports::ReportData& data, PdfEngine engine) {
    OutlineGlyphs glyphs;
    const bool standard = engine == PdfEngine::Preferred && standard_fonts(info, data, glyphs);
    // Drawn straight into the file, which is put in place only once the document is complete.
    save_file_streamed(path, [&](QIODevice& device) {
        if (standard) {
            StandardCanvas canvas(device, q(info.rtype), glyphs);
            const Layout layout = lay_out(info, data, canvas);
            ReportPdf(canvas, info, data, layout).draw();
            canvas.finish();
            return;
        }
        QPdfWriter writer(&device);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        writer.setTitle(q(info.rtype));
        writer.setCreator("Bunkhold");
        QtCanvas canvas(writer);
        const Layout layout = lay_out(info, data, canvas);
        ReportPdf(canvas, info, data, layout).draw();
        if (!canvas.finish()) throw Error("Cannot draw the report");
    });
}

}  // namespace bunkhold::documents
