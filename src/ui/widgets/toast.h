#pragma once

#include <QString>

#include "ui/widgets/theme.h"

class QWidget;

namespace bunkhold::ui {

// A short message in a borderless, always-on-top window of its own over `parent`; it stays for its
// whole duration even when the screen under it is replaced.
QWidget* show_toast(QWidget* parent, const QString& message, int duration = 2000,
                    const QString& bg = theme::SECONDARY_TEXT);

}  // namespace bunkhold::ui
