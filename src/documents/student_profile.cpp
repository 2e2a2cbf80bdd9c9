/*
 * Draws a student's profile as a single A4 page, straight onto a QPdfWriter with a QPainter. The
 * student record, hostel details, allocation and user name are gathered first and the output file
 * is opened after that, so a missing student stops the work before the target is touched.
 * Watermark and footer are painted before the body, which then runs down the page by one cursor,
 * `Page::y`, that the drawing helpers share and move. The painter has to end before the QSaveFile
 * is committed; an error on the way leaves the file uncommitted and the target as it was.
 */
#include "documents/student_profile.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "allocation/allocation_edit.h"
#include "documents/qr_code.h"
#include "session/state.h"
#include "settings/hostel_record.h"
#include "store/db.h"
#include "students/student_file.h"
#include "students/student_store.h"
#include "util/clock.h"
#include "util/error.h"
#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::documents {

namespace {

// A4 in points (1/72 inch). The margin is applied by hand in the coordinates, because the writer's
// own margins are set to zero: the frame is 595.28 - 2 * 36 = 523.28 points wide.
constexpr double PAGE_W = 595.28;
constexpr double PAGE_H = 841.89;
constexpr double MARGIN = 36;
constexpr double FRAME_W = PAGE_W - 2 * MARGIN;
const QColor DARK_BLUE("#00008B");
const QColor GREY("#808080");
const QColor WHITE_SMOKE("#F5F5F5");

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The value is printed without its surrounding blanks; " 0 " and an all-blank text both come out
// as "-". The test is on the text and not on the number, so "0.0" is printed as it stands.
QString dash(const std::string& s) {
    const std::string t = util::trim(s);
    return t.empty() || t == "0" ? QStringLiteral("-") : q(t);
}

QFont helvetica(double size, bool bold = false) {
    QFont f("Helvetica");
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

// "16 Dec 2026 11:05" (or with "-" between day, month and year), in English whatever the desktop's language.
QString stamp(const char* between) {
    static constexpr const char* MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // One reading of the clock serves all the parts, so a stamp made around midnight cannot mix
    // two days.
    const auto t = util::now();
    // The name is looked up by number to stay independent of the locale: month 12 takes index 11,
    // "Dec". A month that does not parse counts as 1, and the clamp below keeps the index inside
    // the table.
    const int month = util::parse_int(util::format_local(t, "%m")).value_or(1);
    return q(util::format_local(t, "%d") + between + MONTHS[std::clamp(month, 1, 12) - 1] + between +
             util::format_local(t, "%Y %H:%M"));
}

// Rent and deposit go through here and not through `dash`, so a zero amount is not turned into
// "-".
QString stored_number(double v) {
    return q(util::real_text(v));
}

// The body's drawing position. `y` is the top of the next free space, and each helper moves it
// past what it has drawn. The helpers leave their own pen and font set on the shared painter, so
// code that draws text after them must set both again.
struct Page {
    QPainter& p;
    double y = MARGIN;

    // Takes 46 points in all: 18 of space, a bar of 20 and 8 below it. It leaves the pen white.
    void section(const QString& title) {
        y += 18;
        p.fillRect(QRectF(MARGIN, y, FRAME_W, 20), DARK_BLUE);
        p.setPen(Qt::white);
        p.setFont(helvetica(13));
        p.drawText(QRectF(MARGIN + 6, y, FRAME_W - 6, 20), Qt::AlignVCenter | Qt::AlignLeft, title);
        y += 20 + 8;
    }
    void table(const std::vector<std::array<QString, 4>>& rows, bool first_row_shaded) {
        // The columns add up to 500 points, so a grid ends 23.28 points short of the frame's right
        // edge.
        const double widths[] = {90, 160, 90, 160};
        const double h = 18;
        p.setFont(helvetica(9));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            double x = MARGIN;
            for (int c = 0; c < 4; ++c) {
                const QRectF cell(x, y, widths[c], h);
                // The shading goes down before the border and the text, which would otherwise be
                // painted over.
                if (first_row_shaded && r == 0) p.fillRect(cell, WHITE_SMOKE);
                p.setPen(QPen(GREY, 0.5));
                p.drawRect(cell);
                // The border has just set the pen to grey, so the text colour is set again for
                // every cell.
                p.setPen(Qt::black);
                // The text is set on one line with 4 points free at each side, which leaves 152 of
                // a 160-point column. There is no word wrap, and QPainter clips what does not fit
                // the rectangle.
                p.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                           rows[r][std::size_t(c)]);
                x += widths[c];
            }
            y += h;
        }
    }
    void rule() {
        y += 12;
        p.fillRect(QRectF(MARGIN, y, FRAME_W, 1), GREY);
        y += 1 + 8;
    }
};

