/*
 * Writes a PDF to a device as it is drawn, so that finished pages need not stay in memory. Drawing
 * calls measure from the top left and append PDF operators to `content_`; `new_page` and `finish`
 * hand that buffer to a second thread, which compresses and writes it. Text in WinAnsi uses the
 * viewer's Helvetica, while other characters are laid out by Qt once, cached as outlines and
 * written as Type 3 fonts at the end. From the end of the constructor until `stop_page_writer`
 * returns, the output, its byte count, the object offsets and the page list belong to the writing
 * thread. `finish` must come last, since it writes the objects and the table that make the pages
 * reachable.
 */
#include "documents/standard_pdf.h"

#include <QFont>
#include <QGlyphRun>
#include <QIODevice>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "util/clock.h"

namespace bunkhold::documents {

namespace {

// Objects written before the pages; each page then takes two numbers, its content and itself.
enum Object : int {
    // Numbering starts at 1 because entry 0 of the cross-reference table heads the list of free
    // objects. CATALOG, PAGE_TREE and RESOURCES are only reserved here: `finish` writes them, once
    // the pages and outline fonts are known.
    CATALOG = 1,
    PAGE_TREE,
    FONT_REGULAR,
    FONT_BOLD,
    DESCRIPTOR_REGULAR,
    DESCRIPTOR_BOLD,
    RESOURCES,
    INFO,
    // Sizes `offsets_` in the constructor, so the first page's content becomes object 9 and the
    // page itself object 10.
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
// Indexed by code minus FIRST_CODE: 'A' is 65, so entry 33, which is 667. The same table goes into
// the font object, so `text_width` agrees with how far a viewer advances.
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
// Positive downwards, unlike the negative /Descent in the font descriptor.
constexpr double DESCENT = 0.211914;

// The WinAnsi code of `c`, or 0 when it has none.
unsigned char win_ansi(QChar c) {
    const char16_t u = c.unicode();
    // Tabs, no-break spaces and other white space all become code 32, so 0xA0 is never returned
    // although the range below includes it.
    if (u == ' ' || ((u < 0x20 || u > 0x7E) && c.isSpace())) return ' ';
    // A soft hyphen is invisible where Qt draws it, but the fonts' code 0xAD is a visible hyphen.
    if ((u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF && u != 0xAD))
        return static_cast<unsigned char>(u);
    // The position in the table gives the code: U+2013 is entry 22, so 0x96. Skipping zero entries
    // keeps U+0000 from matching an unassigned code.
    for (std::size_t i = 0; i < WIN_ANSI_HIGH.size(); ++i)
        if (WIN_ANSI_HIGH[i] != 0 && WIN_ANSI_HIGH[i] == u) return static_cast<unsigned char>(0x80 + i);
    return 0;
}

// A number in thousandths as PDF writes it: without trailing zeros after the decimal point.
void put_thousandths(std::string& out, long long thousandths) {
    // The sign is written first because -500 / 1000 is 0 and would lose it, and because the digits
    // below need a remainder that is not negative. -1050 comes out as "-1.05 ".
    if (thousandths < 0) {
        out += '-';
        thousandths = -thousandths;
    }
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, thousandths / 1000);
    (void)ec;  // 24 characters hold any long long
    out.append(buf, end);
    if (const int fraction = int(thousandths % 1000)) {
        const char digits[3] = {char('0' + fraction / 100), char('0' + fraction / 10 % 10),
                                char('0' + fraction % 10)};
        // The loop needs no lower bound: the fraction is not zero here, so one of its digits stops
        // it.
        std::size_t n = 3;
        while (digits[n - 1] == '0') --n;
        out += '.';
        out.append(digits, n);
    }
    // The space separates this number from the next operand or operator, so callers add none.
    out += ' ';
}

// A number as PDF writes it: at most three decimals.
void put_number(std::string& out, double value) {
    // Rounds to the nearest thousandth, so 0.0004 is written as 0.
    put_thousandths(out, std::llround(value * 1000));
}

// No font file is embedded; the viewer supplies the font by its name. The 224 widths must match
// the range from FirstChar 32 to LastChar 255.
QByteArray font_object(const char* name, const std::array<short, 224>& widths, int descriptor) {
    QByteArray o = "<< /Type /Font /Subtype /Type1 /BaseFont /" + QByteArray(name) +
                   " /Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 255 /FontDescriptor " +
                   QByteArray::number(descriptor) + " 0 R /Widths [";
    for (short w : widths) o += QByteArray::number(w) + ' ';
    o += "] >>";
    return o;
}

// These figures only describe the font to viewers; `ascent` and `descent` answer from ASCENT and
// DESCENT, which differ.
QByteArray descriptor_object(const char* name, bool bold) {
    // Helvetica's published font metrics.
    return "<< /Type /FontDescriptor /FontName /" + QByteArray(name) +
           " /Flags 32 /ItalicAngle 0 /Ascent 718 /Descent -207 /CapHeight 718 " +
           (bold ? "/FontBBox [-170 -228 1003 962] /StemV 140" : "/FontBBox [-166 -225 1000 931] /StemV 88") +
           " >>";
}

// A PDF text string in UTF-16 with its byte-order mark, written in hexadecimal.
QByteArray info_text(const QString& text) {
    // Hexadecimal needs no escaping of brackets or backslashes. Each UTF-16 unit must fill four
    // digits: "Aé" gives <FEFF004100E9>, and a surrogate pair gives two groups.
    QByteArray out = "<FEFF";
    for (QChar c : text) out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

// Calls `f(stretch, standard)` for each maximal stretch of `text` whose characters are all in the standard
// fonts (standard) or all outside them.
template <class F>
void for_each_stretch(QStringView text, F&& f) {
    // "aЖb" gives three calls: standard, not standard, standard. Empty text gives none.
    qsizetype from = 0;
    while (from < text.size()) {
        const bool standard = win_ansi(text[from]) != 0;
        qsizetype to = from + 1;
        while (to < text.size() && (win_ansi(text[to]) != 0) == standard) ++to;
        f(text.sliced(from, to - from), standard);
        from = to;
    }
}

// A character that is drawn by itself, left to right, whatever stands beside it.
bool sets_alone(QChar c) {
    // The test sees one UTF-16 unit at a time, so half of a surrogate pair cannot be judged and is
    // refused. A mark is refused because its place depends on the character before it.
    if (c.isSurrogate() || c.isMark() || c.isNonCharacter()) return false;
    // Right-to-left letters and the direction controls fall to the default, as their order on the
    // line depends on their neighbours.
    switch (c.direction()) {
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirES:
        case QChar::DirET:
        case QChar::DirCS:
        case QChar::DirON:
        case QChar::DirWS:
            break;
        default:
            return false;
    }
    // A list of what is accepted, so that scripts whose letters join or reorder, such as Arabic or
    // Devanagari, are refused, and so is one not named here.
    switch (c.script()) {
        case QChar::Script_Common:
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
        case QChar::Script_Armenian:
        case QChar::Script_Georgian:
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Bopomofo:
            return true;
        default:
            return false;
    }
}

// The outline of `path` (in pixels of a 1000-pixel font, y downwards) as a Type 3 glyph procedure.
QByteArray glyph_procedure(const QPainterPath& path, double width) {
    std::string out;
    const QRectF box = path.boundingRect();
    // The operands of d1: the advance, then the box from lower left to upper right. Qt's y grows
    // downwards, so its bottom, negated, is the lower edge in PDF. d1 also means the glyph takes
    // its colour from the text's fill colour.
    for (double v : {width, 0.0, box.left(), -box.bottom(), box.right(), -box.top()}) put_number(out, v);
    out += "d1\n";
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // Qt stores a cubic curve as three elements, two control points and the end point, which
        // are the six operands of c. The step of 2 and the loop's own step pass over all three.
        if (e.isCurveTo()) {
            for (int k = 0; k < 3; ++k) {
                const QPainterPath::Element p = path.elementAt(i + k);
                put_number(out, p.x);
                put_number(out, -p.y);
            }
            out += "c\n";
            i += 2;
            continue;
        }
        put_number(out, e.x);
        put_number(out, -e.y);
        out += e.isMoveTo() ? "m\n" : "l\n";
    }
    // f closes open subpaths itself and fills by the non-zero winding rule.
    out += "f\n";
    return QByteArray::fromStdString(out);
}

}  // namespace

// Asking also fills the cache, so a later `text` call with the same stretches finds the runs laid
// out. After the first stretch that fails, the rest are not tried.
bool OutlineGlyphs::drawable(QStringView text, bool bold) {
    bool ok = true;
    for_each_stretch(text, [&](QStringView stretch, bool standard) {
        if (ok && !standard) ok = run(stretch, bold) != nullptr;
    });
    return ok;
}

// Returns a pointer into `runs_`, which the caller does not own, or null when the stretch cannot
// be drawn from outlines. Failures are stored too, as an empty optional, so the same text is not
// laid out again.
const OutlineGlyphs::Run* OutlineGlyphs::run(QStringView text, bool bold) {
    QString key(bold ? QLatin1Char('b') : QLatin1Char('r'));
    key.append(text);
    if (auto found = runs_.find(key); found != runs_.end())
        return found->second.has_value() ? &*found->second : nullptr;
    std::optional<Run> made;
    if (std::all_of(text.begin(), text.end(), sets_alone)) {
        // Laid out at 1000 pixels, so that positions come in thousandths of the font size.
        QFont font("Helvetica");
        font.setPixelSize(1000);
        font.setBold(bold);
        font.setHintingPreference(QFont::PreferNoHinting);
        QTextLayout layout(text.toString(), font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // Far wider than any text expected here, so that with wrapping off the whole stretch stays
        // on this one line.
        line.setLineWidth(1e7);
        layout.endLayout();
        made.emplace();
        made->advance = line.naturalTextWidth();
        for (const QGlyphRun& glyphs : layout.glyphRuns()) {
            const QRawFont raw = glyphs.rawFont();
            // Qt may take glyphs from several fallback fonts, and a glyph index means something
            // only within its own font, so the font's identity is part of the key. The separator
            // keeps neighbouring fields from running together.
            const QString face = raw.familyName() + QLatin1Char('\x1f') + raw.styleName() +
                                 QLatin1Char('\x1f') + QString::number(raw.weight()) + QLatin1Char('\x1f') +
                                 QString::number(int(raw.style())) + QLatin1Char('\x1f');
            const auto indexes = glyphs.glyphIndexes();
            const auto positions = glyphs.positions();
            for (qsizetype i = 0; i < indexes.size(); ++i) {
                const QString glyph = face + QString::number(indexes[i]);
                auto number = numbers_.find(glyph);
                if (number == numbers_.end()) {
                    const QPainterPath path = raw.pathForGlyph(indexes[i]);
                    // One glyph without an outline gives up the whole run, and the check after
                    // this loop then leaves the outer one. Outlines the run has already added stay
                    // in `outlines_` and `numbers_`.
                    if (path.isEmpty()) {
                        made.reset();  // a bitmap glyph (emoji) or none at all: Qt's engine draws those
                        break;
                    }
                    const double width = raw.advancesForGlyphIndexes({indexes[i]}).value(0).x();
                    outlines_.push_back({glyph_procedure(path, width), width});
                    // The number is the outline's place in `outlines_`; runs that share a glyph
                    // share its outline.
                    number = numbers_.emplace(glyph, int(outlines_.size()) - 1).first;
                }
                // A Type 3 font has one-byte codes, so outlines are split into fonts of 256:
                // outline 300 is code 44 of font 1. `write_outline_fonts` must split them the same
                // way. Taking off the ascent turns a position measured from the top of the line
                // into one measured from the baseline.
                made->glyphs.push_back({number->second / 256, number->second % 256,
                                        QPointF(positions[i].x(), positions[i].y() - line.ascent())});
            }
            if (!made) break;
        }
    }
    const auto& stored = runs_.emplace(key, std::move(made)).first->second;
    return stored.has_value() ? &*stored : nullptr;
}

// True for empty text.
bool StandardPdf::encodable(QStringView text) {
    for (QChar c : text)
        if (win_ansi(c) == 0) return false;
    return true;
}

double StandardPdf::text_width(QStringView text, double size, bool bold) {
    const auto& widths = bold ? WIDTHS_BOLD : WIDTHS_REGULAR;
    // Widths are added as whole thousandths and scaled once, without kerning: "AV" at size 12 is
    // (667 + 667) * 12 / 1000 = 16.008. Characters without a code add nothing.
    int units = 0;
    for (QChar c : text)
        if (const unsigned char code = win_ansi(c)) units += widths[code - FIRST_CODE];
    return units * size / 1000;
}

double StandardPdf::drawn_width(QStringView text, double size, bool bold) {
    // A stretch that cannot be drawn adds no width, just as `text` does not advance over it.
    double width = 0;
    for_each_stretch(text, [&](QStringView stretch, bool standard) {
        if (standard)
            width += text_width(stretch, size, bold);
        else if (const OutlineGlyphs::Run* run = glyphs_.run(stretch, bold))
            width += run->advance * size / 1000;
    });
    return width;
}

double StandardPdf::ascent(double size, bool) {
    return ASCENT * size;
}

double StandardPdf::descent(double size, bool) {
    return DESCENT * size;
}

StandardPdf::StandardPdf(QIODevice& out, QSizeF page, const QString& title, const QString& creator,
                         OutlineGlyphs& glyphs)
    : out_(out), page_(page), glyphs_(glyphs), offsets_(FIRST_PAGE_OBJECT, 0) {
    // The second line is a PDF comment whose bytes above 127 mark the file as binary to programs
    // that would otherwise treat it as text.
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    begin_object(FONT_REGULAR);
    write(font_object("Helvetica", WIDTHS_REGULAR, DESCRIPTOR_REGULAR) + "\nendobj\n");
    begin_object(FONT_BOLD);
    write(font_object("Helvetica-Bold", WIDTHS_BOLD, DESCRIPTOR_BOLD) + "\nendobj\n");
    begin_object(DESCRIPTOR_REGULAR);
    write(descriptor_object("Helvetica", false) + "\nendobj\n");
    begin_object(DESCRIPTOR_BOLD);
    write(descriptor_object("Helvetica-Bold", true) + "\nendobj\n");
    begin_object(INFO);
    const std::string created = util::format_utc(util::now(), "%Y%m%d%H%M%SZ");
    write("<< /Title " + info_text(title) + " /Creator " + info_text(creator) + " /Producer " +
          info_text(creator) + " /CreationDate (D:" + QByteArray::fromStdString(created) + ") >>\nendobj\n");
    content_.reserve(1 << 16);
    // Started last: from here on the new thread writes to `out_` and numbers objects without a
    // lock, so the constructor must be done with both.
    page_writer_ = std::thread([this] { run_page_writer(); });
}

// Positions are counted here rather than asked of the device, so a sequential device will do. All
// output must pass through this method, or the offsets in the cross-reference table would be
// wrong.
void StandardPdf::write(const QByteArray& bytes) {
    out_.write(bytes);
    written_ += bytes.size();
}

void StandardPdf::begin_object(int id) {
    // Growing the table is what allots a number: callers take `offsets_.size()` as the next free
    // one and must begin that object before asking for another.
    if (std::size_t(id) >= offsets_.size()) offsets_.resize(std::size_t(id) + 1, 0);
    offsets_[std::size_t(id)] = written_;
    write(QByteArray::number(id) + " 0 obj\n");
}

void StandardPdf::put(double value) {
    put_number(content_, value);
}

void StandardPdf::set_fill(const QColor& colour) {
    // The colour in force is remembered so that runs of cells or words in one colour set it once.
    // Transparency is ignored, as `rgb()` leaves it out.
    if (fill_set_ && colour.rgb() == fill_) return;
    put(colour.redF());
    put(colour.greenF());
    put(colour.blueF());
    content_ += "rg\n";
    fill_ = colour.rgb();
    fill_set_ = true;
}

void StandardPdf::end_text() {
    // Paths may not be drawn inside a text object, so `fill` and `grid` call this first. The font
    // and the colour outlive ET and stay remembered.
    if (!in_text_) return;
    content_ += "ET\n";
    in_text_ = false;
}

void StandardPdf::fill(const QRectF& rect, const QColor& colour) {
    end_text();
    set_fill(colour);
    put(rect.x());
    // PDF wants the lower edge measured from the bottom of the page: on a page 842 high, a
    // rectangle from 100 to 120 starts at 722.
    put(page_.height() - rect.bottom());
    put(rect.width());
    put(rect.height());
    content_ += "re f\n";
}

void StandardPdf::grid(const std::vector<double>& column_edges, const std::vector<double>& row_edges,
                       const QColor& colour, double width) {
    // A single edge encloses nothing. The first and last edges are taken as the outer ones, so
    // both lists must be in order.
    if (row_edges.size() < 2 || column_edges.size() < 2) return;
    end_text();
    put(colour.redF());
    put(colour.greenF());
    put(colour.blueF());
    content_ += "RG ";
    put(width);
    // Projecting caps carry each line half its width past its ends, so the outer corners come out
    // square. RG sets the stroke colour, which leaves the remembered fill colour true.
    content_ += "w 2 J 2 j\n";
    const double left = column_edges.front(), right = column_edges.back();
    for (double y : row_edges) {
        put(left);
        put(page_.height() - y);
        content_ += "m ";
        put(right);
        put(page_.height() - y);
        content_ += "l\n";
    }
    const double top = page_.height() - row_edges.front(), bottom = page_.height() - row_edges.back();
    for (double at : column_edges) {
        put(at);
        put(top);
        content_ += "m ";
        put(at);
        put(bottom);
        content_ += "l\n";
    }
    content_ += "S\n";
}

void StandardPdf::set_font(int font, double size) {
    // Sizes are compared in hundredths, so 9.996 and 10 count as the same and the second is not
    // written.
    const int hundredths = int(size * 100 + 0.5);
    if (font == font_ && hundredths == font_size_) return;
    // Fonts 0 and 1 are the regular and bold Helvetica; 2 and up are outline fonts, so 3 is /T1.
    // The names must match those `finish` and `write_outline_fonts` put in the resources.
    content_ += font < 2 ? (font == 0 ? "/F1 " : "/F2 ") : "/T" + std::to_string(font - 2) + ' ';
    put(size);
    content_ += "Tf\n";
    font_ = font;
    font_size_ = hundredths;
}

void StandardPdf::move_to(double x, double y) {
    // Td moves from the start of the previous string, not from its end, so that point is kept in
    // `text_x_` and `text_y_`. Adding the rounded step keeps errors from piling up: moving to
    // 0.0004 writes 0, and then moving to 0.0008 writes 0.001.
    const long long dx = std::llround((x - text_x_) * 1000),
                    dy = std::llround((page_.height() - y - text_y_) * 1000);
    put_thousandths(content_, dx);
    put_thousandths(content_, dy);
    text_x_ += double(dx) / 1000;
    text_y_ += double(dy) / 1000;
    // No space follows, so the caller must go on with a string, whose opening bracket ends the
    // operator.
    content_ += "Td";
}

void StandardPdf::text(QPointF baseline, double size, bool bold, const QColor& colour, QStringView text) {
    if (text.isEmpty()) return;
    if (!in_text_) {
        content_ += "BT\n";
        in_text_ = true;
        // BT puts the text position back at the page's origin.
        text_x_ = text_y_ = 0;
    }
    set_fill(colour);
    const bool standard = StandardPdf::encodable(text);
    if (!standard) {
        // The glyphs drawn from outlines stand for these characters.
        content_ += "/Span<</ActualText";
        content_ += info_text(text.toString()).toStdString();
        content_ += ">>BDC\n";
    }
    double x = baseline.x();
    for_each_stretch(text, [&](QStringView stretch, bool in_standard_fonts) {
        if (in_standard_fonts) {
            set_font(bold ? 1 : 0, size);
            move_to(x, baseline.y());
            content_ += '(';
            for (QChar c : stretch) {
                const char code = char(win_ansi(c));
                // Unescaped, these three would end, nest or alter the string.
                if (code == '(' || code == ')' || code == '\\') content_ += '\\';
                content_ += code;
            }
            content_ += ")Tj\n";
            // The last stretch is not measured, as nothing is placed after it.
            if (stretch.end() != text.end()) x += text_width(stretch, size, bold);
            return;
        }
        const OutlineGlyphs::Run* run = glyphs_.run(stretch, bold);
        if (!run) return;  // not drawable: the caller has been told
        static constexpr char HEX[] = "0123456789ABCDEF";
        for (const OutlineGlyphs::Glyph& g : run->glyphs) {
            set_font(2 + g.font, size);
            // Glyph positions grow downwards like the page's own, so they are added before
            // `move_to` turns the y axis over.
            move_to(x + g.at.x() * size / 1000, baseline.y() + g.at.y() * size / 1000);
            content_ += '<';
            content_ += HEX[g.code >> 4];
            content_ += HEX[g.code & 15];
            content_ += ">Tj\n";
        }
        x += run->advance * size / 1000;
    });
    if (!standard) content_ += "EMC\n";
}

void StandardPdf::hand_over_page() {
    end_text();
    {
        std::unique_lock lock(mutex_);
        // Waits until the writer has taken the previous page, so at most one page is waiting while
        // another is being written, however fast the caller draws.
        changed_.wait(lock, [&] { return !page_waiting_; });
        // Swapping passes the text on without copying and brings back an older buffer, whose
        // capacity is used again.
        std::swap(handed_, content_);
        page_waiting_ = true;
    }
    changed_.notify_all();
    content_.clear();
    // Each page's content starts from PDF's default graphics state, so colour and font must be set
    // anew. No font is numbered -1, so the old size cannot match by itself.
    fill_set_ = false;
    font_ = -1;
}

void StandardPdf::run_page_writer() {
    std::string page;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return page_waiting_ || closing_; });
            // A waiting page is looked for before closing, so one handed over just before the stop
            // is still written.
            if (!page_waiting_) return;
            std::swap(page, handed_);
            page_waiting_ = false;
        }
        changed_.notify_all();
        // Done without the lock, so the caller can hand over its next page while this one is
        // compressed.
        write_page(page);
        page.clear();
    }
}

