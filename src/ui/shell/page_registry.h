#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace bunkhold::ui {

// Builds one page of the main window as Page(parent, username).
using PageFactory = std::function<QWidget*(QWidget* parent, const QString& username)>;

// The factory behind a sidebar entry ("Students", "Rooms", ...); empty for an entry without a page.
PageFactory page_factory(const QString& entry);

// Builds the page of a sidebar entry; throws when the entry has no page.
QWidget* build_page(const QString& entry, QWidget* parent, const QString& username);

}  // namespace bunkhold::ui
