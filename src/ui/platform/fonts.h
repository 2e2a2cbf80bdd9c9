#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace bunkhold::ui::platform {

// A font by family, point size and weight, as the screens name them ("Arial", 18, bold).
QFont font(const QString& family, int point_size, bool bold = false);

// A width in pixels for `chars` average characters of the widget's font.
int char_width(const QWidget* widget, int chars);

}  // namespace bunkhold::ui::platform
