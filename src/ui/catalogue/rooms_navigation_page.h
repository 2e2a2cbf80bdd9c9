#pragma once

#include <QString>

#include "ui/widgets/navigator.h"
#include "ui/widgets/section_page.h"

class QPushButton;

namespace bunkhold::ui {

// The rooms section: tabs for the rooms, the room types, the bed statuses and the rooms-and-beds
// overview. It opens on the rooms. The overview gets the section's navigator.
class RoomsNavigationPage : public SectionPage {
    Q_OBJECT
public:
    explicit RoomsNavigationPage(QWidget* parent, const QString& username = {},
                                 Navigator* navigator = nullptr);

    void open_rooms();
    void open_room_types();
    void open_beds();
    void open_visualization();

private:
    Navigator* navigator_ = nullptr;
    QPushButton* rooms_button_ = nullptr;
    QPushButton* room_types_button_ = nullptr;
    QPushButton* beds_button_ = nullptr;
    QPushButton* visualization_button_ = nullptr;
};

}  // namespace bunkhold::ui
