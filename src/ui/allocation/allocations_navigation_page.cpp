/*
 * Builds the section's two tabs and opens the first at once. Each opener passes change_page a
 * factory for its page and then marks its own tab, so the marked tab follows the page.
 */
#include "ui/allocation/allocations_navigation_page.h"

#include "ui/allocation/allocation_detail_page.h"
#include "ui/allocation/allocation_page.h"

namespace bunkhold::ui {

AllocationsNavigationPage::AllocationsNavigationPage(QWidget* parent, const QString& username)
    : SectionPage(parent, username) {
    setObjectName("allocationsNavigationPage");
    allocation_button_ = add_tab("Allocation", "allocationTab", [this] { open_allocation(); });
    detail_button_ =
        add_tab("Allocation Details", "allocationDetailTab", [this] { open_allocation_detail(); });
    open_allocation();
}

void AllocationsNavigationPage::open_allocation() {
    // Only two arguments are passed, so the form keeps its defaults: no fixed student, no
    // preselected bed and no callback.
    change_page([](QWidget* content, const QString& username) -> QWidget* {
        return new AllocationPage(content, username);
    });
    mark_tab(allocation_button_);
}

void AllocationsNavigationPage::open_allocation_detail() {
    change_page(page_class<AllocationDetailPage>());
    mark_tab(detail_button_);
}

}  // namespace bunkhold::ui