void StandardPdf::stop_page_writer() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so the writer cannot miss it between testing its condition and going
        // to sleep.
        closing_ = true;
    }
    changed_.notify_all();
    // `finish` and the destructor both come here; the second time there is nothing left to join.
    if (page_writer_.joinable()) page_writer_.join();
}

StandardPdf::~StandardPdf() {
    // Destroying a thread that was not joined would end the program. Without `finish`, pages
    // already handed over are written but the closing objects are not.
    stop_page_writer();
}

void StandardPdf::write_page(const std::string& content) {
    // The content takes the next free number and the page the one after. This runs on the writing
    // thread, which alone allots numbers while pages are being written.
    const int stream = int(offsets_.size());
    const int page = stream + 1;
    // The stream's compression, without the length Qt puts in front of it.
    const QByteArray packed =
        qCompress(reinterpret_cast<const uchar*>(content.data()), qsizetype(content.size()), 1).mid(4);
    begin_object(stream);
    write("<< /Length " + QByteArray::number(packed.size()) + " /Filter /FlateDecode >>\nstream\n");
    write(packed);
    write("\nendstream\nendobj\n");
    begin_object(page);
    write("<< /Type /Page /Parent " + QByteArray::number(PAGE_TREE) + " 0 R /MediaBox [0 0 " +
          QByteArray::number(page_.width()) + ' ' + QByteArray::number(page_.height()) + "] /Resources " +
          QByteArray::number(RESOURCES) + " 0 R /Contents " + QByteArray::number(stream) +
          " 0 R >>\nendobj\n");
    // Pages are handed over one at a time, so this order is the page order that /Kids gives.
    pages_.push_back(page);
}

