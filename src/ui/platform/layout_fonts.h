#pragma once

namespace bunkhold::ui::platform {

// Keeps the screens in the fonts they are laid out in: DejaVu Sans as the desktop's sans-serif, also for
// the families named in the screens that the machine lacks ("Segoe UI"). Fontconfig would otherwise prefer
// Noto Sans, which is installed only for the scripts of the currency symbols (a symbol's characters still
// come from whichever font holds them), and the emoji in colour from the emoji font before any symbol font.
// Call once, after the QApplication is made.
void use_layout_fonts();

}  // namespace bunkhold::ui::platform
