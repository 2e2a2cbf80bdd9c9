/*
 * Builds fonts and turns a character count into pixels: at an average width of 7, ten characters
 * give 7 * 10 + 8 = 78.
 */
#include "ui/platform/fonts.h"

#include <QFontMetrics>
#include <QWidget>

namespace bunkhold::ui::platform {

QFont font(const QString& family, int point_size, bool bold) {
    QFont f(family, point_size);
    f.setBold(bold);
    return f;
}

int char_width(const QWidget* widget, int chars) {
    return QFontMetrics(widget->font()).averageCharWidth() * chars + 8;
}

}  // namespace bunkhold::ui::platform
