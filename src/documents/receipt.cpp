#include "documents/receipt.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "documents/qr_code.h"
#include "documents/saved_file.h"
#include "payments/receipt_data.h"
#include "payments/receipt_files.h"
#include "session/currency.h"
#include "session/state.h"
#include "util/files.h"
#include "util/money.h"
#include "util/paths.h"
#include "util/payment_status.h"
#include "util/text.h"

namespace bunkhold::documents {

namespace {

constexpr double MM = 72.0 / 25.4;

enum class Variant { Unified, Charge };

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

QFont pdf_font(const char* style, double size) {
    QFont f;
    // Helvetica itself, else its metric twin.
    f.setFamilies({"Helvetica", "Liberation Sans", "Arial"});
    f.setStyleHint(QFont::Helvetica);
    f.setPointSizeF(size);
    const QString s = style;
    f.setBold(s == "Bold");
    f.setItalic(s == "Oblique");
    return f;
}

// `text` broken into lines no wider than `room`.
QStringList broken(const QString& text, const QFont& font, double room, const QPaintDevice* device) {
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// The lines of `text` no wider than `room`: the text itself when it fits, else broken at blanks where it
// can be and between characters where a word is wider than the room, so that a long text wraps and is
// never cut.
QStringList wrapped(const QString& text, const QFont& font, double room, const QPaintDevice* device) {
    if (QFontMetricsF(font, device).horizontalAdvance(text) <= room) return {text};
    return broken(text, font, room, device);
}

// What the receipt's two passes (the layout that sizes the page, then the drawing) measure alike, measured
// once: each text's width and lines in its font, each font's line pitch.
class Measures {
public:
    explicit Measures(const QPaintDevice* device) : device_(device) {}

    double advance(const QString& s, const char* style, double size) {
        const QString key = font_key(style, size) + s;
        auto it = advances_.constFind(key);
        if (it == advances_.constEnd()) it = advances_.insert(key, metrics(style, size).horizontalAdvance(s));
        return *it;
    }
    // The lines of `s` no wider than `room`, as `wrapped` breaks them.
    const QStringList& lines(const QString& s, const char* style, double size, double room) {
        QString key = font_key(style, size);
        append_bits(key, room);
        key += s;
        auto it = lines_.constFind(key);
        if (it == lines_.constEnd())
            it = lines_.insert(key, advance(s, style, size) <= room
                                        ? QStringList{s}
                                        : broken(s, pdf_font(style, size), room, device_));
        return *it;
    }
    double pitch(const char* style, double size) { return metrics(style, size).lineSpacing(); }

private:
    // A double's bits as four characters: a key part that tells every value apart without formatting it.
    static void append_bits(QString& key, double value) {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i) key += QChar(char16_t(bits >> (16 * i)));
    }
    static QString font_key(const char* style, double size) {
        QString key = QLatin1String(style) + QChar(0);
        append_bits(key, size);
        return key;
    }
    const QFontMetricsF& metrics(const char* style, double size) {
        const QString key = font_key(style, size);
        auto it = metrics_.constFind(key);
        if (it == metrics_.constEnd())
            it = metrics_.insert(key, QFontMetricsF(pdf_font(style, size), device_));
        return *it;
    }

    const QPaintDevice* device_;
    QHash<QString, QFontMetricsF> metrics_;
    QHash<QString, double> advances_;
    QHash<QString, QStringList> lines_;
};

// Draws on `p`, or without one only lays out: how far the texts reach down, to size the page by them.
class Page {
public:
    Page(QPainter* p, Measures& measures, double width) : p_(p), measures_(measures), width_(width) {}

