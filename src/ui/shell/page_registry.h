#pragma once

#include <QString>

#include "ui/widgets/navigator.h"

class QWidget;

namespace bunkhold::ui {

// The factory behind a sidebar entry ("Students", "Rooms", ...); empty for an entry without a page.
PageFactory page_factory(const QString& entry);

// Builds the page of a sidebar entry with no main window to ask; throws when the entry has no page.
QWidget* build_page(const QString& entry, QWidget* parent, const QString& username);

}  // namespace bunkhold::ui
