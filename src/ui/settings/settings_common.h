#pragma once

#include <QString>

#include <string>

#include "ui/widgets/navigator.h"
#include "ui/widgets/qt_text.h"

class QFormLayout;
class QGroupBox;
class QVBoxLayout;
class QWidget;

namespace bunkhold::ui::settings_ui {

// The user the settings page's log entries are recorded for: the logged-in user, "Unknown" when nobody.
std::string log_user();

// A framed section with a bold title, added to `into`; fields go into the returned form layout.
QFormLayout* add_form_section(QVBoxLayout* into, const QString& title, QGroupBox** box = nullptr);
// A framed section whose content is laid out top to bottom.
QVBoxLayout* add_section(QVBoxLayout* into, const QString& title, QGroupBox** box = nullptr);

// The font of the fixed-width text blocks.
void use_fixed_font(QWidget* w);

// After the database file was replaced or wiped: writes the queued log entries, forgets the login and
// the currency read from the old file, and asks the navigator to bring the program back to its first
// screen. Without one, or outside the root window (no first screen to go to), `from` is disabled, so
// nothing runs on with stale state.
void return_to_first_screen(QWidget* from, Navigator* navigator);

}  // namespace bunkhold::ui::settings_ui
