#pragma once

#include <QTextEdit>

class QAbstractScrollArea;
class QWheelEvent;

namespace bunkhold::ui {

// Scrolls a text area one line per 120 units of wheel movement, towards the top for forward movement.
// `remainder` keeps the part of a fine-grained movement that does not make a whole line yet.
void scroll_by_wheel(QAbstractScrollArea* area, int line_height, const QWheelEvent* event, int& remainder);

// The read-only text area of the about and policies pages: word-wrapped, black on white, a thin border.
class TextView : public QTextEdit {
    Q_OBJECT
public:
    TextView(QWidget* parent, const QFont& font);

    int line_height() const;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    int wheel_remainder_ = 0;
};

}  // namespace bunkhold::ui
