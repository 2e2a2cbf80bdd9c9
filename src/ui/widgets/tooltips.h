#pragma once

#include <QRect>

class QPoint;
class QString;
class QWidget;

namespace bunkhold::ui {

// Every tooltip of the program wraps inside the screen under the pointer. A text wider than a tooltip's
// line there (three quarters of the screen's free width, at most 60 ems of the tooltip font) is broken into
// lines at word boundaries, inside a word too long for a line, and shown so that it lies inside that
// screen; a tooltip that fits is left to Qt, as it always looked. The lines are broken with LINE SEPARATOR
// characters, which removed give the whole text back.
//
// Covers a widget's own tooltip, a cell's (Qt::ToolTipRole), a heading's and a tab's; code that shows a
// tooltip itself shows it with show_tooltip. Call once, after the QApplication is made.
void wrap_tooltips();

// QToolTip::showText, the text wrapped as every tooltip is.
void show_tooltip(const QPoint& global_pos, const QString& text, QWidget* widget, const QRect& rect = {});

}  // namespace bunkhold::ui