void StandardPdf::new_page() {
    // Belongs between pages, not before the first or after the last, because `finish` hands over
    // the last page itself, even when it is empty.
    hand_over_page();
}

void StandardPdf::write_outline_fonts(QByteArray& font_resources) {
    const auto& outlines = glyphs_.outlines_;
    // Takes in every outline `glyphs_` holds, whether or not this document drew it. 600 outlines
    // give T0 and T1 with 256 glyphs and T2 with 88.
    for (std::size_t first = 0; first < outlines.size(); first += 256) {
        const std::size_t count = std::min<std::size_t>(256, outlines.size() - first);
        QByteArray procedures, names, widths;
        for (std::size_t code = 0; code < count; ++code) {
            const OutlineGlyphs::Outline& o = outlines[first + code];
            const int id = int(offsets_.size());
            begin_object(id);
            write("<< /Length " + QByteArray::number(o.procedure.size()) + " >>\nstream\n" + o.procedure +
                  "\nendstream\nendobj\n");
            const QByteArray name = "/g" + QByteArray::number(qsizetype(code));
            procedures += name + ' ' + QByteArray::number(id) + " 0 R ";
            names += name + ' ';
            std::string width;
            put_number(width, o.width);
            widths += QByteArray::fromStdString(width);
        }
        const int font = int(offsets_.size());
        begin_object(font);
        // Glyph names need to be unique only within one font, so each starts again at g0. The
        // matrix turns the outlines' 1000 units into one unit of font size, and the empty box
        // tells viewers to rely on no common bounds.
        write(
            "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 0 0] /FontMatrix [0.001 0 0 0.001 0 0] "
            "/CharProcs << " +
            procedures + ">> /Encoding << /Type /Encoding /Differences [0 " + names +
            "] >> /FirstChar 0 /LastChar " + QByteArray::number(qsizetype(count) - 1) + " /Widths [" +
            widths + "] /Resources << >> >>\nendobj\n");
        font_resources +=
            " /T" + QByteArray::number(qsizetype(first / 256)) + ' ' + QByteArray::number(font) + " 0 R";
    }
}

