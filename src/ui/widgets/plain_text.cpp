#include "ui/widgets/plain_text.h"

#include <QLabel>
#include <QTextDocument>

namespace bunkhold::ui {

QLabel* text_label(const QString& text, QWidget* parent) {
    return show_as_text(new QLabel(text, parent));
}

QLabel* text_label(QWidget* parent) {
    return show_as_text(new QLabel(parent));
}

QLabel* show_as_text(QLabel* label) {
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString tooltip_text(const QString& text) {
    // QToolTip offers no plain format: only text it would read as markup is changed, into markup that shows
    // it whole, so every other tooltip keeps its look.
    if (!Qt::mightBeRichText(text)) return text;
    return "<p style='white-space:pre'>" + text.toHtmlEscaped() + "</p>";
}

}  // namespace bunkhold::ui
