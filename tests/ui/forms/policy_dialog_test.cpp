/*
 * Checks that the policy dialog shows the shared policy text read-only, and that turning the wheel
 * over the text or elsewhere in the dialog scrolls it by whole lines.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "support/temp_home.h"
#include "support/ui_helpers.h"
#include "ui/forms/policy_dialog.h"
#include "ui/help/product_info.h"
#include "ui/help/text_view.h"

using namespace bunkhold;

namespace {

class PolicyDialogTest : public test::AppTest {};

// Sends the event straight to the widget, so no real pointer is needed. The delta is an angle: 120
// is one notch, and a negative value scrolls down.
void turn_wheel(QWidget* over, int delta) {
    QWheelEvent e(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &e);
}

TEST_F(PolicyDialogTest, TheWheelAnywhereScrollsThePolicyTextOneLinePerNotch) {
    test::ScreenHost host;
    host.put(new QWidget(&host));
    auto* dialog = new ui::PolicyDialog(&host, "sam", [] {});
    ui::TextView* text = dialog->text_area();
    EXPECT_EQ(text->toPlainText(), ui::policy_text());
    EXPECT_TRUE(text->isReadOnly());
    QScrollBar* bar = text->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);

    auto* outside = dialog->findChild<QCheckBox*>("policyAgree");
    turn_wheel(outside, -240);  // two notches back: two lines down
    EXPECT_EQ(bar->value(), 2 * text->line_height());
    // Going back up, the position runs from two lines to one, stays there for the first 60, and
    // reaches 0 when the second 60 completes the notch.
    turn_wheel(text->viewport(), 120);
    EXPECT_EQ(bar->value(), text->line_height());
    turn_wheel(outside, 60);  // half a notch waits for the other half
    EXPECT_EQ(bar->value(), text->line_height());
    turn_wheel(outside, 60);
    EXPECT_EQ(bar->value(), 0);
}

}  // namespace
