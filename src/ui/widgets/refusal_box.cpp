/*
 * Shows a refusal raised by core as a dialog, reading its message as UTF-8 and using the error box
 * for any kind but Warning.
 */
#include "ui/widgets/refusal_box.h"

#include "ui/platform/dialogs.h"
#include "ui/widgets/qt_text.h"
#include "util/refusal.h"

namespace bunkhold::ui {

void show_refusal(QWidget* parent, const Refusal& refusal) {
    const QString text = QString::fromUtf8(refusal.what());
    if (refusal.box() == Refusal::Box::Warning)
        platform::show_warning(parent, qs(refusal.title()), text);
    else
        platform::show_error(parent, qs(refusal.title()), text);
}

}  // namespace bunkhold::ui
