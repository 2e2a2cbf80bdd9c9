#pragma once

#include <QString>

namespace bunkhold::ui::platform {

// Opens a file or folder with the desktop's default program (never through a shell).
bool open_with_default_program(const QString& path);

// Replaces the real opening while installed (tests record the path).
class DesktopHook {
public:
    virtual ~DesktopHook() = default;
    virtual bool open(const QString& path) = 0;
};

void set_desktop_hook(DesktopHook* hook);

}  // namespace bunkhold::ui::platform
