/*
 * Fills the policies page from policy_text(), inside the layout the reading pages share, and logs
 * that it was opened.
 */
#include "ui/help/policies_page.h"

#include <QTextCursor>

#include "activity/log_store.h"
#include "session/state.h"
#include "ui/help/product_info.h"
#include "ui/help/reading_page.h"
#include "ui/help/text_view.h"

namespace bunkhold::ui {

PoliciesPage::PoliciesPage(QWidget* parent, const QString&) : QWidget(parent) {
    // Named before build_reading_page runs, because the style sheet built there selects the page
    // by its object name.
    setObjectName("policiesPage");
    activity::log_action(session::current_user(), "Policies Page", "Policies page loaded");
    text_ = build_reading_page(this, "Policies");
    insert_policies();
    text_->setReadOnly(true);
}

void PoliciesPage::insert_policies() {
    QTextCursor cursor(text_->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(policy_text());
    text_->moveCursor(QTextCursor::Start);
}

}  // namespace bunkhold::ui
