/*
 * Builds the two-part screen with the brand panel on one side and a fixed-size card on the other,
 * plus the card's labels, inputs and buttons in one style. Callers take the card from
 * build_brand_screen, install their own layout and fill it with the card_ helpers. chain_focus
 * then adds an event filter that turns Return and the arrow keys into moves along a list of
 * widgets.
 */
#include "ui/forms/brand_screen.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/platform/fonts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

BrandPanel::BrandPanel(QWidget* parent, BrandLayout at) : QWidget(parent), at_(at) {
    setObjectName("brandPanel");
    // A QWidget subclass paints its style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet((QString("#brandPanel { background: ") + theme::BRAND +
                   "; } QLabel { color: " + theme::ON_FILL + "; background: transparent; }"));
    icon_ = new QLabel(QStringLiteral("🏠"), this);
    icon_->setFont(platform::font("Segoe UI Emoji", 90));
    name_ = new QLabel(QStringLiteral("Bunkhold"), this);
    name_->setFont(platform::font("Segoe UI", 36, true));
    tagline_ = new QLabel(QStringLiteral("Efficient • Organized • Reliable"), this);
    QFont italic = platform::font("Segoe UI", 14);
    italic.setItalic(true);
    tagline_->setFont(italic);
    // The label's own style sheet wins over the panel's QLabel colour rule.
    tagline_->setStyleSheet((QString("color: ") + theme::ON_BRAND_SOFT + ";"));
    for (QLabel* l : {icon_, name_, tagline_}) l->setAlignment(Qt::AlignCenter);
}

void BrandPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout manages the three labels, so each resize has to position them again.
    place();
}

void BrandPanel::place() {
    const std::pair<QLabel*, double> lines[] = {
        {icon_, at_.icon_at}, {name_, at_.name_at}, {tagline_, at_.tagline_at}};
    for (auto [label, fraction] : lines) {
        label->adjustSize();
        QSize s = label->sizeHint();
        // The fraction marks the label's centre, not its top: in a panel 800 high, 0.50 with a
        // label 60 high gives 400 - 30 = 370 as the top edge.
        label->setGeometry((width() - s.width()) / 2, int(height() * fraction) - s.height() / 2, s.width(),
                           s.height());
    }
}

QFrame* build_brand_screen(QWidget* screen, BrandLayout at, QSize card_size) {
    auto* row = new QHBoxLayout(screen);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new BrandPanel(screen, at), 1);

    auto* right = new QWidget(screen);
    right->setObjectName("whiteHalf");
    right->setAttribute(Qt::WA_StyledBackground, true);
    right->setStyleSheet(QString("#whiteHalf { background: %1; }").arg(theme::SURFACE));
    row->addWidget(right, 1);

    auto* centre = new QGridLayout(right);
    auto* card = new QFrame(right);
    card->setObjectName("card");
    card->setFixedSize(card_size);
    card->setStyleSheet(
        (QString("#card { background: ") + theme::CARD_BG + "; border: 2px ridge " + theme::CARD_BORDER +
         "; }QLabel { background: transparent; }QLineEdit, QTextEdit, QComboBox { border: 1px solid " +
         theme::FAINT_TEXT + "; background: " + theme::SURFACE +
         "; padding: 2px; lineedit-password-character: 42; }QLineEdit:focus, "
         "QTextEdit:focus, QComboBox:focus { border: 1px solid " +
         theme::BRAND + "; }"));
    centre->addWidget(card, 0, 0, Qt::AlignCenter);
    return card;
}

QLabel* card_title(QWidget* card, const QString& text) {
    auto* l = new QLabel(text, card);
    l->setFont(platform::font("Segoe UI", 20, true));
    set_text_role(l, TextRole::Title);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QLabel* card_label(QWidget* card, const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, card);
    l->setFont(platform::font("Segoe UI", 11));
    if (buddy) l->setBuddy(buddy);
    return l;
}

QLineEdit* card_input(QWidget* card, const QString& object_name, bool masked) {
    auto* e = new QLineEdit(card);
    e->setObjectName(object_name);
    e->setFont(platform::font("Segoe UI", 11));
    if (masked) e->setEchoMode(QLineEdit::Password);
    return e;
}

QPushButton* card_button(QWidget* card, const QString& text, const QString& object_name, int chars_wide) {
    auto* b = button(card, text, object_name, ButtonRole::Brand, 0, ButtonShape::Card);
    // Measured in the button's own font: 20 characters averaging 7 pixels with a line spacing of
    // 18 give 20 * 7 + 16 = 156 by 18 * 2 + 12 = 48.
    const QFontMetrics fm(b->font());
    b->setFixedSize(fm.averageCharWidth() * chars_wide + 16, fm.lineSpacing() * 2 + 12);
    return b;
}

QLabel* card_note(QWidget* card, const QString& text) {
    auto* l = new QLabel(text, card);
    l->setFont(platform::font("Segoe UI", 9));
    set_text_role(l, TextRole::Muted);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

namespace {
// Watches key presses on the listed widgets. It keeps plain pointers, so the widgets must live as
// long as the owner, which deletes this object as its child.
class FocusChain : public QObject {
public:
    FocusChain(QObject* owner, const QList<QWidget*>& widgets) : QObject(owner), widgets_(widgets) {
        for (QWidget* w : widgets_) w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift, Ctrl and Alt combinations go to the widget untouched; the keypad flag is let
        // through because the keypad's Enter carries it.
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        const int i = widgets_.indexOf(static_cast<QWidget*>(watched));
        if (i < 0) return false;
        const bool is_return = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // On a last widget that is no button, Return falls through to the block below, which
        // swallows the key and moves nowhere.
        if (is_return && i == widgets_.size() - 1) {
            if (auto* button = qobject_cast<QAbstractButton*>(widgets_[i])) {
                button->click();
                return true;
            }
        }
        if (is_return || key->key() == Qt::Key_Down) {
            if (i + 1 < widgets_.size()) widgets_[i + 1]->setFocus(Qt::TabFocusReason);
            // Returning true keeps the key from the widget, so in a multi-line box Return moves on
            // instead of starting a new line. With 13 widgets, Down leads from index 11 to 12 and
            // does nothing at 12.
            return true;
        }
        if (key->key() == Qt::Key_Up) {
            if (i > 0) widgets_[i - 1]->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        return false;
    }

private:
    QList<QWidget*> widgets_;
};
}  // namespace

void chain_focus(QObject* owner, const QList<QWidget*>& widgets) {
    // The owner takes the object as its child, so no pointer is kept here.
    new FocusChain(owner, widgets);
}

}  // namespace bunkhold::ui
