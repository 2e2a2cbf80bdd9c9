/*
 * Puts the check-out page and the checked-out students behind two tabs; each tab's callback has
 * change_page() show its page class and then marks that tab's button.
 */
#include "ui/checkout/checkout_navigation_page.h"

#include <QPushButton>

#include "session/state.h"
#include "ui/checkout/checkout_details.h"
#include "ui/checkout/checkout_page.h"

namespace bunkhold::ui {

CheckoutNavigationPage::CheckoutNavigationPage(QWidget* parent, const QString& username)
    : SectionPage(parent, username) {
    setObjectName("checkoutNavigationPage");
    checkout_button_ = add_tab("Checkout Management", "checkoutTab", [this] { open_rooms(); });
    details_button_ = add_tab("Checked Out Students", "checkedOutTab", [this] { open_room_types(); });
    if (session::current_role() == "Staff") {
        details_button_->setEnabled(false);
        details_button_->setCursor(Qt::ArrowCursor);
    }
    open_rooms();
}

void CheckoutNavigationPage::open_rooms() {
    change_page(page_class<CheckoutPage>());
    mark_tab(checkout_button_);
}

void CheckoutNavigationPage::open_room_types() {
    // The disabled tab stops clicks; this check also covers a direct call, so "Staff" keep the
    // page and tab they are on.
    if (session::current_role() == "Staff") return;
    change_page(page_class<CheckoutDetails>());
    mark_tab(details_button_);
}

}  // namespace bunkhold::ui
