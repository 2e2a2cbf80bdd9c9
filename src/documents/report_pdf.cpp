#include <QFont>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringView>

#include <algorithm>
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

const QColor BAND("#2C3E50");
const QColor BOX("#ECF0F1");
const QColor LABEL("#34495E");
const QColor HEADER_TEXT("#F5F5F5");
const QColor GRID("#808080");

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Lines of at most WRAP_CHARS characters, broken at blanks and after hyphens where it can be; a longer word
// fills the line and goes on in the next; blanks at line ends are dropped. A text breaks into pieces: runs of
// blanks, and words split after a hyphen between two letters. Every line is a stretch of the text, so the
// lines are given as (first character, length) to `line`; the result is the number of lines, at least one (an
// empty text is one empty line).
template <class Line>
int wrap(QStringView text, Line&& line) {
    const qsizetype n = text.size();
    qsizetype from = 0, len = 0;
    int lines = 0;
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
                if (len + size <= WRAP_CHARS)
                    len += size;
                else
                    finish();
            }
            i = end;
            continue;
        }
        // A word longer than a line fills the current one and goes on in the next.
        while (len + size > WRAP_CHARS && size > WRAP_CHARS) {
            const qsizetype room = WRAP_CHARS - len;
            if (len == 0) from = i;
            len += room;
            finish();
            i += room;
            size -= room;
        }
        if (len + size > WRAP_CHARS) finish();
        if (len == 0) from = i;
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

int line_count(QStringView text) {
    return wrap(text, [](qsizetype, qsizetype) {});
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
// draw the same page.
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void fill(const QRectF& rect, const QColor& colour) = 0;
    // The outlines of a table's cells: `columns` of `column_width` across from `x`, the rows' edges at
    // `row_edges`.
    virtual void grid(double x, double column_width, std::size_t columns,
                      const std::vector<double>& row_edges, const QColor& colour, double width) = 0;
    // Blanks of any kind are drawn as spaces.
    virtual void text(QPointF baseline, Face face, const QColor& colour, QStringView text) = 0;
    // One line centred in `rect` both ways.
    virtual void centred(const QRectF& rect, Face face, const QColor& colour, const QString& text) = 0;
    virtual double ascent(Face face) const = 0;
    virtual double descent(Face face) const = 0;
    virtual void new_page() = 0;
    // Ends the document; false when it could not be completed.
    virtual bool finish() = 0;
};

QFont helvetica(Face face) {
    QFont f("Helvetica");
    f.setPointSizeF(face.size);
    f.setBold(face.bold);
    return f;
}

class QtCanvas final : public Canvas {
public:
    explicit QtCanvas(QPdfWriter& writer) : writer_(writer), p_(&writer) {
        if (!p_.isActive()) throw Error("Cannot draw the report");
    }

    void fill(const QRectF& rect, const QColor& colour) override { p_.fillRect(rect, colour); }

