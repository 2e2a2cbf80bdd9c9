#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <Qt>

class QColor;
class QFont;

// Short texts, colour emoji mostly, measured and drawn once and kept. Qt lays a colour emoji out again on
// every measure and every paint, and each layout decodes the glyph's image from the font anew, which a page
// of hundreds of cards or tiles pays hundreds of times.
namespace bunkhold::ui {

// The advance of `text` in `font`, as QFontMetrics gives it.
int text_advance(const QString& text, const QFont& font);

// `text` drawn in `font` and `colour` into a transparent picture of `size` (device-independent pixels),
// placed by `align`, as QPainter::drawText would draw it into a rectangle of that size.
QPixmap text_picture(const QString& text, const QFont& font, const QColor& colour, QSize size,
                     Qt::Alignment align, qreal ratio);

}  // namespace bunkhold::ui
