#pragma once

#include <QComboBox>
#include <QLabel>
#include <QString>

namespace bunkhold::ui {

// A one-line label for a value of any length, such as a name stored as typed: it shows what fits, ending in
// an ellipsis, with the whole text as its tooltip, and never asks its layout for more than a short width,
// so that no value can widen the page that shows it.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    // In place of QLabel::setText, which would show the text whole.
    void set_full_text(const QString& text);
    const QString& full_text() const { return full_; }
    // Where the text gives way: at its end unless told otherwise (a text whose end must stay in view, such
    // as the role after a name, gives way in its middle).
    void set_elide_mode(Qt::TextElideMode mode);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();
    // The whole text's width in the label's font: layouts ask for the size hints many times.
    int full_width() const;

    QString full_;
    Qt::TextElideMode mode_ = Qt::ElideRight;
    mutable int full_width_ = -1;  // -1: not measured for this text and font
};

// A pick list whose entries can be of any length: its width no longer follows the longest entry (it asks
// for `chars` characters), the chosen entry and the list's entries elide, and each entry's whole text is its
// tooltip.
class ElidedComboBox : public QComboBox {
    Q_OBJECT
public:
    ElidedComboBox(int chars, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace bunkhold::ui
