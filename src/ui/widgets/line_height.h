#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace bunkhold::ui {

// The height one line of `text` in `font` needs as it is drawn, centred in a one-line widget: the line
// spans the ascents and descents of the fonts its characters fall back to (which the font's own metrics
// leave out), and a mark that reaches beyond it gets room on both sides.
int drawn_line_height(const QString& text, const QFont& font);

// Fixes a one-line widget (a field, a status line) at the height that shows the tallest line its font's
// fallbacks draw, so that a name in any script reads whole in it and showing one does not move the page.
// Called once its font and style are set, while it shows a text in its own font or none.
void hold_line_height(QWidget* widget);

// Fixes a one-line widget at the height that shows its own font's line and the line `texts` draw (the
// names a field searches, as they were read): no taller than its font needs where they need no more.
// Called again when they change.
void hold_line_height(QWidget* widget, const QString& texts);

}  // namespace bunkhold::ui
