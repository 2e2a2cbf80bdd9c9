#include "ui/widgets/buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/platform/fonts.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

namespace {

// Each role's fill and text colour, and the name its buttons carry for their sheet's rules.
struct RoleLook {
    ButtonRole role;
    const char* name;
    const char* fill;
    const char* text;
    const char* hover = nullptr;  // under the pointer, for the shapes that light up; the fill without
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
    {ButtonRole::Brand, "brand", theme::BRAND, theme::ON_FILL, theme::ACCENT_HOVER},
    {ButtonRole::Detail, "detail", theme::SECONDARY_TEXT, theme::ON_FILL},
    {ButtonRole::Period, "period", theme::SECONDARY_ACTION, theme::ON_FILL},
    {ButtonRole::Caution, "caution", theme::CAUTION, theme::ON_FILL},
    {ButtonRole::Pending, "pending", theme::PENDING, theme::ON_FILL},
    {ButtonRole::Quiet, "quiet", theme::NEUTRAL_SOFT, theme::ON_FILL},
    {ButtonRole::Dark, "dark", theme::TITLE_TEXT, theme::ON_FILL},
    {ButtonRole::Create, "create", theme::SUCCESS_STRONG, theme::ON_FILL},
    {ButtonRole::View, "view", theme::VIEW_ACTION, theme::ON_LIGHT_FILL},
    {ButtonRole::Charges, "charges", theme::CHARGE_FIGURE, theme::ON_FILL},
    {ButtonRole::Recover, "recover", theme::CARD_BG, theme::LINK},
    {ButtonRole::Back, "back", theme::DISABLED, theme::TITLE_TEXT, theme::NEUTRAL_HOVER},
    {ButtonRole::Discard, "discard", theme::DISABLED, theme::ON_FILL},
    {ButtonRole::Unverified, "unverified", theme::DIVIDER, theme::TITLE_TEXT},
};

// What lights a shape's button under the pointer.
enum class Hover { None, RoleHover, Panel };

// Each shape's font, its rule's declarations (after the role's colours, so they override them) and what its
// buttons show when pressed, disabled, hovered or focused.
struct ShapeLook {
    ButtonShape shape;
    const char* name;
    const char* rule;
    const char* font_family = nullptr;  // nullptr: the parent's font
    int font_size = 0;
    bool bold = false;
    const char* pressed_fill = nullptr;  // nullptr: the role's own fill
    bool drops_when_pressed = false;     // the text moves a pixel down
    bool greys_when_disabled = false;
    Hover hover = Hover::None;
    const char* focus = nullptr;  // declarations of the focused look
    bool pointing_hand = true;
    const char* line = nullptr;  // the colour of the rule's and the focused look's %1, where they have one
};

constexpr ShapeLook SHAPES[] = {
    {ButtonShape::Standard, "standard", "border: none; padding: 6px 16px;", nullptr, 0, false,
     theme::ACCENT_PRESSED, false, true},
    {ButtonShape::Flat, "flat", "border: none; padding: 5px 10px;", nullptr, 0, false, nullptr, true},
    {ButtonShape::Compact, "compact", "border: none; padding: 5px 10px;", "Arial", 10, true},
    {ButtonShape::Band, "band", "border: none; padding: 6px 14px;", "Arial", 10, true, nullptr, false, true},
    {ButtonShape::Fixed, "fixed", "border: none; padding: 6px;", "Arial", 10, true, nullptr, false, false,
     Hover::None, nullptr, false},
    {ButtonShape::Link, "link", "border: none; padding: 8px 10px;", "Arial", 10, true, theme::DARK_PRESSED},
    {ButtonShape::Text, "text", "border: none; background: transparent;", "Segoe UI", 9, false, nullptr, false,
     false, Hover::None, "text-decoration: underline;"},
    {ButtonShape::Step, "step", "border: none;", "Segoe UI", 10, true, nullptr, false, false, Hover::RoleHover,
     "border: 2px solid %1;", true, theme::ACCENT_PRESSED},
    {ButtonShape::IconRow, "iconRow", "border: none; border-bottom: 1px solid %1; text-align: left;", nullptr, 0,
     false, nullptr, false, false, Hover::Panel, "background: %2;", true, theme::NEUTRAL_WASH},
    {ButtonShape::Card, "card", "border: none;", "Segoe UI", 11, true, nullptr, false, false, Hover::RoleHover,
     "background: %3; border: 2px solid %1;", true, theme::ACCENT_PRESSED},
    {ButtonShape::Padded, "padded", "border: none; padding: 6px 14px;"},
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
    if (form.font_family) button->setFont(platform::font(form.font_family, form.font_size, form.bold));
    switch (shape) {
        case ButtonShape::Text:
            button->setFlat(true);
            break;
        case ButtonShape::Step:
            button->setMinimumSize(130, 36);
            button->setAutoDefault(false);
            break;
        case ButtonShape::IconRow:
            button->setMinimumHeight(34);
            break;
        default:
            break;
    }
    button->setProperty("role", look->name);
    button->setProperty("shape", form.name);
    // The button's own sheet holds just the rules that select it: an application-wide sheet would put every
    // widget under the style-sheet style, which draws frames and tabs a shade apart from the platform style.
    const QString shaped = QString("QPushButton[shape=\"%1\"]").arg(form.name);
    // An icon row is a white surface: its role colours the icon's square, not the row.
    QString sheet = shape == ButtonShape::IconRow
                        ? QString("QPushButton[role=\"%1\"] { background: %2; }").arg(look->name, theme::SURFACE)
                        : QString("QPushButton[role=\"%1\"] { background: %2; color: %3; }")
                              .arg(look->name, look->fill, look->text);
    // A shape's texts hold %1 for its line colour, %2 for the panel it lights up with and %3 for the role's
    // own light.
    const char* lit = look->hover ? look->hover : look->fill;
    const auto filled = [&form, lit](const char* text) {
        QString t(text);
        if (form.line) t.replace("%1", form.line);
        return t.replace("%2", theme::PANEL_LIGHT).replace("%3", lit);
    };
    sheet += QString("%1 { %2 }").arg(shaped, filled(form.rule));
    if (form.pressed_fill) sheet += QString("%1:pressed { background: %2; }").arg(shaped, form.pressed_fill);
    if (form.drops_when_pressed) sheet += shaped + ":pressed { padding-top: 6px; }";
    if (form.greys_when_disabled)
        sheet += QString("%1:disabled { background: %2; }").arg(shaped, theme::DISABLED);
    if (form.hover == Hover::RoleHover) sheet += QString("%1:hover { background: %2; }").arg(shaped, lit);
    else if (form.hover == Hover::Panel)
        sheet += QString("%1:hover { background: %2; }").arg(shaped, theme::PANEL_LIGHT);
    if (form.focus) sheet += QString("%1:focus { %2 }").arg(shaped, filled(form.focus));
    button->setStyleSheet(sheet);
    if (form.pointing_hand) button->setCursor(Qt::PointingHandCursor);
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
    const RoleLook* look = look_of(role);
    square->setStyleSheet(QString("background: %1; color: %2; border-radius: 4px;")
                              .arg(look ? look->fill : theme::ACCENT, theme::ON_FILL));
    square->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* label = new QLabel(text, row);
    label->setFont(platform::font("Arial", 9, true));
    set_text_role(label, TextRole::Title);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(square);
    h->addWidget(label, 1);
    return row;
}

}  // namespace bunkhold::ui
