#pragma once

#include <QString>

#include <array>

#include "ui/widgets/theme.h"

// The room map's colours by bed status, and the map's other constants.
namespace bunkhold::ui::room_map_palette {

struct StatusColors {
    const char* status;  // the stored status word
    const char* tile_bg;
    const char* tile_fg;
    const char* ring;
    const char* icon;
    const char* panel_header;
    const char* badge_bg;
    const char* badge_fg;
};

inline constexpr std::array<StatusColors, 4> STATUS_COLORS = {{
    {"Available", theme::SUCCESS, theme::WHITE, theme::GREEN_DARK, "🟢", theme::GREEN_FREE,
     theme::GREEN_WASH, theme::GREEN_BADGE_TEXT},
    {"Occupied", theme::DANGER, theme::WHITE, theme::RED_RING, "🛌", theme::DANGER_DARK, theme::RED_PALE,
     theme::DANGER_DEEP},
    {"Out of Order", theme::MUTED, theme::WHITE, theme::GREY_RING, "🛠", theme::SLATE_DARK,
     theme::LINE_LIGHT, theme::SLATE_DARK},
    {"Booked", theme::ORANGE, theme::WHITE, theme::ORANGE_DARK, "📌", theme::ORANGE_DARK, theme::ORANGE_WASH,
     theme::BROWN_TEXT},
}};

// Any other status.
inline constexpr StatusColors DEFAULT_COLOR = {"",  theme::DISABLED, theme::BLACK,      theme::MUTED,
                                               "❔", theme::TITLE,    theme::LINE_LIGHT, theme::INK};

// The ring of the selected tile.
inline constexpr const char* SELECTED_RING = theme::YELLOW;

inline const StatusColors& _color(const QString& status) {
    for (const auto& c : STATUS_COLORS)
        if (status == QLatin1String(c.status)) return c;
    return DEFAULT_COLOR;
}

inline constexpr int GRID_COLS = 3;     // room cards per row
inline constexpr int BEDS_PER_ROW = 2;  // bed tiles per row of a card
inline constexpr int PANEL_WIDTH = 240;

}  // namespace bunkhold::ui::room_map_palette
