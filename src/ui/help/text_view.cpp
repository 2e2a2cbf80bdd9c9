/*
 * Provides a themed text widget and the wheel handling that moves it by whole lines of its font.
 */
#include "ui/help/text_view.h"
#include "ui/widgets/theme.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QScrollBar>
#include <QWheelEvent>

namespace bunkhold::ui {

void scroll_by_wheel(QAbstractScrollArea* area, int line_height, const QWheelEvent* event, int& remainder) {
    remainder += event->angleDelta().y();
    // Division drops the fraction and % keeps the sign. Three events of 50 give 50, 100 and then
    // 150, which scrolls one line and keeps 30.
    const int lines = remainder / 120;
    remainder %= 120;
    if (lines == 0) return;
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(bar->value() - lines * line_height);
}

TextView::TextView(QWidget* parent, const QFont& font) : QTextEdit(parent) {
    setFont(font);
    setWordWrapMode(QTextOption::WordWrap);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setStyleSheet(QString("QTextEdit { background: %1; color: %2; border: 1px solid %3; }")
                      .arg(theme::SURFACE, theme::DOCUMENT_TEXT, theme::FRAME_BORDER));
}

int TextView::line_height() const {
    return QFontMetrics(font()).lineSpacing();
}

void TextView::wheelEvent(QWheelEvent* event) {
    scroll_by_wheel(this, line_height(), event, wheel_remainder_);
    // Accepted even when no whole line was reached, so that the parent does not handle the
    // movement as well.
    event->accept();
}

}  // namespace bunkhold::ui
