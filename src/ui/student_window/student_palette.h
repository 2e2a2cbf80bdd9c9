#pragma once

#include "ui/widgets/theme.h"

// The student window's colours, by the names its tabs use.
namespace bunkhold::ui::student_palette {

inline constexpr const char* BG = theme::BACKGROUND;
inline constexpr const char* HEADER_BG = theme::TITLE;
inline constexpr const char* ACCENT = theme::BLUE;
inline constexpr const char* LIGHT = theme::PANEL_LIGHT;
inline constexpr const char* DARK = theme::TITLE;
inline constexpr const char* BTN_OK = theme::SUCCESS;
inline constexpr const char* BTN_WARN = theme::YELLOW;
inline constexpr const char* BTN_PRIM = theme::ACCENT;
inline constexpr const char* BTN_DANGER = theme::DANGER;
inline constexpr const char* BTN_NEUTRAL = theme::TEAL_DARK;

// Row and banner colours of the window's lists and notices.
inline constexpr const char* MINT_WASH = theme::MINT_WASH;
inline constexpr const char* PEACH_WASH = theme::PEACH_WASH;
inline constexpr const char* SKY_WASH = theme::SKY_WASH;
inline constexpr const char* CREAM_WASH = theme::CREAM_WASH;
inline constexpr const char* LILAC_WASH = theme::LILAC_WASH;
inline constexpr const char* SILVER_WASH = theme::SILVER_WASH;
inline constexpr const char* HEADING_ROW = theme::HEADING_ROW;
inline constexpr const char* OLIVE_TEXT = theme::OLIVE_TEXT;
inline constexpr const char* ROSE_WASH = theme::RED_PALE;  // check-out history rows

}  // namespace bunkhold::ui::student_palette
