#include "ui/widgets/buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/platform/fonts.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

namespace {

struct Colours {
    const char* fill;
    const char* text;
    const char* hover = nullptr;  // under the pointer, for the shapes that light up; the fill without
};

Colours colours(ButtonRole role) {
    switch (role) {
        case ButtonRole::Plain:
        case ButtonRole::Primary:
            return {theme::ACCENT, theme::ON_FILL};
        case ButtonRole::Success:
            return {theme::SUCCESS, theme::ON_FILL};
        case ButtonRole::Danger:
            return {theme::DANGER, theme::ON_FILL};
        case ButtonRole::Cancel:
            return {theme::DANGER_STRONG, theme::ON_FILL};
        case ButtonRole::Warning:
            return {theme::WARNING, theme::ON_LIGHT_FILL};
        case ButtonRole::Secondary:
            return {theme::MUTED, theme::ON_FILL};
        case ButtonRole::Neutral:
            return {theme::NEUTRAL_ACTION, theme::ON_FILL};
        case ButtonRole::Toggle:
            return {theme::TOGGLE, theme::ON_FILL};
        case ButtonRole::Booking:
            return {theme::BOOKING, theme::ON_FILL};
        case ButtonRole::Allocation:
            return {theme::ALLOCATION, theme::ON_FILL};
        case ButtonRole::Refresh:
            return {theme::REFRESH, theme::ON_FILL};
        case ButtonRole::Brand:
            return {theme::BRAND, theme::ON_FILL, theme::ACCENT_HOVER};
        case ButtonRole::Detail:
            return {theme::SECONDARY_TEXT, theme::ON_FILL};
        case ButtonRole::Period:
            return {theme::SECONDARY_ACTION, theme::ON_FILL};
        case ButtonRole::Caution:
            return {theme::CAUTION, theme::ON_FILL};
        case ButtonRole::Pending:
            return {theme::PENDING, theme::ON_FILL};
        case ButtonRole::Quiet:
            return {theme::NEUTRAL_SOFT, theme::ON_FILL};
        case ButtonRole::Dark:
            return {theme::TITLE_TEXT, theme::ON_FILL};
        case ButtonRole::Create:
            return {theme::SUCCESS_STRONG, theme::ON_FILL};
        case ButtonRole::View:
            return {theme::VIEW_ACTION, theme::ON_LIGHT_FILL};
        case ButtonRole::Charges:
            return {theme::CHARGE_FIGURE, theme::ON_FILL};
        case ButtonRole::Recover:
            return {theme::CARD_BG, theme::LINK};
        case ButtonRole::Back:
            return {theme::DISABLED, theme::TITLE_TEXT, theme::NEUTRAL_HOVER};
    }
    return {theme::ACCENT, theme::ON_FILL};
}

QString sheet(ButtonRole role, ButtonShape shape) {
    const Colours c = colours(role);
    switch (shape) {
        case ButtonShape::Standard:
            return QString(
                       "QPushButton { background: %1; color: %2; border: none; padding: 6px 16px; }"
                       "QPushButton:pressed { background: %3; }"
                       "QPushButton:disabled { background: %4; }")
                .arg(c.fill, c.text, theme::ACCENT_PRESSED, theme::DISABLED);
        case ButtonShape::Flat:
            return QString(
                       "QPushButton { background-color: %1; color: %2; border: none; padding: 5px 10px; }"
                       "QPushButton:pressed { background-color: %1; padding-top: 6px; }")
                .arg(c.fill, c.text);
        case ButtonShape::Compact:
            return QString("QPushButton { background: %1; color: %2; border: none; padding: 5px 10px; }")
                .arg(c.fill, c.text);
        case ButtonShape::Band:
            return QString(
                       "QPushButton { background: %1; color: %2; border: none; padding: 6px 14px; }"
                       "QPushButton:disabled { background: %3; }")
                .arg(c.fill, c.text, theme::DISABLED);
        case ButtonShape::Fixed:
            return QString("QPushButton { background: %1; color: %2; border: none; padding: 6px; }")
                .arg(c.fill, c.text);
        case ButtonShape::Link:
            return QString(
                       "QPushButton { background: %1; color: %2; border: none; padding: 8px 10px; }"
                       "QPushButton:pressed { background: %3; }")
                .arg(c.fill, c.text, theme::DARK_PRESSED);
        case ButtonShape::Text:
            return QString(
                       "QPushButton { color: %1; border: none; background: transparent; }"
                       "QPushButton:focus { text-decoration: underline; }")
                .arg(c.text);
        case ButtonShape::Step:
            return QString(
                       "QPushButton { background: %1; color: %2; border: none; }"
                       "QPushButton:hover { background: %3; }"
                       "QPushButton:focus { border: 2px solid %4; }")
                .arg(c.fill, c.text, c.hover ? c.hover : c.fill, theme::ACCENT_PRESSED);
        case ButtonShape::IconRow:
            return QString(
                       "QPushButton { background: %1; border: none; border-bottom: 1px solid %2;"
                       " text-align: left; }"
                       "QPushButton:hover { background: %3; }"
                       "QPushButton:focus { background: %3; }")
                .arg(theme::SURFACE, theme::NEUTRAL_WASH, theme::PANEL_LIGHT);
    }
    return {};
}

}  // namespace

void style_button(QPushButton* button, ButtonRole role, ButtonShape shape) {
    if (role == ButtonRole::Plain) return;
    switch (shape) {
        case ButtonShape::Compact:
        case ButtonShape::Band:
        case ButtonShape::Fixed:
        case ButtonShape::Link:
            button->setFont(platform::font("Arial", 10, true));
            break;
        case ButtonShape::Text:
            button->setFont(platform::font("Segoe UI", 9));
            button->setFlat(true);
            break;
        case ButtonShape::Step:
            button->setFont(platform::font("Segoe UI", 10, true));
            button->setMinimumSize(130, 36);
            button->setAutoDefault(false);
            break;
        case ButtonShape::IconRow:
            button->setMinimumHeight(34);
            break;
        case ButtonShape::Standard:
        case ButtonShape::Flat:
            break;
    }
    button->setStyleSheet(sheet(role, shape));
    if (shape != ButtonShape::Fixed) button->setCursor(Qt::PointingHandCursor);
}

QPushButton* button(QWidget* parent, const QString& text, const QString& object_name, ButtonRole role,
                    int width_chars, ButtonShape shape) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(object_name);
    style_button(b, role, shape);
    if (width_chars > 0) {
        if (shape == ButtonShape::Fixed)
            b->setFixedWidth(platform::char_width(b, width_chars));
        else
            b->setMinimumWidth(platform::char_width(b, width_chars));
    }
    return b;
}

QPushButton* icon_button(QWidget* parent, const QString& icon, const QString& text,
                         const QString& object_name, ButtonRole role) {
    auto* row = button(parent, QString(), object_name, role, 0, ButtonShape::IconRow);
    row->setAccessibleName(text);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(10, 4, 8, 4);
    h->setSpacing(10);
    auto* square = new QLabel(icon, row);
    square->setFixedSize(24, 24);
    square->setAlignment(Qt::AlignCenter);
    square->setStyleSheet(
        QString("background: %1; color: %2; border-radius: 4px;").arg(colours(role).fill, theme::ON_FILL));
    square->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* label = new QLabel(text, row);
    label->setFont(platform::font("Arial", 9, true));
    label->setStyleSheet(QString("color: %1;").arg(theme::TITLE_TEXT));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(square);
    h->addWidget(label, 1);
    return row;
}

}  // namespace bunkhold::ui