// Must run before the body is drawn, since later painting covers earlier painting and the
// watermark has to lie beneath the text.
void draw_background(QPainter& p, const std::string& doc_id, const std::string& user) {
    p.save();
    // With the origin at the page's centre, a box laid symmetrically around it turns about that
    // centre. The restore below takes the shift and rotation back, so that the footer is placed in
    // page coordinates again.
    p.translate(PAGE_W / 2, PAGE_H / 2);
    p.rotate(-45);
    p.setFont(helvetica(60, true));
    p.setPen(QColor::fromRgbF(0.85, 0.85, 0.85));
    p.drawText(QRectF(-PAGE_W, -50, 2 * PAGE_W, 100), Qt::AlignCenter, "CONFIDENTIAL");
    p.restore();
    p.setPen(GREY);
    const QString when = stamp(" ");
    p.setFont(helvetica(8));
    // The three footer lines sit 15 points apart, the first in a box from 786.89 to 798.89. The
    // page number is fixed because the profile never starts a second page.
    p.drawText(QRectF(0, PAGE_H - 45 - 10, PAGE_W, 12), Qt::AlignHCenter | Qt::AlignBottom,
               "Generated on " + when + " by " + q(user) + " | Document ID: " + q(doc_id) + " | Page 1");
    p.setFont(helvetica(7));
    p.drawText(QRectF(0, PAGE_H - 30 - 10, PAGE_W, 12), Qt::AlignHCenter | Qt::AlignBottom,
               QString(PROFILE_FOOTER_NAME) + "  |  " + PROFILE_FOOTER_PHONE);
    p.setFont(helvetica(7, true));
    p.drawText(QRectF(0, PAGE_H - 15 - 10, PAGE_W, 12), Qt::AlignHCenter | Qt::AlignBottom,
               QString("email: ") + PROFILE_FOOTER_EMAIL);
}

}  // namespace

std::string profile_document_id(const std::string& student_id) {
    std::string id = util::trim(student_id);
    // The size test also protects the subtraction, which is unsigned and would wrap round for ids
    // longer than four characters. "42" gets 4 - 2 = 2 zeros and becomes "0042"; an empty id gives
    // "STUD-0000".
    if (id.size() < 4) id.insert(0, 4 - id.size(), '0');
    return "STUD-" + id;
}

QString profile_file_name(const std::string& full_name) {
    QString name = q(full_name);
    // Every space is replaced on its own, so two in a row leave two underscores.
    name.replace(' ', '_');
    return "Student_Profile_" + name + ".pdf";
}

