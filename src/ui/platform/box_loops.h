#pragma once

class QObject;
class QWidget;

namespace bunkhold::ui::platform {

// A message box or file dialog runs an event loop of its own inside the code that opened it, and that code
// goes on with its page or window once the box returns. Whatever the box's loop delivers meanwhile (a timer,
// a sidebar entry activated through assistive technology, which a modal box does not block) may ask for a
// page or window to be deleted; while any box is open such deletions are held and done once the last box
// has returned, so no widget is deleted under code that is still running in it.

// Held by every box of dialogs.h while it is open (also while a test answers it).
class OpenBox {
public:
    OpenBox();
    ~OpenBox();
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
};

// Whether a box is open now.
bool box_open();

// Takes a widget that is being replaced out of its window at once (out of sight and out of its parent, so
// that no search finds it in place of its successor) and deletes it later, under the hold above: the code
// that replaces it may be running in it, or under a box opened from it.
void discard_widget(QWidget* widget);

}  // namespace bunkhold::ui::platform