    void text(double x, double baseline, const QString& s, const char* style, double size) {
        if (!p_) return;
        p_->setFont(pdf_font(style, size));
        p_->drawText(QPointF(x, baseline), s);
    }
    void centred(double baseline, const QString& s, const char* style, double size, double cx = -1) {
        if (!p_) return;
        p_->setFont(pdf_font(style, size));
        const double w = measures_.advance(s, style, size);
        p_->drawText(QPointF((cx < 0 ? width_ / 2 : cx) - w / 2, baseline), s);
    }
    void right(double right_edge, double baseline, const QString& s, const char* style, double size) {
        if (!p_) return;
        p_->setFont(pdf_font(style, size));
        const double w = measures_.advance(s, style, size);
        p_->drawText(QPointF(right_edge - w, baseline), s);
    }
    double advance(const QString& s, const char* style, double size) const {
        return measures_.advance(s, style, size);
    }
    // `s` from `x` to at most `right_edge`, on as many lines as it needs from `baseline` down; returns how
    // far below `baseline` its last line stands.
    double text_lines(double x, double right_edge, double baseline, const QString& s, const char* style,
                      double size) {
        return lines(baseline, s, style, size, right_edge - x,
                     [&](double y, const QString& line) { text(x, y, line, style, size); });
    }
    // The same, each line centred between the margins `margin` in from the page's edges.
    double centred_lines(double margin, double baseline, const QString& s, const char* style, double size) {
        return lines(baseline, s, style, size, width_ - 2 * margin,
                     [&](double y, const QString& line) { centred(y, line, style, size); });
    }
    // The same, each line centred, the last on `baseline` and the others above it; returns how far above
    // `baseline` the first line stands.
    double centred_lines_up(double margin, double baseline, const QString& s, const char* style,
                            double size) {
        const double up = lines(0, s, style, size, width_ - 2 * margin, [](double, const QString&) {});
        lines(baseline - up, s, style, size, width_ - 2 * margin,
              [&](double y, const QString& line) { centred(y, line, style, size); });
        return up;
    }
    void rule(double y) {
        if (p_) p_->drawLine(QPointF(5, y), QPointF(width_ - 5, y));
    }

private:
    template <class Draw>
    double lines(double baseline, const QString& s, const char* style, double size, double room,
                 Draw&& draw) {
        const QStringList& all = measures_.lines(s, style, size, room);
        if (all.size() == 1) {
            draw(baseline, all[0]);
            return 0;
        }
        const double pitch = measures_.pitch(style, size);
        for (int i = 0; i < all.size(); ++i) draw(baseline + i * pitch, all[i]);
        return double(all.size() - 1) * pitch;
    }

