#include <QBuffer>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <algorithm>
#include <vector>

#include "documents/maker.h"
#include "documents/report_file.h"
#include "documents/saved_file.h"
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

QFont helvetica(double size, bool bold = false) {
    QFont f("Helvetica");
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

// The pieces a cell text breaks into: runs of blanks, and words split after a hyphen between two letters.
QStringList chunks(const QString& text) {
    QStringList out;
    QString cur;
    bool blank = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i].isSpace() ? QChar(' ') : text[i];
        const bool is_blank = c == ' ';
        if (!cur.isEmpty() && is_blank != blank) {
            out << cur;
            cur.clear();
        }
        blank = is_blank;
        cur += c;
        if (c == '-' && i > 0 && text[i - 1].isLetterOrNumber() && i + 1 < text.size() &&
            text[i + 1].isLetterOrNumber()) {
            out << cur;
            cur.clear();
        }
    }
    if (!cur.isEmpty()) out << cur;
    return out;
}

// Lines of at most WRAP_CHARS characters, broken at blanks and after hyphens where it can be; a longer word
// fills the line and goes on in the next; blanks at line ends are dropped.
QStringList wrap(const QString& text) {
    QStringList lines;
    QString line;
    auto finish = [&] {
        while (!line.isEmpty() && line.back() == ' ') line.chop(1);
        if (!line.isEmpty()) lines << line;
        line.clear();
    };
    QStringList pieces = chunks(text);
    for (int i = 0; i < pieces.size(); ++i) {
        const QString piece = pieces[i];
        if (piece.front() == ' ') {
            if (line.isEmpty()) continue;
            if (line.size() + piece.size() <= WRAP_CHARS)
                line += piece;
            else
                finish();
            continue;
        }
        if (line.size() + piece.size() <= WRAP_CHARS) {
            line += piece;
        } else if (piece.size() > WRAP_CHARS) {
            const qsizetype room = WRAP_CHARS - line.size();
            line += piece.left(room);
            finish();
            pieces.insert(i + 1, piece.mid(room));
        } else {
            finish();
            line = piece;
        }
    }
    finish();
    if (lines.isEmpty()) lines << QString();
    return lines;
}

struct TableRow {
    std::vector<QStringList> cells;
    double height = 0;
};

double height_of(const std::vector<QStringList>& cells) {
    qsizetype lines = 1;
    for (const auto& c : cells) lines = std::max(lines, c.size());
    return double(lines) * LINE_PITCH + 2 * PAD_Y;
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

        std::vector<QStringList> header;
        for (const auto& h : data_.headers) header.push_back({q(h)});
        std::vector<TableRow> rows;
        rows.reserve(data_.rows.size());
        for (const auto& r : data_.rows) {
            TableRow row;
            for (std::size_t c = 0; c < data_.headers.size(); ++c)
                row.cells.push_back(wrap(c < r.size() ? q(cell_text(r[c])) : QString()));
            row.height = height_of(row.cells);
            rows.push_back(std::move(row));
        }

        // Every page gets the first page's usable height; a row that does not fit begins the next page, even
        // when the current one holds no row yet, and stands there whatever its height.
        const double usable = PAGE_H - first_top - BOTTOM_MARGIN;
        std::vector<std::vector<const TableRow*>> pages(1);
        double used = 0;
        for (const auto& row : rows) {
            if (used + row.height > usable) {
                pages.emplace_back();
                used = 0;
            }
            pages.back().push_back(&row);
            used += row.height;
        }
        for (std::size_t k = 0; k < pages.size(); ++k) {
            if (k > 0) {
                writer_.newPage();
                band();
            }
            table(k == 0 ? first_top : LATER_TABLE_TOP, header, pages[k]);
            footer(int(k) + 1, int(pages.size()));
        }
    }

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

    void cell(double x, double y, double h, const QStringList& lines) {
        const double block = double(lines.size()) * LINE_PITCH;
        double line_top = y + (h - block) / 2;
        for (const auto& line : lines) {
            // Header texts are not broken and may run past their cells, so nothing is clipped.
            p_.drawText(QRectF(x + PAD_X, line_top, 10 * PAGE_W, LINE_PITCH),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, line);
            line_top += LINE_PITCH;
        }
    }

    void grid(double x, double y, double h) {
        p_.setPen(QPen(GRID, 0.5));
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(QRectF(x, y, col_w_, h));
    }

    void table(double top, const std::vector<QStringList>& header, const std::vector<const TableRow*>& rows) {
        const double header_h = height_of(header);
        p_.fillRect(QRectF(TABLE_X, top, col_w_ * double(header.size()), header_h), BAND);
        p_.setFont(helvetica(CELL_FONT, true));
        for (std::size_t c = 0; c < header.size(); ++c) {
            const double x = TABLE_X + col_w_ * double(c);
            p_.setPen(HEADER_TEXT);
            cell(x, top, header_h, header[c]);
            grid(x, top, header_h);
        }
        double y = top + header_h;
        p_.setFont(helvetica(CELL_FONT));
        for (const TableRow* row : rows) {
            for (std::size_t c = 0; c < row->cells.size(); ++c) {
                const double x = TABLE_X + col_w_ * double(c);
                p_.setPen(Qt::black);
                cell(x, y, row->height, row->cells[c]);
                grid(x, y, row->height);
            }
            y += row->height;
        }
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

}  // namespace

void write_report_pdf(const std::filesystem::path& path, const ReportFileInfo& info,
                      const reports::ReportData& data) {
    // Drawn in memory first, so that the file is written in one checked step.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        writer.setTitle(q(info.rtype));
        writer.setCreator("Bunkhold");
        ReportPdf pdf(writer, info, data);
        pdf.draw();
    }
    save_file(path, buffer.data());
}

}  // namespace bunkhold::documents
