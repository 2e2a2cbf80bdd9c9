#pragma once

#include <QStackedWidget>
#include <QTabWidget>

namespace bunkhold::ui {

// The parent to make a tab widget's pages in: its page stack, where adding a page puts it. A page made
// anywhere else is moved there when it is added, and the move makes Qt style the page's whole tree again
// under the style sheets above it.
inline QWidget* tab_page_parent(QTabWidget* tabs) {
    auto* stack = tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return stack ? static_cast<QWidget*>(stack) : tabs;
}

}  // namespace bunkhold::ui
