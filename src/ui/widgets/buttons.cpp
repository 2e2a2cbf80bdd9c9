#include "ui/widgets/buttons.h"

#include <QPushButton>

#include "ui/platform/fonts.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

namespace {

struct Colours {
    const char* fill;
    const char* text;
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
            return {theme::BRAND, theme::ON_FILL};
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
    }
    return {};
}

}  // namespace

void style_button(QPushButton* button, ButtonRole role, ButtonShape shape) {
    if (role == ButtonRole::Plain) return;
    if (shape == ButtonShape::Compact || shape == ButtonShape::Band)
        button->setFont(platform::font("Arial", 10, true));
    button->setStyleSheet(sheet(role, shape));
    button->setCursor(Qt::PointingHandCursor);
}

QPushButton* button(QWidget* parent, const QString& text, const QString& object_name, ButtonRole role,
                    int width_chars, ButtonShape shape) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(object_name);
    style_button(b, role, shape);
    if (width_chars > 0) b->setMinimumWidth(platform::char_width(b, width_chars));
    return b;
}

}  // namespace bunkhold::ui
