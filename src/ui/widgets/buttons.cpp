#include "ui/widgets/buttons.h"

#include <QPushButton>
#include <QStyle>

#include "ui/platform/fonts.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

namespace {

// Each role's fill and text colour, and the name its buttons carry for the application style sheet.
struct RoleLook {
    ButtonRole role;
    const char* name;
    const char* fill;
    const char* text;
};

constexpr RoleLook ROLES[] = {
    {ButtonRole::Primary, "primary", theme::ACCENT, theme::ON_FILL},
    {ButtonRole::Success, "success", theme::SUCCESS, theme::ON_FILL},
    {ButtonRole::Danger, "danger", theme::DANGER, theme::ON_FILL},
    {ButtonRole::Cancel, "cancel", theme::DANGER_STRONG, theme::ON_FILL},
    {ButtonRole::Warning, "warning", theme::WARNING, theme::ON_LIGHT_FILL},
    {ButtonRole::Secondary, "secondary", theme::MUTED, theme::ON_FILL},
    {ButtonRole::Neutral, "neutral", theme::NEUTRAL_ACTION, theme::ON_FILL},
    {ButtonRole::Toggle, "toggle", theme::TOGGLE, theme::ON_FILL},
    {ButtonRole::Booking, "booking", theme::BOOKING, theme::ON_FILL},
    {ButtonRole::Allocation, "allocation", theme::ALLOCATION, theme::ON_FILL},
    {ButtonRole::Refresh, "refresh", theme::REFRESH, theme::ON_FILL},
    {ButtonRole::Brand, "brand", theme::BRAND, theme::ON_FILL},
    {ButtonRole::Detail, "detail", theme::SECONDARY_TEXT, theme::ON_FILL},
    {ButtonRole::Period, "period", theme::SECONDARY_ACTION, theme::ON_FILL},
    {ButtonRole::Caution, "caution", theme::CAUTION, theme::ON_FILL},
    {ButtonRole::Pending, "pending", theme::PENDING, theme::ON_FILL},
    {ButtonRole::Quiet, "quiet", theme::NEUTRAL_SOFT, theme::ON_FILL},
    {ButtonRole::Dark, "dark", theme::TITLE_TEXT, theme::ON_FILL},
    {ButtonRole::Create, "create", theme::SUCCESS_STRONG, theme::ON_FILL},
    {ButtonRole::View, "view", theme::VIEW_ACTION, theme::ON_LIGHT_FILL},
};

struct ShapeLook {
    ButtonShape shape;
    const char* name;
};

constexpr ShapeLook SHAPES[] = {
    {ButtonShape::Standard, "standard"},
    {ButtonShape::Flat, "flat"},
    {ButtonShape::Compact, "compact"},
    {ButtonShape::Band, "band"},
};

const RoleLook* look_of(ButtonRole role) {
    for (const RoleLook& r : ROLES)
        if (r.role == role) return &r;
    return nullptr;
}

const char* name_of(ButtonShape shape) {
    for (const ShapeLook& s : SHAPES)
        if (s.shape == shape) return s.name;
    return SHAPES[0].name;
}

}  // namespace

QString button_style_rules() {
    QString rules;
    for (const RoleLook& r : ROLES)
        rules +=
            QString("QPushButton[role=\"%1\"] { background: %2; color: %3; }").arg(r.name, r.fill, r.text);
    rules += QString(
                 "QPushButton[shape=\"standard\"] { border: none; padding: 6px 16px; }"
                 "QPushButton[shape=\"standard\"]:pressed { background: %1; }"
                 "QPushButton[shape=\"standard\"]:disabled { background: %2; }"
                 "QPushButton[shape=\"flat\"] { border: none; padding: 5px 10px; }"
                 "QPushButton[shape=\"flat\"]:pressed { padding-top: 6px; }"
                 "QPushButton[shape=\"compact\"] { border: none; padding: 5px 10px; }"
                 "QPushButton[shape=\"band\"] { border: none; padding: 6px 14px; }"
                 "QPushButton[shape=\"band\"]:disabled { background: %2; }")
                 .arg(theme::ACCENT_PRESSED, theme::DISABLED);
    return rules;
}

void style_button(QPushButton* button, ButtonRole role, ButtonShape shape) {
    const RoleLook* look = look_of(role);
    if (!look) return;
    if (shape == ButtonShape::Compact || shape == ButtonShape::Band)
        button->setFont(platform::font("Arial", 10, true));
    button->setProperty("role", look->name);
    button->setProperty("shape", name_of(shape));
    // A button already shown is matched again against the application sheet.
    if (button->testAttribute(Qt::WA_WState_Polished)) {
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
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
