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
    {util::BedStatus::Available, theme::SUCCESS, theme::ON_FILL, theme::FREE_TILE_TEXT, "🟢", theme::SUCCESS_STRONG,
     theme::FREE_TILE, theme::SUCCESS_TEXT},
    {util::BedStatus::Occupied, theme::DANGER, theme::ON_FILL, theme::DANGER_RING, "🛌", theme::DANGER_STRONG,
     theme::ROW_CANCELLED, theme::DANGER_PRESSED},
    {util::BedStatus::OutOfOrder, theme::MUTED, theme::ON_FILL, theme::NEUTRAL_RING, "🛠", theme::NEUTRAL_TEXT,
     theme::NEUTRAL_WASH, theme::NEUTRAL_TEXT},
    {util::BedStatus::Booked, theme::CAUTION, theme::ON_FILL, theme::CAUTION_STRONG, "📌", theme::CAUTION_STRONG,
     theme::CAUTION_WASH, theme::CAUTION_TEXT},
}};

// Any other status.
inline constexpr StatusColors DEFAULT_COLOR = {std::nullopt, theme::DISABLED, theme::ON_LIGHT_FILL,      theme::MUTED,
                                               "❔",          theme::TITLE_TEXT,    theme::NEUTRAL_WASH, theme::STRONG_TEXT};

// The ring of the selected tile.
inline constexpr const char* SELECTED_RING = theme::WARNING;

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