    QPainter* p_;
    Measures& measures_;
    double width_;
};

// The hostel name as the header draws it, between the margins of the item lines: at 14 pt when it fits,
// else at the largest half-point size down to 9 pt that fits, else at 9 pt on as many lines as it needs.
struct HeaderName {
    double size = 14;
    QStringList lines;
};

HeaderName fit_header_name(const QString& name, double room, const QPaintDevice* device) {
    for (double size = 14; size >= 9; size -= 0.5)
        if (QFontMetricsF(pdf_font("Bold", size), device).horizontalAdvance(name) <= room)
            return {size, {name}};
    return {9, wrapped(name, pdf_font("Bold", 9), room, device)};
}

void draw_qr(QPainter& p, const QString& payload, double left, double top, double size) {
    auto m = qr_matrix(payload);
    if (m.empty()) return;
    const int quiet = 2;
    const double cell = size / double(m.size() + 2 * quiet);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (std::size_t y = 0; y < m.size(); ++y)
        for (std::size_t x = 0; x < m.size(); ++x)
            if (m[y][x])
                p.drawRect(
                    QRectF(left + (double(x) + quiet) * cell, top + (double(y) + quiet) * cell, cell, cell));
    p.restore();
}

std::optional<QString> draw_receipt(long long payment_id, Variant variant) {
    auto data = payments::load_receipt_data(payment_id);
    if (!data) return std::nullopt;
    const auto& d = *data;
    std::string symbol_std = session::get_currency();
    if (variant == Variant::Charge && symbol_std.empty()) symbol_std = "Rs";
    const QString symbol = q(symbol_std);
    const std::string user = session::current_user();

    // The file is named by the invoice number: only names the system makes may become a path.
    const QString path = q(payments::receipt_file(d.invoice_number).string());
    // Receipts name students and amounts: the folder and the file are the owner's only.
    util::make_private_dirs(util::receipts_dir());

    const std::size_t n = d.items.size();
    const double width = 80 * MM;
    const double paper_mm = 175 + 8 * double(n);

    // Everything down to the closing lines, from the top edge; returns I, the baseline of the last line
    // that names the hostel.
    const auto body = [&](Page& page, const QPaintDevice& device) {
        // 2. Header. A text too long for its line wraps onto more, and what follows moves down by them.
        const auto& h = d.hostel;
        double down = 0;
        const HeaderName name = fit_header_name(q(h.name).toUpper(), width - 16, &device);
        if (name.lines.size() == 1) {
            page.centred(20, name.lines[0], "Bold", name.size);
        } else {
            // The two lines share the middle of where a single line's capitals stand.
            const QFontMetricsF single(pdf_font("Bold", 14), &device),
                small(pdf_font("Bold", name.size), &device);
            const double first =
                20 - single.capHeight() / 2 + small.capHeight() / 2 - small.lineSpacing() / 2;
            for (int i = 0; i < name.lines.size(); ++i)
                page.centred(first + i * small.lineSpacing(), name.lines[i], "Bold", name.size);
            down = double(name.lines.size() - 2) * small.lineSpacing();
        }
        down += page.centred_lines(8, 35 + down, q(h.address), "", 8);
        down += page.centred_lines(8, 45 + down, q(h.area + ", " + h.city + " - " + h.postal_code), "", 8);
        down += page.centred_lines(8, 55 + down, q("Ph: " + h.phone + " | Email: " + h.email), "", 8);
        page.rule(60 + down);
        page.centred(80 + down, "PAYMENT RECEIPT", "Bold", 12);
        page.rule(85 + down);

        // 3. Fields
        std::vector<std::pair<QString, QString>> fields = {
            {"Receipt No:", q(d.invoice_number)},
            {"Date:", q(d.created_date.substr(0, 16))},
            {"Student Name:", q(d.student_name)},
            {"Room / Bed:", q("Room " + d.room_number + " / Bed " + d.bed_number)},
            {"Payment Type:", q(d.payment_type)},
            {"Bill Month:", q(d.bill_month)},
            {"Payment Method:", q(d.payment_method)},
        };
        if (variant == Variant::Charge) fields.erase(fields.begin() + 4);
        // A value wraps between its column and the item lines' right margin.
        double y = 105 + down;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i) y += 12;
            page.text(25, y, fields[i].first, "Bold", 6);
            y += page.text_lines(110, width - 8, y, fields[i].second, "", 6);
        }
        double Y = y + 22;

        // 4. Charge items. A description wraps inside its column, which ends a little before the widest
        // amount; the amount stands on its first line.
        if (n > 0 || variant == Variant::Charge) {
            page.rule(Y - 6);
            page.text(8, Y + 2, "Charge", "Bold", 7);
            page.right(width - 8, Y + 2, "Amount", "Bold", 7);
            QStringList amounts;
            double widest = 0;
            for (const auto& item : d.items) {
                amounts << q(util::money(symbol_std, item.amount));
                widest = std::max(widest, page.advance(amounts.back(), "", 6));
            }
            const double column_end = width - 8 - widest - 6;
            double line = Y + 14;
            for (std::size_t i = 0; i < n; ++i) {
                if (i) line += 10;
                page.right(width - 8, line, amounts[qsizetype(i)], "", 6);
                line += page.text_lines(8, column_end, line,
                                        q(payments::charge_item_description(d.items[i], symbol_std)), "", 6);
            }
            if (n > 0) {
                page.rule(line + 8);
                Y = line + 20;
            } else {
                page.rule(Y + 12);
                Y = Y + 24;
            }
        }

