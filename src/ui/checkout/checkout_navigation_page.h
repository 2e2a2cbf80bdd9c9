#pragma once

#include <QString>

#include "ui/widgets/section_page.h"

class QPushButton;

namespace bunkhold::ui {

// The check-out section: the check-out page and the checked-out students, one tab each. It opens on the
// check-out page; "Staff" cannot open the second tab.
class CheckoutNavigationPage : public SectionPage {
    Q_OBJECT
public:
    explicit CheckoutNavigationPage(QWidget* parent, const QString& username = {});

    void open_rooms();
    void open_room_types();

private:
    QPushButton* checkout_button_ = nullptr;
    QPushButton* details_button_ = nullptr;
};

}  // namespace bunkhold::ui
