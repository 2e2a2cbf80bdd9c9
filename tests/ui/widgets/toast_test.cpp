#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>

#include <cmath>

#include "support/ui_helpers.h"
#include "ui/widgets/toast.h"

namespace {

// The message wraps at 300 pixels: a long one fills lines of nearly that width, a short one keeps its own.
TEST(ToastTest, TheMessageWrapsAtThreeHundredPixels) {
    struct Case {
        QString message;
        int lines;
    };
    const Case cases[] = {
        {"Saved", 1},
        // One line of about 440 pixels: two lines at 300.
        {"Login Successful! Welcome Muhammad Abdullah (Administrator)", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        QPointer<QWidget> toast = bunkhold::ui::show_toast(nullptr, c.message, 60000);
        auto* label = toast->findChild<QLabel*>("toastMessage");
        ASSERT_NE(label, nullptr);
        const QFontMetrics metrics(label->font());
        const int one_line = metrics.horizontalAdvance(c.message);
        if (c.lines == 1) {
            EXPECT_LT(one_line, 300);
            EXPECT_GE(label->width(), one_line);
        } else {
            ASSERT_GT(one_line, 300);
            ASSERT_LT(one_line, 540);
            // Broken at a word no later than 300 pixels: the line is wider than 300 less a word.
            EXPECT_LE(label->width(), 300);
            EXPECT_GT(label->width(), 300 - metrics.horizontalAdvance("Administrator)"));
        }
        EXPECT_EQ(std::lround(double(label->height()) / metrics.lineSpacing()), c.lines);
        toast->close();
        bunkhold::test::process_deletes();
        EXPECT_TRUE(toast.isNull());
    }
}

}  // namespace
