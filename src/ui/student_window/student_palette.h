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
inline constexpr const char* MINT_WASH = "#E8F8F5";    // paid rows, allocation history rows
inline constexpr const char* PEACH_WASH = "#FDF2E9";   // student history rows
inline constexpr const char* SKY_WASH = "#EBF5FB";     // booking history rows
inline constexpr const char* CREAM_WASH = "#FEF9E7";   // payment history rows, notice banners
inline constexpr const char* LILAC_WASH = "#F4ECF7";   // charge history rows
inline constexpr const char* SILVER_WASH = "#F2F4F4";  // document history rows
inline constexpr const char* ROSE_WASH = "#FADBD8";    // check-out history rows
inline constexpr const char* HEADING_ROW = "#ECEFF1";  // heading rows of small lists
inline constexpr const char* OLIVE_TEXT = "#7D6608";   // text on notice banners

}  // namespace bunkhold::ui::student_palette
