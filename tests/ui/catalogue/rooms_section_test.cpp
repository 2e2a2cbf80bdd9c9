/*
 * Checks how the rooms section swaps its pages and what the catalogue pages offer to staff.
 * Opening a tab builds a new page inside the content frame and discards the previous one, even
 * when the same tab is clicked again. The section is given a different user name from the
 * logged-in one, so the log shows which of the two its pages use. The second test builds the list
 * pages directly under a Staff session and looks for the buttons by name.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <functional>
#include <memory>

#include "session/state.h"
#include "support/catalogue_seed.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "ui/catalogue/bed_management_page.h"
#include "ui/catalogue/meal_page.h"
#include "ui/catalogue/room_page.h"
#include "ui/catalogue/room_type_management_page.h"
#include "ui/catalogue/rooms_navigation_page.h"
#include "ui/room_map/room_grid.h"
#include "ui/room_map/room_visualization_page.h"

using namespace bunkhold;

namespace {

using RoomsSection = test::AppTest;

// Whether the tab button has the opened tab's background.
bool marked(QWidget* section, const char* tab) {
    return test::child<QPushButton>(section, tab)
        ->styleSheet()
        .startsWith("QPushButton { background-color: #18222C");
}

// Counts entries whose action, the second field, equals the given text exactly; each comparison
// adds 0 or 1.
long long log_count(const std::string& action) {
    long long n = 0;
    for (const auto& e : test::log_entries()) n += e[1] == action;
    return n;
}

TEST_F(RoomsSection, EveryTabOpeningRebuildsItsPage) {
    session::set_logged_in("admin", "Admin", 1);
    const auto t = test::seed_room_type();
    test::seed_room("1", t, 2);
    test::seed_room("2", t, 1);
    // "clerk" differs from the session's "admin" on purpose: the log check further down expects
    // "clerk" in each entry.
    ui::RoomsNavigationPage section(nullptr, "clerk");
    section.show();

    // A QPointer turns null when its widget is destroyed, so it can tell later whether the old
    // page is really gone.
    QPointer<QWidget> first = section.current_page();
    ASSERT_NE(qobject_cast<ui::RoomPage*>(first.data()), nullptr);
    EXPECT_EQ(first->parentWidget(), section.content_frame());
    EXPECT_TRUE(marked(&section, "roomsTab"));

    test::click(&section, "roomsTab");  // the tab already shown is rebuilt too
    // The old page may be waiting for deferred deletion, so pending deletions are run before the
    // pointer is checked.
    test::flush_deletes();
    EXPECT_TRUE(first.isNull());
    // One entry from opening the section and one from the click.
    EXPECT_EQ(log_count("View Rooms Tab"), 2);

    const std::pair<const char*, std::function<bool(QWidget*)>> tabs[] = {
        {"roomTypesTab", [](QWidget* w) { return qobject_cast<ui::RoomTypeManagementPage*>(w) != nullptr; }},
        {"bedsTab", [](QWidget* w) { return qobject_cast<ui::BedManagementPage*>(w) != nullptr; }},
        {"visualizationTab",
         [](QWidget* w) { return qobject_cast<ui::RoomVisualizationPage*>(w) != nullptr; }},
    };
    for (const auto& [name, is_page] : tabs) {
        test::click(&section, name);
        test::flush_deletes();
        EXPECT_TRUE(is_page(section.current_page())) << name;
        // A single direct child frame means that the previous page was removed and not merely
        // hidden behind the new one.
        EXPECT_EQ(
            section.content_frame()->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        EXPECT_TRUE(marked(&section, name));
        EXPECT_FALSE(marked(&section, "roomsTab"));
    }
    // Sub-pages log under the section's user name.
    EXPECT_TRUE(test::has_log("View Room Visualization", "Rendered 2 rooms | filter=All rooms"));
    for (const auto& e : test::log_entries()) EXPECT_EQ(e[0], "clerk");
    // The map shows both rooms, room 1 with its two free beds.
    auto* map = qobject_cast<ui::RoomVisualizationPage*>(section.current_page());
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->map().rooms.size(), 2u);
    const auto& room1 = map->map().rooms[0];
    EXPECT_EQ(room1.room_number, "1");
    const auto* card = map->findChild<ui::RoomGrid*>("roomGrid")->card(room1.room_id);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->beds.size(), 2u);
    for (const auto& tile : card->beds) EXPECT_EQ(tile.caption, "Available");
}

TEST_F(RoomsSection, StaffSeesListsAndSearchOnly) {
    session::set_logged_in("sam", "Staff", 2);
    // Each entry returns a page without a parent, so the caller has to take ownership of it.
    const std::function<QWidget*()> pages[] = {
        [] { return new ui::RoomPage(nullptr, "sam"); },
        [] { return new ui::RoomTypeManagementPage(nullptr, "sam"); },
        [] { return new ui::BedManagementPage(nullptr, "sam"); },
        [] { return new ui::MealPage(nullptr, "sam"); },
    };
    for (const auto& make : pages) {
        std::unique_ptr<QWidget> page(make());
        SCOPED_TRACE(page->objectName().toStdString());
        // One list of names serves the four pages. The buttons must not exist at all for staff;
        // hiding or disabling them would fail this check.
        for (const char* name : {"addButton", "editButton", "deleteButton", "editStatusButton"})
            EXPECT_EQ(page->findChild<QPushButton*>(name), nullptr) << name;
        EXPECT_NE(page->findChild<QPushButton*>("searchButton"), nullptr);
        EXPECT_NE(page->findChild<QTreeWidget*>("table"), nullptr);
    }
}

}  // namespace
