#pragma once

class QWidget;

namespace bunkhold::ui::platform {

// The window that boxes and dialogs shown without a parent go over: the most recently opened student
// window while it exists (it fills the screen, so a box behind it would be hidden). nullptr goes back to
// the default parent.
void set_fallback_parent(QWidget* window);
// `parent` itself, or the fallback window when `parent` is null.
QWidget* box_parent(QWidget* parent);

}  // namespace bunkhold::ui::platform