    void grid(double x, double column_width, std::size_t columns, const std::vector<double>& row_edges,
              const QColor& colour, double width) override {
        cells_.clear();
        for (std::size_t r = 0; r + 1 < row_edges.size(); ++r)
            for (std::size_t c = 0; c < columns; ++c)
                cells_.emplace_back(x + column_width * double(c), row_edges[r], column_width,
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

    QPdfWriter& writer_;
    QPainter p_;
    Face face_{0};
    bool font_set_ = false;
    QColor pen_;
    std::vector<QRectF> cells_;
};

class StandardCanvas final : public Canvas {
public:
    StandardCanvas(QIODevice& device, const QString& title, OutlineGlyphs& glyphs)
        : pdf_(device, QSizeF(PAGE_W, PAGE_H), title, QStringLiteral("Bunkhold"), glyphs) {}

    void fill(const QRectF& rect, const QColor& colour) override { pdf_.fill(rect, colour); }
    void grid(double x, double column_width, std::size_t columns, const std::vector<double>& row_edges,
              const QColor& colour, double width) override {
        pdf_.grid(x, column_width, columns, row_edges, colour, width);
    }
    void text(QPointF baseline, Face face, const QColor& colour, QStringView text) override {
        pdf_.text(baseline, face.size, face.bold, colour, text);
    }
    void centred(const QRectF& rect, Face face, const QColor& colour, const QString& text) override {
        const double x = rect.x() + (rect.width() - StandardPdf::text_width(text, face.size, face.bold)) / 2;
        const double y = rect.y() + (rect.height() - (ascent(face) + descent(face))) / 2 + ascent(face);
        pdf_.text(QPointF(x, y), face.size, face.bold, colour, text);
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

// The top of the first page's table.
double first_table_top(const reports::ReportData& data) {
    const double label_y = data.summary.empty() ? BOX_TOP : BOX_TOP + summary_box_height(data) + 20;
    return label_y + 20;
}

// The pages, laid out before anything is drawn from the rows' heights alone (their wrapped line counts), so
// that every footer can name the page count; the cells are wrapped again as they are drawn, so no more than
// one page's lines are held at a time.
struct Layout {
    std::vector<double> heights;           // of each row
    std::vector<std::size_t> page_starts;  // each page's first row, then the row count
    bool standard_fonts = true;            // every text can be drawn by the standard-font writer
};

Layout lay_out(const ReportFileInfo& info, const reports::ReportData& data, OutlineGlyphs& glyphs) {
    Layout layout;
    auto check = [&](QStringView text, bool bold) {
        if (layout.standard_fonts && !glyphs.drawable(text, bold)) layout.standard_fonts = false;
    };
    check(q(info.rtype), true);
    check("Hostel Name: " + q(info.hostel_name), true);
    check(period_line(info), false);
    check(generated_line(info), false);
    for (const auto& [label, value] : data.summary) {
        check(q(label) + ":", false);
        check(q(summary_text(value)), true);
    }
    for (const std::string& header : data.headers) check(q(header), true);
    // The footer is centred by the standard fonts' widths.
    if (!StandardPdf::encodable(maker_line())) layout.standard_fonts = false;

    // Every page gets the first page's usable height; a row that does not fit begins the next page, even
    // when the current one holds no row yet, and stands there whatever its height.
    const double usable = PAGE_H - first_table_top(data) - BOTTOM_MARGIN;
    layout.heights.reserve(data.rows.size());
    layout.page_starts.push_back(0);
    double used = 0;
    for (std::size_t r = 0; r < data.rows.size(); ++r) {
        int lines = 1;
        for (std::size_t c = 0; c < data.headers.size(); ++c) {
            const QString text = cell_string(data, r, c);
            check(text, false);
            lines = std::max(lines, line_count(text));
        }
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
        : c_(canvas), info_(info), data_(data), layout_(layout) {
        col_w_ = data.headers.empty() ? TABLE_W : TABLE_W / double(data.headers.size());
    }

    void draw() {
        band();
        if (!data_.summary.empty()) summary_box();
        if (data_.rows.empty()) return;  // a summary alone: one page without a data section or footer
        const double first_top = first_table_top(data_);
        c_.text(QPointF(TEXT_X, first_top - 20), {12, true}, BAND, section_label(info_));
        const int pages = int(layout_.page_starts.size()) - 1;
        for (int k = 0; k < pages; ++k) {
            if (k > 0) {
                c_.new_page();
                band();
            }
            table(k == 0 ? first_top : LATER_TABLE_TOP, layout_.page_starts[std::size_t(k)],
                  layout_.page_starts[std::size_t(k) + 1]);
            footer(k + 1, pages);
        }
    }

private:
    void band() {
        c_.fill(QRectF(0, 0, PAGE_W, BAND_H), BAND);
        c_.text(QPointF(TEXT_X, 30), {18, true}, Qt::white, q(info_.rtype));
        c_.text(QPointF(TEXT_X, 50), {16, true}, Qt::white, "Hostel Name: " + q(info_.hostel_name));
        c_.text(QPointF(TEXT_X, 62), {9}, Qt::white, period_line(info_));
        c_.text(QPointF(TEXT_X, 74), {9}, Qt::white, generated_line(info_));
    }

    void summary_box() {
        c_.fill(QRectF(BOX_X, BOX_TOP, PAGE_W - 2 * BOX_X, summary_box_height(data_)), BOX);
        c_.text(QPointF(55, BOX_TOP + 18), {12, true}, BAND, QStringLiteral("Summary"));
        double y = BOX_TOP + 35;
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

    // A cell's lines, centred as a block in its height; each line drawn at its baseline. Header texts are not
    // broken and may run past their cells, so nothing is clipped.
    void cell(double x, double y, double h, QStringView text, int lines, double baseline) {
        double line_top = y + (h - double(lines) * LINE_PITCH) / 2;
        wrap(text, [&](qsizetype from, qsizetype len) {
            if (len > 0)
                c_.text(QPointF(x + PAD_X, line_top + baseline), CELL, Qt::black, text.mid(from, len));
            line_top += LINE_PITCH;
        });
    }

    void table(double top, std::size_t first, std::size_t last) {
        const std::size_t columns = data_.headers.size();
        const double header_h = height_of(1);
        c_.fill(QRectF(TABLE_X, top, col_w_ * double(columns), header_h), BAND);
        double baseline = baseline_offset(HEADER);
        for (std::size_t c = 0; c < columns; ++c) {
            const double x = TABLE_X + col_w_ * double(c);
            c_.text(QPointF(x + PAD_X, top + PAD_Y + baseline), HEADER, HEADER_TEXT, q(data_.headers[c]));
        }
        // The cells' outlines, drawn over the texts in one go.
        edges_ = {top, top + header_h};
        c_.grid(TABLE_X, col_w_, columns, edges_, GRID, 0.5);
        double y = top + header_h;
        edges_ = {y};
        baseline = baseline_offset(CELL);
        for (std::size_t r = first; r < last; ++r) {
            const double h = layout_.heights[r];
            for (std::size_t c = 0; c < columns; ++c) {
                const QString text = cell_string(data_, r, c);
                cell(TABLE_X + col_w_ * double(c), y, h, text, line_count(text), baseline);
            }
            y += h;
            edges_.push_back(y);
        }
        c_.grid(TABLE_X, col_w_, columns, edges_, GRID, 0.5);
    }

    void footer(int page, int pages) {
        c_.centred(QRectF(0, PAGE_H - 42, PAGE_W, 12), {8}, GRID,
                   QString("Page %1 of %2").arg(page).arg(pages));
        c_.centred(QRectF(0, PAGE_H - 28, PAGE_W, 12), {7}, GRID, maker_line());
    }

    static constexpr Face HEADER{CELL_FONT, true};
    static constexpr Face CELL{CELL_FONT, false};

    Canvas& c_;
    const ReportFileInfo& info_;
    const reports::ReportData& data_;
    const Layout& layout_;
    double col_w_ = TABLE_W;
    std::vector<double> edges_;  // of the rows being outlined
};

}  // namespace

void write_report_pdf(const std::filesystem::path& path, const ReportFileInfo& info,
                      const reports::ReportData& data) {
    OutlineGlyphs glyphs;
    const Layout layout = lay_out(info, data, glyphs);
    // Drawn straight into the file, which is put in place only once the document is complete.
    save_file_streamed(path, [&](QIODevice& device) {
        if (layout.standard_fonts) {
            StandardCanvas canvas(device, q(info.rtype), glyphs);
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
        ReportPdf(canvas, info, data, layout).draw();
        if (!canvas.finish()) throw Error("Cannot draw the report");
    });
}

}  // namespace bunkhold::documents
