/*
 * Hands a path to the installed hook, or without one to QDesktopServices as a file URL, and
 * returns the result.
 */
#include "ui/platform/desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace bunkhold::ui::platform {

namespace {
DesktopHook* g_hook = nullptr;
}

void set_desktop_hook(DesktopHook* hook) { g_hook = hook; }

bool open_with_default_program(const QString& path) {
    if (g_hook) return g_hook->open(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace bunkhold::ui::platform
