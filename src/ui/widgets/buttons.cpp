#include "ui/widgets/buttons.h"

#include <QPushButton>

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

// Each shape's padding and what its buttons show when pressed or disabled.
struct ShapeLook {
    ButtonShape shape;
    const char* name;
    const char* padding;
    const char* pressed_fill;  // nullptr: the role's own fill
    bool drops_when_pressed;   // the text moves a pixel down
    bool greys_when_disabled;
};

constexpr ShapeLook SHAPES[] = {
    {ButtonShape::Standard, "standard", "6px 16px", theme::ACCENT_PRESSED, false, true},
    {ButtonShape::Flat, "flat", "5px 10px", nullptr, true, false},
    {ButtonShape::Compact, "compact", "5px 10px", nullptr, false, false},
    {ButtonShape::Band, "band", "6px 14px", nullptr, false, true},
};

const RoleLook* look_of(ButtonRole role) {
    for (const RoleLook& r : ROLES)
        if (r.role == role) return &r;
    return nullptr;
}

const ShapeLook& shape_of(ButtonShape shape) {
    for (const ShapeLook& s : SHAPES)
        if (s.shape == shape) return s;
    return SHAPES[0];
}

}  // namespace

void style_button(QPushButton* button, ButtonRole role, ButtonShape shape) {
    const RoleLook* look = look_of(role);
    if (!look) return;
    const ShapeLook& form = shape_of(shape);
    if (shape == ButtonShape::Compact || shape == ButtonShape::Band)
        button->setFont(platform::font("Arial", 10, true));
    button->setProperty("role", look->name);
    button->setProperty("shape", form.name);
    // The button's own sheet holds just the rules that select it: an application-wide sheet would put every
    // widget under the style-sheet style, which draws frames and tabs a shade apart from the platform style.
    const QString shaped = QString("QPushButton[shape=\"%1\"]").arg(form.name);
    QString sheet = QString("QPushButton[role=\"%1\"] { background: %2; color: %3; }")
                        .arg(look->name, look->fill, look->text) +
                    QString("%1 { border: none; padding: %2; }").arg(shaped, form.padding);
    if (form.pressed_fill) sheet += QString("%1:pressed { background: %2; }").arg(shaped, form.pressed_fill);
    if (form.drops_when_pressed) sheet += shaped + ":pressed { padding-top: 6px; }";
    if (form.greys_when_disabled)
        sheet += QString("%1:disabled { background: %2; }").arg(shaped, theme::DISABLED);
    button->setStyleSheet(sheet);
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