void StandardPdf::finish() {
    hand_over_page();
    // Must come before anything is written below: joining ensures the last page is out and gives
    // `out_`, `offsets_` and `pages_` back to this thread.
    stop_page_writer();
    QByteArray fonts =
        "/F1 " + QByteArray::number(FONT_REGULAR) + " 0 R /F2 " + QByteArray::number(FONT_BOLD) + " 0 R";
    // Adds its fonts to `fonts`, so it has to run before the resources are written.
    write_outline_fonts(fonts);
    begin_object(RESOURCES);
    write("<< /Font << " + fonts + " >> /ProcSet [/PDF /Text] >>\nendobj\n");
    begin_object(PAGE_TREE);
    QByteArray tree = "<< /Type /Pages /Count " + QByteArray::number(qsizetype(pages_.size())) + " /Kids [";
    for (int p : pages_) tree += QByteArray::number(p) + " 0 R ";
    write(tree + "] >>\nendobj\n");
    begin_object(CATALOG);
    write("<< /Type /Catalog /Pages " + QByteArray::number(PAGE_TREE) + " 0 R >>\nendobj\n");

    // Taken before the table is written, as startxref must give the position of its first byte.
    const qint64 xref = written_;
    QByteArray table =
        "xref\n0 " + QByteArray::number(qsizetype(offsets_.size())) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, which is why offsets are padded to ten digits and a
    // space stands before the line end. Entry 0 is already in the heading.
    for (std::size_t i = 1; i < offsets_.size(); ++i)
        table += QByteArray::number(offsets_[i]).rightJustified(10, '0') + " 00000 n \n";
    table += "trailer\n<< /Size " + QByteArray::number(qsizetype(offsets_.size())) + " /Root " +
             QByteArray::number(CATALOG) + " 0 R /Info " + QByteArray::number(INFO) + " 0 R >>\nstartxref\n" +
             QByteArray::number(xref) + "\n%%EOF\n";
    write(table);
}

}  // namespace bunkhold::documents
