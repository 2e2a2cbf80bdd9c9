#pragma once

#include <QString>

#include <array>
#include <optional>

#include "ui/widgets/theme.h"
#include "util/bed_status.h"

// The room map's colours by bed status, and the map's other constants.
namespace bunkhold::ui::room_map_palette {

struct StatusColors {
    std::optional<util::BedStatus> status;
    const char* tile_bg;
    const char* tile_fg;
    const char* ring;
    const char* icon;
    const char* panel_header;
    const char* badge_bg;
    const char* badge_fg;
};

inline constexpr std::array<StatusColors, 4> STATUS_COLORS = {{
    {util::BedStatus::Available, theme::SUCCESS, theme::WHITE, theme::GREEN_DARK, "🟢", theme::GREEN_FREE,
     theme::GREEN_WASH, theme::GREEN_BADGE_TEXT},
    {util::BedStatus::Occupied, theme::DANGER, theme::WHITE, theme::RED_RING, "🛌", theme::DANGER_DARK,
     theme::RED_PALE, theme::DANGER_DEEP},
    {util::BedStatus::OutOfOrder, theme::MUTED, theme::WHITE, theme::GREY_RING, "🛠", theme::SLATE_DARK,
     theme::LINE_LIGHT, theme::SLATE_DARK},
    {util::BedStatus::Booked, theme::ORANGE, theme::WHITE, theme::ORANGE_DARK, "📌", theme::ORANGE_DARK,
     theme::ORANGE_WASH, theme::BROWN_TEXT},
}};

// Any other status.
inline constexpr StatusColors DEFAULT_COLOR = {std::nullopt, theme::DISABLED, theme::BLACK,      theme::MUTED,
                                               "❔",          theme::TITLE,    theme::LINE_LIGHT, theme::INK};

// The ring of the selected tile.
inline constexpr const char* SELECTED_RING = theme::YELLOW;

// `status` is the stored text as shown.
inline const StatusColors& _color(const QString& status) {
    const std::optional<util::BedStatus> parsed = util::parse_bed_status(status.toStdString());
    for (const auto& c : STATUS_COLORS)
        if (c.status == parsed) return c;
    return DEFAULT_COLOR;
}

inline constexpr int GRID_COLS = 3;     // room cards per row
inline constexpr int BEDS_PER_ROW = 2;  // bed tiles per row of a card
inline constexpr int PANEL_WIDTH = 240;

}  // namespace bunkhold::ui::room_map_palette
