/*
 * Makes the student profile by composing it as HTML, letting a QTextDocument lay it out and
 * painting the result page by page into a PDF. The QR code and the photo reach the markup as named
 * document resources, so they are added before the HTML is set. An optional set of checkout
 * sections switches to a longer variant with remarks and payment history, and the text runs on
 * over as many pages as it needs. The watermark and footer are not part of the HTML: they are
 * painted on each page ahead of its slice of the text.
 */
#include "documents/student_profile_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "documents/qr_code.h"
#include "documents/saved_file.h"
#include "students/student_file.h"
#include "util/clock.h"
#include "util/student_status.h"
#include "util/text.h"

namespace bunkhold::documents {

namespace {

constexpr double PAGE_W = 595.28;
constexpr double PAGE_H = 841.89;
constexpr double MARGIN = 36;
// The text area is 841.89 - 72 - 30 = 739.89 points high and ends at 775.89, above the first
// footer line, whose box starts at 786.89.
constexpr double FOOTER_SPACE = 30;  // kept free above the bottom margin for the footer
// The field and value columns of the two grids, in points. The field columns are wide enough for
// "Expected Checkout" on one line; the four fit the text frame (523.28 points).
constexpr double GRID_WIDTHS[] = {100, 160, 100, 160};

// A length in points as the document's markup takes it: its pixels are 1/96 inch whatever the device, so
// on the 72-dpi page one point is 4/3 of a pixel.
QString px(double points) {
    // Rounded to whole pixels: 90 points give 120, 160 give 213 and 8 give 11. The hairline is
    // formatted separately below, since rounding would turn its 0.667 pixels into 1.
    return QString::number(qRound(points * 96.0 / 72.0));
}
// The grids' 0.5-point rule.
const QString HAIRLINE = QString::number(0.5 * 96.0 / 72.0, 'f', 3);
// Must stay below HAIRLINE: objects at namespace level in one file are initialised in the order of
// their definitions, and this one reads the other.
const QString CELL_RULE = "border-width:" + HAIRLINE + "px; border-style:solid; border-color:#808080;";

// Stored values pass through here on their way into the markup, so that a "<" or "&" in one is
// printed and not read as HTML.
QString esc(const std::string& s) {
    return QString::fromStdString(s).toHtmlEscaped();
}
// The document's plain print of a value: "-" for one missing, empty or zero.
QString dash(const std::string& s) {
    // The value is compared untrimmed and as text, so "0.00" or a single blank is printed as it
    // stands. What comes back is already escaped and must not go through `esc` again.
    return s.empty() || s == "0" || s == "0.0" ? QStringLiteral("-") : esc(s);
}

// The bar is a table of one cell, which carries the background colour across the full width. All
// the markers are filled by a single `arg` call, so a "%2" inside a title is not taken for a
// marker.
QString section(const QString& title) {
    return QString(
               "<table width='100%' cellspacing='0' cellpadding='3' style='margin-top:%2px; "
               "margin-bottom:%3px;'>"
               "<tr><td bgcolor='#00008B' style='color:white; font-size:13pt; "
               "padding-left:%4px;'>%1</td></tr>"
               "</table>")
        .arg(title, px(18), px(8), px(6));
}

// A grid of field and value pairs; field names never wrap.
QString grid(const std::vector<std::array<QString, 4>>& rows, bool shade_first_row) {
    // The cells are put in as markup, so callers hand over values that `esc` or `dash` has already
    // escaped.
    QString html =
        "<table cellspacing='0' cellpadding='4' border='" + HAIRLINE +
        "' style='border-style:solid; border-color:#808080; font-size:9pt; border-collapse:collapse;'>";
    bool first = true;
    for (const auto& r : rows) {
        html += first && shade_first_row ? "<tr bgcolor='#F5F5F5'>" : "<tr>";
        // Even columns hold the field names and get the no-wrap style. The value is filled in by
        // the last `arg` of the chain; put in earlier, a "%3" within it would be replaced by a
        // later call.
        for (int i = 0; i < 4; ++i)
            html += QString("<td width='%1' valign='middle' style='" + CELL_RULE + "%2'>%3</td>")
                        .arg(px(GRID_WIDTHS[i]))
                        .arg(i % 2 == 0 ? " white-space:nowrap;" : "")
                        .arg(r[std::size_t(i)]);
        html += "</tr>";
        first = false;
    }
    return html + "</table>";
}

// "16 Dec 2026 11:05" (or with "-" between day, month and year), in English whatever the desktop's language.
QString stamp(const char* between) {
    static constexpr const char* MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The clock is read once for all the parts of a stamp, so they belong to the same moment.
    const auto t = util::now();
    // "12" becomes index 11 in the table, "Dec". An unparsable month counts as January and the
    // clamp keeps the index in range.
    const int month = util::parse_int(util::format_local(t, "%m")).value_or(1);
    return QString::fromStdString(util::format_local(t, "%d") + between +
                                  MONTHS[std::clamp(month, 1, 12) - 1] + between +
                                  util::format_local(t, "%Y %H:%M"));
}

// Builds the whole markup in reading order. `co` selects the variant: with it the name block is
// aligned to the top, the student's values are printed as stored, remarks and fee history are
// added and the closing notice is set closer. The image names `bunkhold:qr` and `bunkhold:photo`
// stand for the resources that `write_student_profile_pdf` adds to the document.
QString build_html(const students::StudentProfile& p, const std::optional<CheckedOutSections>& co) {
    const auto& s = p.student;
    const auto& h = p.hostel;
    QString html = "<html><body style='font-family:Helvetica, Arial; font-size:10pt;'>";
    // Letterhead
    html +=
        QString(
            "<table width='100%' cellspacing='0' cellpadding='0'><tr><td valign='top'>"
            "<div style='font-size:30pt; color:#00008B;'><b>%1</b></div>"
            "<div style='font-size:9pt; color:#808080;'>%2&nbsp;&nbsp; | &nbsp;&nbsp;%3<br>%4&nbsp;|&nbsp;%5"
            "<br>%6, %7</div></td><td width='%8' align='right' valign='top'>"
            "<img src='bunkhold:qr' width='%8' height='%8'></td></tr></table>")
            .arg(esc(h.name), esc(h.phone), esc(h.email), esc(h.postal_code), esc(h.area), esc(h.address),
                 esc(h.city), px(90));
    html += "<hr style='color:#808080;'>";
    // Name block
    const QString valign = co ? "top" : "middle";
    // The name is put in capitals before it is escaped; the other way round "&amp;" would become
    // "&AMP;". The photo field serves here only as a switch: when it is empty the cell keeps its
    // width but holds no image, otherwise the picture comes from the resource and not from the
    // stored path.
    html += QString(
                "<table cellspacing='0' cellpadding='0'><tr><td width='%6' valign='%1'>"
                "<div style='font-size:20pt;'><b>Name: %2</b></div><div>Student ID: %3</div>"
                "<div>Status: %4</div></td><td width='%7' valign='%1'>%5</td></tr></table>")
                .arg(valign, QString::fromStdString(s.full_name).toUpper().toHtmlEscaped(),
                     QString::number(s.student_id), esc(s.status),
                     s.photo.empty()
                         ? QString()
                         : QString("<img src='bunkhold:photo' width='%1' height='%2'>").arg(px(90), px(110)),
                     px(350), px(100));
    // Student information: the checked-out variant prints every value as stored.
    auto v = [&](const std::string& x) { return co ? esc(x) : dash(x); };
    html += section("STUDENT INFORMATION");
    // An age of "0" shows the difference between the variants: it is printed as "-" in the plain
    // profile and as "0" in the checked-out one.
    html += grid({{"Father Name", v(s.father_name), "Gender", v(s.gender)},
                  {"DOB", v(s.dob), "Age", v(s.age)},
                  {"CNIC", v(s.national_id), "Phone", v(s.phone)},
                  {"Email", v(s.email), "Roll No", v(s.roll_number)},
                  {"College", v(s.college), "Year", v(s.year)}},
                 true);
    if (p.allocation) {
        const auto& a = *p.allocation;
        // The checkout date is shown only when the status says checked out and a date is recorded;
        // in every other case the row holds the expected date.
        const bool out = util::read_student_status(s.status) == util::StudentStatus::CheckedOut &&
                         !a.checkout_date.empty();
        html += section("HOSTEL ALLOCATION");
        // These values go through `dash` in both variants, apart from the checkout or expected
        // date, which is printed as stored.
        html +=
            grid({{"Room", dash(a.room_number), "Bed", dash(a.bed_number)},
                  {"Meal Plan", dash(a.meal_type), "Rent", dash(a.rent_amount)},
                  {"Deposit", dash(a.security_deposit), "Allocated On", dash(a.allocation_date)},
                  {out ? "Checkout Date" : "Expected Checkout",
                   esc(out ? a.checkout_date : a.expected_checkout), "Payment Cycle", dash(a.payment_cycle)}},
                 false);
    }
    if (co) {
        html += section("CHECKOUT REMARKS");
        // Trimming serves the test alone: remarks of nothing but blanks count as none, while real
        // ones keep their own spacing. The date line above them appears only together with
        // remarks.
        if (!util::trim(co->remarks).empty()) {
            if (!co->checkout_date.empty())
                html +=
                    "<span style='font-size:8pt; color:#808080;'>Checkout Date: " + esc(co->checkout_date) +
                    "</span><br>";
            // Escaping comes first, since it would otherwise turn the inserted line breaks into
            // visible text.
            html += esc(co->remarks).replace("\n", "<br>");
        } else {
            html += "<i>No remarks recorded at checkout.</i>";
        }
        const auto& fh = co->history;
        html += section(QString::fromStdString(fh.label).toUpper() + " (Rent Type: " +
                        (co->payment_cycle.empty() ? QStringLiteral("N/A") : esc(co->payment_cycle)) + ")");
        // Without records neither the table nor the totals below it are written.
        if (fh.records.empty()) {
            html += "<i>No payment records found.</i>";
        } else {
            html += "<table cellspacing='0' cellpadding='3' border='" + HAIRLINE +
                    "' style='border-style:solid; "
                    "border-color:#808080; "
                    "font-size:9pt; "
                    "border-collapse:collapse;'><tr bgcolor='#00008B' style='color:white;'>";
            const QString heads[] = {fh.daily ? "Date" : "Month", "Amount", "Status", "Paid On"};
            // The four columns add up to 500 points; the grids above take 520.
            const double widths[] = {140, 100, 110, 150};
            for (int i = 0; i < 4; ++i)
                html += QString("<th width='%1' style='%2'><b>%3</b></th>")
                            .arg(px(widths[i]), CELL_RULE, heads[i]);
            html += "</tr>";
            // The fee's class decides both the row's background and the colour of its status. The
            // six values are filled in by one `arg` call, so a percent sign in a stored period or
            // amount cannot disturb the others.
            for (const auto& r : fh.records)
                html += QString(
                            "<tr bgcolor='%1'><td style='%6'>%2</td><td style='%6'>%3</td><td style='%6 "
                            "color:%4;'>%5</td><td style='%6'>-</td></tr>")
                            .arg(checkout::fee_background(r.cls), esc(r.period), esc(r.amount),
                                 checkout::fee_text_colour(r.cls), esc(r.status), CELL_RULE);
            html += "</table>";
            // The sums arrive ready-made in the history and are only formatted here, with two
            // decimals: 1500 is printed as "1500.00". The class passed in picks the colour, the
            // same as for that class in the rows.
            auto total = [](const char* label, double v, checkout::FeeClass c) {
                return QString("<b>%1</b> <span style='color:%2;'>%3</span>")
                    .arg(label, checkout::fee_text_colour(c), QString::number(v, 'f', 2));
            };
            html += "<p style='margin-top:" + px(6) + "px;'>" +
                    total("Total Paid:", fh.paid, checkout::FeeClass::Paid) + "&nbsp;&nbsp;" +
                    total("Total Cancelled:", fh.cancelled, checkout::FeeClass::Cancelled) + "&nbsp;&nbsp;" +
                    total("Total Pending:", fh.pending, checkout::FeeClass::Pending) + "</p>";
        }
    }
    html += section("EMERGENCY CONTACT");
    // Unlike `dash` this replaces only an empty text, so a contact number stored as "0" stays "0".
    auto e = [](const std::string& x) { return x.empty() ? QStringLiteral("-") : esc(x); };
    html += "<p>" + e(s.emergency_name) + " (" + e(s.emergency_relation) + ") — " + e(s.emergency_number) +
            "</p>";
    html += "<hr style='color:#808080;'>";
    // The plain profile has a blank line between the notice's paragraphs, the checked-out one a
    // mere line break.
    const QString sep = co ? "<br>" : "<br><br>";
    html +=
        "<div style='font-size:6pt; color:#808080; margin-left:" + px(8) + "px; margin-right:" + px(8) +
        "px;'>"
        "<b>CONFIDENTIALITY NOTICE: </b>This document contains personal information of the student and is "
        "confidential. It is intended only for the hostel's administration and must not be shared without "
        "permission. Any unauthorised access, reproduction, distribution, disclosure or misuse, in whole or "
        "in part, is strictly prohibited." +
        sep +
        "The hostel's management is responsible for the security, confidentiality and lawful handling of "
        "the personal data in this document under the applicable institutional policies and data-protection "
        "regulations." +
        sep +
        "<b>Disclaimer: </b>This software is a tool that assists hostel management operations. Its "
        "developers and owners bear no responsibility for misuse, unauthorised disclosure or improper "
        "handling of the data it produces; all liability for the accuracy, security and lawful use of that "
        "information rests with the hostel administration and its authorised personnel.</div>";
    return html + "</body></html>";
}

// Works in page coordinates, so it must be called before the painter is shifted for the text, and
// before the text is drawn, so that the watermark lies beneath it. Both parts are wrapped in save
// and restore and leave the painter as they found it. `page` is the printed number, counted from
// 1.
void draw_page_frame(QPainter& painter, int page, const QString& doc_id, const std::string& created_by) {
    painter.save();
    painter.setPen(QColor(217, 217, 217));
    QFont mark("Helvetica", 60, QFont::Bold);
    painter.setFont(mark);
    // Moving the origin to the page's centre makes the box, laid evenly around it, turn about that
    // point.
    painter.translate(PAGE_W / 2, PAGE_H / 2);
    painter.rotate(-45);
    const QRectF box(-400, -50, 800, 100);
    painter.drawText(box, Qt::AlignCenter, "CONFIDENTIAL");
    painter.restore();

    painter.save();
    painter.setPen(QColor("#808080"));
    painter.setFont(QFont("Helvetica", 8));
    const QString line = "Generated on " + stamp(" ") + " by " + QString::fromStdString(created_by) +
                         " | Document ID: " + doc_id + " | Page " + QString::number(page);
    // The three footer boxes start at 786.89, 802.89 and 817.89, all below the text area's end at
    // 775.89.
    painter.drawText(QRectF(0, PAGE_H - 45 - 10, PAGE_W, 12), Qt::AlignHCenter | Qt::AlignBottom, line);
    painter.setFont(QFont("Helvetica", 7));
    painter.drawText(QRectF(0, PAGE_H - 30 - 9, PAGE_W, 10), Qt::AlignHCenter | Qt::AlignBottom,
                     QString(PROFILE_FOOTER_NAME) + "  |  " + PROFILE_FOOTER_PHONE);
    QFont bold("Helvetica", 7, QFont::Bold);
    painter.setFont(bold);
    painter.drawText(QRectF(0, PAGE_H - 15 - 9, PAGE_W, 10), Qt::AlignHCenter | Qt::AlignBottom,
                     QString("email: ") + PROFILE_FOOTER_EMAIL);
    painter.restore();
}

}  // namespace

// One "KEY: value" pair per line, closed by the maker's line. Values are put in unescaped, since
// this text goes into the QR code and not into the markup.
QString profile_qr_text(const students::StudentProfile& p, const std::string& created_by) {
    const QString text =
        QStringList{"STUDENT_ID: " + QString::number(p.student.student_id),
                    "HOSTEL_NAME: " + QString::fromStdString(p.hostel.name),
                    "HOSTEL_PHONE: " + QString::fromStdString(p.hostel.phone),
                    "HOSTEL_ADDRESS: " + QString::fromStdString(p.hostel.address),
                    "CITY: " + QString::fromStdString(p.hostel.city),
                    "DOCUMENT_ID: " + QString::fromStdString(students::document_id(p.student.student_id)),
                    "CREATED_BY: " + QString::fromStdString(created_by),
                    "DATE: " + stamp("-"),
                    QString("powered by ") + PROFILE_MAKER_URL}
            .join("\n");
    // Cleaning the joined text once covers every field, whichever of them held direction marks.
    return QString::fromStdString(util::without_direction_marks(text.toStdString()));
}

void write_student_profile_pdf(const QString& path, const students::StudentProfile& p,
                               const std::string& created_by,
                               const std::optional<CheckedOutSections>& checked_out) {
    const QString doc_id = QString::fromStdString(students::document_id(p.student.student_id));
    QTextDocument doc;
    // The page margins come from shifting the painter; QTextDocument's own default margin would be
    // added to them and narrow the text.
    doc.setDocumentMargin(0);
    const QString qr_text = profile_qr_text(p, created_by);
    doc.addResource(QTextDocument::ImageResource, QUrl("bunkhold:qr"), qr_image(qr_text, 4));
    // A copy, because the photo field may have to be cleared below and the caller's profile is
    // const.
    students::StudentProfile shown = p;
    // Only a photo inside the program's folder is read; one that is elsewhere, gone or not an image leaves
    // its box empty and the profile is still made.
    QImage photo;
    if (const auto file = students::resolve_photo_for_reading(p.student.photo))
        photo = QImage(QString::fromStdString(file->string()));
    // A null image covers both cases, a photo that was not resolved and a file that could not be
    // decoded. Clearing the field keeps `build_html` from writing an image tag for a resource that
    // was never added.
    if (photo.isNull())
        shown.student.photo.clear();
    else
        doc.addResource(QTextDocument::ImageResource, QUrl("bunkhold:photo"), photo);

    // Through the program's save helper: a disk that fills up part-way fails the save instead of leaving a
    // cut-short document, and the file is readable by its owner only.
    save_file_streamed(path.toStdString(), [&](QIODevice& device) {
        // The painter is declared after the writer and so goes first when the lambda is left, also
        // by an exception. The exceptions thrown in here pass out through the save helper.
        QPdfWriter writer(&device);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // Makes one painter unit a point, so that the page constants can be used as coordinates.
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle("Student Profile");
        QPainter painter;
        if (!painter.begin(&writer))
            throw std::runtime_error("The file cannot be written: " + path.toStdString());

        // Set before the page size and the HTML, so that fonts are measured for the 72-dpi page;
        // measured for the screen, the text would come out at another size.
        doc.documentLayout()->setPaintDevice(&writer);
        const double frame_h = PAGE_H - 2 * MARGIN - FOOTER_SPACE;
        // The document's pages are the text area alone, 523.28 by 739.89 points, so its page
        // breaks fall where the slices below are cut.
        doc.setPageSize(QSizeF(PAGE_W - 2 * MARGIN, frame_h));
        doc.setHtml(build_html(shown, checked_out));
        const int pages = std::max(1, doc.pageCount());
        for (int page = 0; page < pages; ++page) {
            // The painter's start has already opened the first page, so a new one is asked for
            // only from the second on.
            if (page > 0) writer.newPage();
            draw_page_frame(painter, page + 1, doc_id, created_by);
            painter.save();
            // Lifts the document by the pages already printed. For the second page the shift is 36
            // - 739.89 = -703.89, which brings document height 739.89 to the top margin.
            painter.translate(MARGIN, MARGIN - page * frame_h);
            QAbstractTextDocumentLayout::PaintContext ctx;
            // The clip is in document coordinates, as it is applied after the shift. The layout
            // uses it to pass over what lies outside, and the painter's own clip cuts the slice at
            // its edges. The restore below removes shift and clip before the next page's frame is
            // drawn.
            ctx.clip = QRectF(0, page * frame_h, PAGE_W - 2 * MARGIN, frame_h);
            painter.setClipRect(ctx.clip);
            doc.documentLayout()->draw(&painter, ctx);
            painter.restore();
        }
        // The writer completes the PDF when the painter ends, so a failure here has to reach the
        // save helper as an exception.
        if (!painter.end()) throw std::runtime_error("The file cannot be written: " + path.toStdString());
    });
}

}  // namespace bunkhold::documents
