/*
 * Drives the allocation section through the page built for the name "Allocations" and checks which
 * tab's page is alive after each click. The form comes first; opening another tab takes the
 * earlier page out of the widget tree, and the colour that begins a tab button's style sheet tells
 * which tab is shown. The log then confirms how often a page was built.
 */
#include <gtest/gtest.h>

#include <QPushButton>

#include <memory>

#include "support/db_check.h"
#include "support/temp_home.h"
#include "support/ui_input.h"
#include "ui/allocation/allocation_detail_page.h"
#include "ui/allocation/allocation_page.h"
#include "ui/allocation/allocations_navigation_page.h"
#include "ui/shell/page_registry.h"

using namespace bunkhold;

namespace {

class AllocationsSectionTest : public test::AppTest {};

TEST_F(AllocationsSectionTest, OpensOnTheFormAndRebuildsEachTab) {
    std::unique_ptr<QWidget> shown(ui::build_page("Allocations", nullptr, "admin"));
    auto* section = qobject_cast<ui::AllocationsNavigationPage*>(shown.get());
    ASSERT_NE(section, nullptr);
    shown->show();
    EXPECT_NE(qobject_cast<ui::AllocationPage*>(section->current_page()), nullptr);
    EXPECT_TRUE(test::child<QPushButton>(section, "allocationTab")
                    ->styleSheet()
                    .startsWith("QPushButton { background-color: #18222C"));

    test::click(section, "allocationDetailTab");
    test::settle();
    QWidget* details = section->current_page();
    EXPECT_NE(qobject_cast<ui::AllocationDetailPage*>(details), nullptr);
    EXPECT_TRUE(test::child<QPushButton>(section, "allocationDetailTab")
                    ->styleSheet()
                    .startsWith("QPushButton { background-color: #18222C"));
    EXPECT_FALSE(test::child<QPushButton>(section, "allocationTab")
                     ->styleSheet()
                     .startsWith("QPushButton { background-color: #18222C"));
    EXPECT_EQ(section->findChildren<ui::AllocationPage*>().size(), 0);

    // Opening the tab shown builds it again, reading the database afresh.
    test::click(section, "allocationDetailTab");
    // Settling gives the replaced page time to go, so the count of one below means the rebuilt
    // page did not join the old one.
    test::settle();
    EXPECT_NE(section->current_page(), nullptr);
    EXPECT_EQ(section->findChildren<ui::AllocationDetailPage*>().size(), 1);
    // One entry comes from the first click and one from the repeat.
    int opened = 0;
    for (const auto& e : test::log_entries())
        if (e[1] == "Open Allocation Detail Page") ++opened;
    EXPECT_EQ(opened, 2);
}

}  // namespace