void write_student_profile(const QString& path, const std::string& student_id) {
    SQLite::Database db = store::connect_db();
    const auto record = students::load_student_record(db, student_id);
    if (!record) throw Error("Student not found");
    // A column that the record does not have reads as an empty string, which `dash` then prints as
    // "-".
    auto v = [&](const char* column) {
        auto it = record->find(column);
        return it == record->end() ? std::string() : it->second;
    };
    settings::HostelRecord hostel = settings::read_hostel_record();
    // Without a hostel name the whole record is replaced, so contact details stored beside a blank
    // name are not printed either.
    if (util::trim(hostel.hostel_name).empty()) {
        hostel = {};
        hostel.hostel_name = "Bunkhold";
        hostel.phone_number = hostel.address = hostel.city = hostel.area = hostel.postal_code = hostel.email =
            "-";
    }
    // Stays empty when the id is not a number; the allocation section is then left out of the
    // page.
    std::optional<allocation::AllocationSummary> alloc;
    if (auto id = util::parse_int(util::trim(student_id)))
        alloc = allocation::load_allocation_summary(db, *id);
    const std::string user = session::current_user();
    const std::string doc_id = profile_document_id(student_id);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error("Cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    {
        // The inner block ends the lives of the painter and the writer before the commit below.
        // The painter is declared after the writer, so it is destroyed first, also when an
        // exception leaves the block.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 72 dots per inch one painter unit is one point, which is what all the coordinates
        // here rely on.
        writer.setResolution(72);
        writer.setTitle("Student Profile " + q(doc_id));
        QPainter p(&writer);
        if (!p.isActive()) throw Error("Cannot draw the student profile");
        draw_background(p, doc_id, user);
        Page page{p};

        // Letterhead with the QR code.
        const QString qr_text = QStringList{"STUDENT_ID: " + q(student_id),
                                            "HOSTEL_NAME: " + q(hostel.hostel_name),
                                            "HOSTEL_PHONE: " + q(hostel.phone_number),
                                            "HOSTEL_ADDRESS: " + q(hostel.address),
                                            "CITY: " + q(hostel.city),
                                            "DOCUMENT_ID: " + q(doc_id),
                                            "CREATED_BY: " + q(user),
                                            "DATE: " + stamp("-"),
                                            QString("powered by ") + PROFILE_MAKER_URL}
                                    .join('\n');
        // The code fills the 90 points at the frame's right end, from 469.28 to 559.28. The
        // letterhead's texts are FRAME_W - 100 wide and end at 459.28, which leaves a gap of 10.
        p.drawImage(QRectF(MARGIN + FRAME_W - 90, MARGIN, 90, 90), qr_image(qr_text));
        p.setPen(DARK_BLUE);
        p.setFont(helvetica(30, true));
        p.drawText(QRectF(MARGIN, MARGIN, FRAME_W - 100, 36), Qt::AlignLeft | Qt::AlignVCenter,
                   q(hostel.hostel_name));
        p.setPen(GREY);
        p.setFont(helvetica(9));
        const QString lines[] = {q(hostel.phone_number) + "  |  " + q(hostel.email),
                                 q(hostel.postal_code) + " | " + q(hostel.area),
                                 q(hostel.address) + ", " + q(hostel.city)};
        // The three lines start at 76, 89 and 102, so the last box ends at 114, above the code's
        // lower edge at 126.
        double ly = MARGIN + 40;
        for (const auto& l : lines) {
            p.drawText(QRectF(MARGIN, ly, FRAME_W - 100, 12), Qt::AlignLeft | Qt::AlignVCenter, l);
            ly += 13;
        }
        // 132 clears both the text lines and the QR code; the rule then moves the cursor to 153.
        page.y = MARGIN + 96;
        page.rule();

        // Name block with the photo.
        const double top = page.y;
        p.setPen(Qt::black);
        p.setFont(helvetica(20, true));
        p.drawText(QRectF(MARGIN, page.y, 350, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   "Name: " + q(v("full_name")).toUpper());
        page.y += 30;
        p.setFont(helvetica(10));
        p.drawText(QRectF(MARGIN, page.y, 350, 14), Qt::AlignLeft, "Student ID: " + q(v("student_id")));
        page.y += 16;
        p.drawText(QRectF(MARGIN, page.y, 350, 14), Qt::AlignLeft, "Status: " + q(v("status")));
        page.y += 16;
        // A student without a photo, or whose photo file is gone, still gets a profile. A file
        // that exists but cannot be decoded stops it with an error.
        if (const std::string photo = util::trim(v("photo")); !photo.empty()) {
            const QString photo_path = q(students::resolve_user_path(photo));
            if (QFileInfo::exists(photo_path)) {
                QImageReader reader(photo_path);
                const QImage image = reader.read();
                if (image.isNull()) throw Error("Cannot read the photo " + photo_path.toStdString());
                // The picture is scaled to fill the box whatever its own proportions.
                p.drawImage(QRectF(MARGIN + 350, top, 90, 110), image);
            }
        }
        // The three text lines take 62 points and the photo box 110, so the box decides: from 153
        // the cursor goes to 263, with or without a photo.
        page.y = std::max(page.y, top + 110);

        page.section("STUDENT INFORMATION");
        page.table({{"Father Name", dash(v("father_name")), "Gender", dash(v("gender"))},
                    {"DOB", dash(v("dob")), "Age", dash(v("age"))},
                    {"CNIC", dash(v("national_id")), "Phone", dash(v("phone"))},
                    {"Email", dash(v("email")), "Roll No", dash(v("roll_number"))},
                    {"College", dash(v("college")), "Year", dash(v("year"))}},
                   true);

        if (alloc) {
            page.section("HOSTEL ALLOCATION");
            // Both the status and a recorded date are needed. A checked-out student whose checkout
            // date is blank gets the "Expected Checkout" row with the expected date.
            const bool checked_out =
                util::to_lower(v("status")) == "checked out" && !util::trim(alloc->checkout_date).empty();
            page.table({{"Room", dash(alloc->room_number), "Bed", dash(alloc->bed_number)},
                        {"Meal Plan", dash(alloc->meal_type), "Rent", stored_number(alloc->rent_amount)},
                        {"Deposit", stored_number(alloc->security_deposit), "Allocated On",
                         dash(alloc->allocation_date)},
                        {checked_out ? "Checkout Date" : "Expected Checkout",
                         dash(checked_out ? alloc->checkout_date : alloc->expected_checkout_date),
                         "Payment Cycle", dash(alloc->payment_cycle)}},
                       false);
        }

        page.section("EMERGENCY CONTACT");
        // The section bar has left a white pen and its own font, in which this line would be
        // invisible on the page.
        p.setPen(Qt::black);
        p.setFont(helvetica(10));
        p.drawText(QRectF(MARGIN, page.y, FRAME_W, 14), Qt::AlignLeft,
                   dash(v("emergency_contact_name")) + " (" + dash(v("emergency_contact_relation")) +
                       QStringLiteral(") — ") + dash(v("emergency_contact_number")));
        page.y += 16;
        page.rule();

        p.setPen(GREY);
        p.setFont(helvetica(6));
        const QString notice =
            "CONFIDENTIALITY NOTICE: This document contains personal information of the student and is "
            "confidential. It is intended only for the hostel's administration and must not be shared "
            "without "
            "permission. Any unauthorised access, reproduction, distribution, disclosure or misuse, in whole "
            "or "
            "in part, is strictly prohibited.\n\nThe hostel's management is responsible for the security, "
            "confidentiality and lawful handling of the personal data in this document under the applicable "
            "institutional policies and data-protection regulations.\n\nDisclaimer: This software is a tool "
            "that assists hostel management operations. Its developers and owners bear no responsibility for "
            "misuse, unauthorised disclosure or improper handling of the data it produces; all liability for "
            "the accuracy, security and lawful use of that information rests with the hostel administration "
            "and its authorised personnel.";
        // With an allocation the cursor arrives here at 600, so the box ends at 720, above the
        // footer at 786.89. Nothing checks for the page's end: each further table row moves
        // everything below it down by 18 points.
        p.drawText(QRectF(MARGIN + 8, page.y, FRAME_W - 16, 120), Qt::AlignLeft | Qt::TextWordWrap, notice);
        // Ending the painter makes the writer complete the PDF, so this has to succeed before the
        // file may be committed.
        if (!p.end()) throw Error("Cannot finish the student profile");
    }
    // Until this call the target keeps its earlier content. QSaveFile also remembers a write that
    // failed during the drawing and reports it here.
    if (!file.commit())
        throw Error("Cannot save " + path.toStdString() + ": " + file.errorString().toStdString());
}

}  // namespace bunkhold::documents
