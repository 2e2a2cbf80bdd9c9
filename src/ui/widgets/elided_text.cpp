#include "ui/widgets/elided_text.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

#include "ui/widgets/plain_text.h"

namespace bunkhold::ui {

namespace {
// The widest a label asks to be, in average characters; it may still be given more room.
constexpr int PREFERRED_CHARS = 40;
constexpr int MINIMUM_CHARS = 4;
}  // namespace

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    set_full_text(text);
}

void ElidedLabel::set_full_text(const QString& text) {
    full_ = text;
    full_width_ = -1;
    elide();
    updateGeometry();
}

void ElidedLabel::set_elide_mode(Qt::TextElideMode mode) {
    mode_ = mode;
    elide();
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    const int width = std::min(full_width(), fm.averageCharWidth() * PREFERRED_CHARS);
    return {width + m.left() + m.right() + 2 * margin(), QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    const int width = std::min(full_width(), fm.averageCharWidth() * MINIMUM_CHARS);
    return {width + m.left() + m.right() + 2 * margin(), QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) full_width_ = -1;
    QLabel::changeEvent(event);
}

int ElidedLabel::full_width() const {
    if (full_width_ < 0) full_width_ = QFontMetrics(font()).horizontalAdvance(full_);
    return full_width_;
}

void ElidedLabel::elide() {
    const int room = contentsRect().width() - 2 * margin();
    // Until a layout has given the label its width (a tab not yet shown), it holds the whole text.
    const QString shown = room <= 0 || !testAttribute(Qt::WA_Resized)
                              ? full_
                              : QFontMetrics(font()).elidedText(full_, mode_, room);
    // The shown text never changes the size asked for, so setting it cannot start another layout pass.
    if (shown != text()) QLabel::setText(shown);
    setToolTip(shown == full_ ? QString() : tooltip_text(full_));
}

ElidedComboBox::ElidedComboBox(int chars, QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(chars);
    view()->setTextElideMode(Qt::ElideRight);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { setToolTip(tooltip_text(currentText())); });
    // Each entry carries its whole text as tooltip from the moment it is added; the box's own follows the
    // list too, also while its owner holds its signals back during a refill.
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                for (int i = first; i <= last; ++i)
                    setItemData(i, tooltip_text(itemText(i)), Qt::ToolTipRole);
                setToolTip(tooltip_text(currentText()));
            });
    connect(model(), &QAbstractItemModel::modelReset, this,
            [this] { setToolTip(tooltip_text(currentText())); });
}

// QComboBox's own painting, with the chosen entry cut to the edit field's width.
void ElidedComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideRight, field.width());
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

}  // namespace bunkhold::ui