        // 5. Totals
        const std::pair<QString, QString> totals[] = {
            {"Total Amount:", q(util::money(symbol_std, d.total_amount))},
            {"Discount:", q(payments::discount_text(d.discount_percentage) + " %")},
            {"Final Amount:", q(util::money(symbol_std, d.amount_with_discount))},
            {"Payment Status:", q(d.status)},
        };
        double row = Y;
        for (std::size_t i = 0; i < 4; ++i) {
            if (i) row += 12;
            page.text(25, row, totals[i].first, "Bold", 6);
            row += page.text_lines(110, width - 8, row, totals[i].second, "", 6);
        }

        // 6. Closing lines
        const double I = row + 18 + page.text_lines(5, width - 5, row + 18, q("Issued by: " + h.name), "", 9);
        page.text(5, I + 15, "Thank you for your payment!", "Bold", 9);
        return I;
    };

    save_file_streamed(payments::receipt_file(d.invoice_number), [&](QIODevice& device) {
        QPdfWriter writer(&device);
        writer.setResolution(72);

        // The page is the paper's length unless long texts push the QR code, which hangs 90 below I, into
        // the footer: then it grows by as much, so that nothing overlaps. The footer's lines from the bottom
        // up: the username's (more when it wraps), the maker's, the variant's credit line.
        Measures measures(&writer);
        Page layout(nullptr, measures, width);
        const double I = body(layout, writer);
        const QString generated_by = q("Transcript generated by " + user);
        const double up = layout.centred_lines_up(8, 0, generated_by, "Oblique", 6);
        const double footer = 60 + up + (variant == Variant::Charge ? 12 : 0);
        const double height_mm = std::max(paper_mm, (I + 90 + footer) / MM), height = height_mm * MM;

        writer.setPageSize(QPageSize(QSizeF(80, height_mm), QPageSize::Millimeter, "Receipt"));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(q("Receipt " + d.invoice_number));
        writer.setCreator("Bunkhold");
        QPainter p;
        if (!p.begin(&writer)) throw std::runtime_error("Could not write " + path.toStdString());
        p.setPen(Qt::black);
        Page page(&p, measures, width);

        // 1. Watermark
        if (util::read_payment_status(d.status) == util::PaymentStatus::Paid) {
            p.save();
            p.translate(width * 0.625, height / 2);
            p.rotate(-45);
            p.setPen(QColor::fromRgbF(0.85, 0.85, 0.85));
            page.centred(0, "PAID", "Bold", 100, 0);
            p.restore();
        }

        // 2. to 6.
        body(page, writer);

        // 7. QR code, its lower edge no lower than 60 above the bottom, and higher by the username's further
        // lines
        const QString payload = receipt_qr_text(d, symbol_std);
        const double qr_size = 25 * MM;
        const double qr_bottom = std::min(height - 60 - up, I + 90);
        draw_qr(p, payload, (width - qr_size) / 2, qr_bottom - qr_size, qr_size);
        page.centred(qr_bottom + 2, "Scan to verify payment", "", 5);

        // 8. Footer
        if (variant == Variant::Charge) page.centred(height - 60 - up, RECEIPT_CREDIT_LINE, "Oblique", 7);
        page.centred(height - 48 - up, RECEIPT_SERVICE_LINE, "Oblique", 7);
        page.centred_lines_up(8, height - 12, generated_by, "Oblique", 6);

        // 9. Frame
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2, 2, width - 4, height - 4));

        if (!p.end()) throw std::runtime_error("Could not write " + path.toStdString());
    });
    return path;
}

}  // namespace

QString receipt_qr_text(const payments::ReceiptData& d, const std::string& symbol) {
    return q(util::without_direction_marks("Hostel: " + d.hostel.name + "\nReceipt No: " + d.invoice_number +
                                           "\nStudent: " + d.student_name + "\nBill Month: " + d.bill_month +
                                           "\nAmount: " + util::money(symbol, d.amount_with_discount) +
                                           "\nStatus: " + d.status));
}

std::optional<QString> generate_unified_receipt(long long payment_id) {
    return draw_receipt(payment_id, Variant::Unified);
}

std::optional<QString> generate_charge_receipt_pdf(long long payment_id) {
    return draw_receipt(payment_id, Variant::Charge);
}

}  // namespace bunkhold::documents
