#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace bunkhold::ui {

// Stored and typed values are shown as typed. Qt's labels and tooltips take text that looks like markup as
// rich text, so a name, note or remark could bring links, pictures read from files and layout into a
// screen; every label that may show such a value is made here, or set so with show_as_text.
QLabel* text_label(const QString& text, QWidget* parent);
QLabel* text_label(QWidget* parent);
// The label itself, from now on showing its text as typed.
QLabel* show_as_text(QLabel* label);

// A tooltip that shows `text` as typed: text that would pass for markup is given escaped.
QString tooltip_text(const QString& text);

}  // namespace bunkhold::ui
