#pragma once

#include <QString>

class QWidget;

namespace bunkhold::ui {

// A short message in a borderless, always-on-top window of its own over `parent`; it stays for its
// whole duration even when the screen under it is replaced.
QWidget* show_toast(QWidget* parent, const QString& message, int duration = 2000,
                    const QString& bg = QStringLiteral("#34495E"));

}  // namespace bunkhold::ui
