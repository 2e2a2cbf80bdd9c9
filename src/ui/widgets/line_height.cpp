#include "ui/widgets/line_height.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QLineEdit>
#include <QRawFont>
#include <QSet>
#include <QStringList>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace bunkhold::ui {

namespace {

// Letters that reach furthest above and below the line in the scripts of names: Vietnamese and Latin
// stacked accents and descenders, Greek and Cyrillic accents, Thai tone marks over vowels, Arabic and
// Urdu vowel marks, pointed Hebrew, Devanagari vowel signs and conjuncts, Chinese.
const char* const TALLEST = "ẤỖỹÅgjyq ΐΰ Йў ปั้ญูฤๅ بِّـُّـًٰ چےۓ שָּׁקֻ र्क्षिॅ 龘";

// A line of text above and below its baseline: the line the fonts its characters fall back to make, and
// the ink of its glyphs.
struct Extent {
    qreal line_ascent = 0, line_descent = 0, ink_ascent = 0, ink_descent = 0;
};

Extent extent(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    Extent e{line.ascent(), line.descent(), line.ascent(), line.descent()};
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QRectF ink = raw.boundingRect(glyphs[i]).translated(at[i]);
            if (ink.isEmpty()) continue;
            e.ink_ascent = std::max(e.ink_ascent, line.ascent() - ink.top());
            e.ink_descent = std::max(e.ink_descent, ink.bottom() - line.ascent());
        }
    }
    return e;
}

// The height a field needs for a line of `text` in `font`. A field centres the line its text's fonts make
// but keeps the baseline of its own font, so that typing another script does not move the text: the marks
// of a taller font reach above its own line.
int field_line_room(const QString& text, const QFont& font) {
    const QFontMetrics fm(font);
    const Extent e = extent(text, font);
    const int line = std::max(fm.height(), int(std::ceil(e.line_ascent + e.line_descent)));
    const int above = std::max(0, int(std::ceil(e.ink_ascent)) - fm.ascent());
    const int below = int(std::ceil(e.ink_descent)) + fm.ascent();
    return std::max({line + 2 * above, 2 * below - line, fm.height()}) + 1;
}

// The words of `texts` that may reach beyond the font's own line, each once, on one line: a word of ASCII
// letters and signs is drawn within it, so a hostel's list of names measures as a short line.
QString words_beyond_ascii(const QString& texts) {
    QSet<QString> seen;
    QStringList words;
    for (const QString& word : texts.split(u' ', Qt::SkipEmptyParts)) {
        if (std::all_of(word.begin(), word.end(), [](QChar c) { return c.unicode() < 0x80; })) continue;
        if (!seen.contains(word)) {
            seen.insert(word);
            words << word;
        }
    }
    return words.join(u' ');
}

}  // namespace

int drawn_line_height(const QString& text, const QFont& font) {
    const Extent e = extent(text, font);
    // A label centres the line: a mark beyond one of its edges needs as much room at the other.
    const qreal over = std::max(e.ink_ascent - e.line_ascent, e.ink_descent - e.line_descent);
    return int(std::ceil(e.line_ascent + e.line_descent + 2 * over));
}

void hold_line_height(QWidget* widget) {
    hold_line_height(widget, QString::fromUtf8(TALLEST));
}

void hold_line_height(QWidget* widget, const QString& all_texts) {
    const QString texts = words_beyond_ascii(all_texts);
    // The hint first: it polishes the widget, which may give it the font of a style sheet.
    const int hint = widget->sizeHint().height();
    const QFontMetrics fm = widget->fontMetrics();
    if (!qobject_cast<QLineEdit*>(widget)) {
        const int line = std::max(fm.height(), drawn_line_height(texts, widget->font()));
        widget->setFixedHeight(hint + line - fm.height());
        return;
    }
    // The hint holds the field's own line and a pixel's margin above and below it: only what the texts
    // need beyond what the font's own line does is added to it.
    const int own = std::max(field_line_room({}, widget->font()), fm.height() + 2);
    widget->setFixedHeight(hint + std::max(0, field_line_room(texts, widget->font()) - own));
}

}  // namespace bunkhold::ui
