#include <QFont>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringView>

#include <algorithm>
#include <mutex>
#include <vector>

#include "documents/maker.h"
#include "documents/report_file.h"
#include "documents/saved_file.h"
#include "util/error.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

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

QFont helvetica(double size, bool bold = false) {
    QFont f("Helvetica");
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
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

// A line of a cell as drawn: its blanks of any kind as spaces.
QString line_text(QStringView text, qsizetype from, qsizetype len) {
    QString out = text.mid(from, len).toString();
    for (QChar& c : out)
        if (c.isSpace()) c = ' ';
    return out;
}

double height_of(int lines) {
    return double(std::max(lines, 1)) * LINE_PITCH + 2 * PAD_Y;
}

class ReportPdf {
public:
    ReportPdf(QPdfWriter& writer, const ReportFileInfo& info, const reports::ReportData& data)
        : writer_(writer), p_(&writer), info_(info), data_(data) {
        if (!p_.isActive()) throw Error("Cannot draw the report");
        col_w_ = data.headers.empty() ? TABLE_W : TABLE_W / double(data.headers.size());
    }

    void draw() {
        band();
        double y = BOX_TOP;
        if (!data_.summary.empty()) y = summary_box();
        if (data_.rows.empty()) return;  // a summary alone: one page without a data section or footer
        const double label_y = data_.summary.empty() ? BOX_TOP : y + 20;
        p_.setPen(BAND);
        p_.setFont(helvetica(12, true));
        p_.drawText(QPointF(TEXT_X, label_y), section_label());
        const double first_top = label_y + 20;

        // The pages are laid out first, from the rows' heights alone (their wrapped line counts), so that
        // every footer can name the page count; the cells are wrapped again as they are drawn, so no more
        // than one page's lines are held at a time.
        // Every page gets the first page's usable height; a row that does not fit begins the next page, even
        // when the current one holds no row yet, and stands there whatever its height.
        const double usable = PAGE_H - first_top - BOTTOM_MARGIN;
        std::vector<double> heights;
        heights.reserve(data_.rows.size());
        std::vector<std::size_t> page_starts{0};
        double used = 0;
        for (std::size_t r = 0; r < data_.rows.size(); ++r) {
            int lines = 1;
            for (std::size_t c = 0; c < data_.headers.size(); ++c)
                lines = std::max(lines, line_count(cell_string(r, c)));
            heights.push_back(height_of(lines));
            if (used + heights.back() > usable) {
                page_starts.push_back(r);
                used = 0;
            }
            used += heights.back();
        }
        page_starts.push_back(data_.rows.size());
        const int pages = int(page_starts.size()) - 1;
        for (int k = 0; k < pages; ++k) {
            if (k > 0) {
                writer_.newPage();
                band();
            }
            table(k == 0 ? first_top : LATER_TABLE_TOP, page_starts[k], page_starts[k + 1], heights);
            footer(k + 1, pages);
        }
    }

    // Ends the document; false when it could not be completed.
    bool finish() { return p_.end(); }

private:
    QString section_label() const {
        if (info_.detail_level == "Executive") return "Executive Overview";
        if (info_.detail_level == "Detailed") return "Detailed Data";
        return "Summary Data";
    }

    void band() {
        p_.fillRect(QRectF(0, 0, PAGE_W, BAND_H), BAND);
        p_.setPen(Qt::white);
        p_.setFont(helvetica(18, true));
        p_.drawText(QPointF(TEXT_X, 30), q(info_.rtype));
        p_.setFont(helvetica(16, true));
        p_.drawText(QPointF(TEXT_X, 50), "Hostel Name: " + q(info_.hostel_name));
        p_.setFont(helvetica(9));
        p_.drawText(QPointF(TEXT_X, 62), QString("Report ID: %1  |  Period: %2 to %3  |  Detail: %4")
                                             .arg(QString::number(info_.report_id), q(info_.start),
                                                  q(info_.end), q(info_.detail_level)));
        p_.drawText(QPointF(TEXT_X, 74),
                    "Generated: " + q(info_.generated_at) + "  |  By: " + q(info_.generated_by));
    }

    // Returns the box's lower edge.
    double summary_box() {
        const double h = BOX_LINE * double(data_.summary.size()) + 30;
        p_.fillRect(QRectF(BOX_X, BOX_TOP, PAGE_W - 2 * BOX_X, h), BOX);
        p_.setPen(BAND);
        p_.setFont(helvetica(12, true));
        p_.drawText(QPointF(55, BOX_TOP + 18), "Summary");
        double y = BOX_TOP + 35;
        for (const auto& [label, value] : data_.summary) {
            p_.setPen(LABEL);
            p_.setFont(helvetica(10));
            p_.drawText(QPointF(65, y), q(label) + ":");
            p_.setPen(BAND);
            p_.setFont(helvetica(10, true));
            p_.drawText(QPointF(250, y), q(summary_text(value)));
            y += BOX_LINE;
        }
        return BOX_TOP + h;
    }

    QString cell_string(std::size_t row, std::size_t col) const {
        const auto& r = data_.rows[row];
        return col < r.size() ? q(cell_text(r[col])) : QString();
    }

    // The baseline of a line of the current font centred in a LINE_PITCH high band, below the band's top.
    double baseline_offset() const {
        const QFontMetricsF fm(p_.font(), p_.device());
        return (LINE_PITCH - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
    }

    // A cell's lines, centred as a block in its height; each line drawn at its baseline. Header texts are not
    // broken and may run past their cells, so nothing is clipped.
    void cell(double x, double y, double h, QStringView text, int lines, double baseline) {
        double line_top = y + (h - double(lines) * LINE_PITCH) / 2;
        wrap(text, [&](qsizetype from, qsizetype len) {
            if (len > 0) p_.drawText(QPointF(x + PAD_X, line_top + baseline), line_text(text, from, len));
            line_top += LINE_PITCH;
        });
    }

    // The cells' outlines, drawn over the texts in one go.
    void grid(const std::vector<QRectF>& cells) {
        p_.setPen(QPen(GRID, 0.5));
        p_.setBrush(Qt::NoBrush);
        p_.drawRects(cells.data(), int(cells.size()));
    }

    void table(double top, std::size_t first, std::size_t last, const std::vector<double>& heights) {
        const std::size_t columns = data_.headers.size();
        const double header_h = height_of(1);
        std::vector<QRectF> cells;
        cells.reserve((last - first + 1) * columns);
        p_.fillRect(QRectF(TABLE_X, top, col_w_ * double(columns), header_h), BAND);
        p_.setFont(helvetica(CELL_FONT, true));
        p_.setPen(HEADER_TEXT);
        double baseline = baseline_offset();
        for (std::size_t c = 0; c < columns; ++c) {
            const double x = TABLE_X + col_w_ * double(c);
            p_.drawText(QPointF(x + PAD_X, top + PAD_Y + baseline), q(data_.headers[c]));
            cells.emplace_back(x, top, col_w_, header_h);
        }
        grid(cells);
        cells.clear();
        double y = top + header_h;
        p_.setFont(helvetica(CELL_FONT));
        p_.setPen(Qt::black);
        baseline = baseline_offset();
        for (std::size_t r = first; r < last; ++r) {
            for (std::size_t c = 0; c < columns; ++c) {
                const double x = TABLE_X + col_w_ * double(c);
                const QString text = cell_string(r, c);
                cell(x, y, heights[r], text, line_count(text), baseline);
                cells.emplace_back(x, y, col_w_, heights[r]);
            }
            y += heights[r];
        }
        grid(cells);
    }

    void footer(int page, int pages) {
        p_.setPen(GRID);
        p_.setFont(helvetica(8));
        p_.drawText(QRectF(0, PAGE_H - 42, PAGE_W, 12), Qt::AlignHCenter | Qt::AlignVCenter,
                    QString("Page %1 of %2").arg(page).arg(pages));
        p_.setFont(helvetica(7));
        p_.drawText(
            QRectF(0, PAGE_H - 28, PAGE_W, 12), Qt::AlignHCenter | Qt::AlignVCenter,
            QString(PROFILE_FOOTER_NAME) + "  |  " + PROFILE_FOOTER_PHONE + "  |  " + PROFILE_FOOTER_EMAIL);
    }

    QPdfWriter& writer_;
    QPainter p_;
    const ReportFileInfo& info_;
    const reports::ReportData& data_;
    double col_w_ = TABLE_W;
};

// Qt's PDF writer takes and frees two 10 MB buffers for every page it compresses. With glibc's default
// thresholds these come from the heap's top and are handed back to the system when freed, so each page pays
// for faulting them in again; a report of thousands of pages spends most of its time there. Heap blocks of
// that size are kept instead, once for the process.
void keep_page_buffers() {
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
    });
#endif
}

}  // namespace

void write_report_pdf(const std::filesystem::path& path, const ReportFileInfo& info,
                      const reports::ReportData& data) {
    keep_page_buffers();
    // Drawn straight into the file, which is put in place only once the document is complete.
    save_file_streamed(path, [&](QIODevice& device) {
        QPdfWriter writer(&device);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        writer.setTitle(q(info.rtype));
        writer.setCreator("Bunkhold");
        ReportPdf pdf(writer, info, data);
        pdf.draw();
        if (!pdf.finish()) throw Error("Cannot draw the report");
    });
}

}  // namespace bunkhold::documents
