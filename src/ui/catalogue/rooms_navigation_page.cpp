/*
 * Switches the rooms section between its four tabs. Each open method first replaces the page
 * through change_page and then marks its own button, so an exception while a page is being built
 * leaves the marked tab as it was.
 */
#include "ui/catalogue/rooms_navigation_page.h"

#include "ui/catalogue/bed_management_page.h"
#include "ui/catalogue/room_page.h"
#include "ui/catalogue/room_type_management_page.h"
#include "ui/room_map/room_visualization_page.h"

namespace bunkhold::ui {

RoomsNavigationPage::RoomsNavigationPage(QWidget* parent, const QString& username, Navigator* navigator)
    : SectionPage(parent, username), navigator_(navigator) {
    setObjectName("roomsNavigationPage");
    rooms_button_ = add_tab("Room Management", "roomsTab", [this] { open_rooms(); });
    room_types_button_ = add_tab("Room Type Management", "roomTypesTab", [this] { open_room_types(); });
    beds_button_ = add_tab("Bed Management", "bedsTab", [this] { open_beds(); });
    // "&&" shows one "&"; a single one would mark a shortcut key.
    visualization_button_ = add_tab(QStringLiteral("🏨 Rooms && Beds Overview"), "visualizationTab",
                                    [this] { open_visualization(); });
    // Comes after the tabs are added, because open_rooms marks rooms_button_, which is null until
    // then.
    open_rooms();
}

void RoomsNavigationPage::open_rooms() {
    change_page(page_class<RoomPage>());
    mark_tab(rooms_button_);
}

void RoomsNavigationPage::open_room_types() {
    change_page(page_class<RoomTypeManagementPage>());
    mark_tab(room_types_button_);
}

void RoomsNavigationPage::open_beds() {
    change_page(page_class<BedManagementPage>());
    mark_tab(beds_button_);
}

void RoomsNavigationPage::open_visualization() {
    // This page takes the navigator as a third argument, so it is built by a function of its own
    // in place of page_class. navigator_ may be null, its default.
    change_page([this](QWidget* content, const QString& username) -> QWidget* {
        return new RoomVisualizationPage(content, username, navigator_);
    });
    mark_tab(visualization_button_);
}

}  // namespace bunkhold::ui
