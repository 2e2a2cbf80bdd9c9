/*
 * Two function-local tables, one of text widths and one of drawn pixmaps, are looked up by a
 * string built from the arguments. A miss computes and stores the value; nothing is evicted, so
 * each distinct request stays for the life of the program.
 */
#include "ui/widgets/text_picture.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>

namespace bunkhold::ui {

int text_advance(const QString& text, const QFont& font) {
    static QHash<QString, int> measured;
    const QString key = font.key() + QLatin1Char('\x1f') + text;
    if (auto it = measured.constFind(key); it != measured.constEnd()) return *it;
    return *measured.insert(key, QFontMetrics(font).horizontalAdvance(text));
}

QPixmap text_picture(const QString& text, const QFont& font, const QColor& colour, QSize size,
                     Qt::Alignment align, qreal ratio) {
    static QHash<QString, QPixmap> drawn;
    // The text goes last, so a separator inside it cannot shift the other fields.
    const QString key = QStringList{font.key(),
                                    colour.name(QColor::HexArgb),
                                    QString::number(size.width()),
                                    QString::number(size.height()),
                                    QString::number(int(align)),
                                    QString::number(ratio),
                                    text}
                            .join(QLatin1Char('\x1f'));
    if (auto it = drawn.constFind(key); it != drawn.constEnd()) return *it;
    // Device pixels: a 20 by 20 size at ratio 2 allocates 40 by 40, while the painter still works
    // in 20 by 20 coordinates.
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined until filled.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRect(QPoint(0, 0), size), int(align), text);
    p.end();
    return *drawn.insert(key, picture);
}

}  // namespace bunkhold::ui
