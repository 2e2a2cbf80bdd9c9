#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include "support/temp_home.h"
#include "support/ui_helpers.h"
#include "ui/dashboard/card_list.h"
#include "ui/platform/fonts.h"

using namespace bunkhold;

namespace {

class CardListTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        list = new ui::CardList(&host, QColor("#2C3E50"), ui::platform::font("Arial", 10, true));
        host.put(list);
    }
    // Lays the list out at `width` as the page would, and gives each row's height.
    std::vector<int> heights_at(int width) {
        host.resize(width, 380);
        QApplication::processEvents();  // the list lays itself out again for its new width
        std::vector<int> out;
        for (int r = 0; r < list->count(); ++r)
            out.push_back(list->visualRect(list->model()->index(r, 0)).height());
        return out;
    }

    test::ScreenHost host;
    ui::CardList* list = nullptr;
};

TEST_F(CardListTest, CardsAreAsTallAsTheirTextsAtEveryWidth) {
    const QString long_text = QString("Overdue checkout: ") + QString("Abdul Rahman Siddiqui ").repeated(4);
    list->add_head(QStringLiteral("🔴 Critical"), "critical");
    list->add_card("critical", false, QColor("#E74C3C"), QColor("#4A1010"), QStringLiteral("🔴"), "Short",
                   "Was due on 2026-03-14");
    list->add_card("critical", false, QColor("#E74C3C"), QColor("#4A1010"), QStringLiteral("🔴"), "Short");
    list->add_card("critical", false, QColor("#E74C3C"), QColor("#4A1010"), QStringLiteral("🔴"), long_text);

    const std::vector<int> wide = heights_at(1400);
    // The detail adds its line; the long text fits on one line of a wide card.
    EXPECT_GT(wide[1], wide[2]);
    EXPECT_EQ(wide[3], wide[2] + 10);  // the last row ends with the list's margin

    // Narrow, the long text wraps and its card grows; widened again, it is one line again.
    const std::vector<int> narrow = heights_at(420);
    EXPECT_GT(narrow[3], wide[3] + 10);
    EXPECT_EQ(narrow[1], wide[1]);
    EXPECT_EQ(heights_at(1400), wide);
}

TEST_F(CardListTest, PaintsEachCardInItsColoursAndScrollsThroughHundreds) {
    for (int i = 0; i < 600; ++i)
        list->add_card("info", false, QColor("#3498DB"), QColor("#0D2D45"), QStringLiteral("🔵"),
                       QString("Checkout in 4–7 days: Student %1").arg(i), "Expected: 2026-03-22");
    heights_at(600);
    const QImage image = list->viewport()->grab().toImage();
    const QRect first = list->visualRect(list->model()->index(0, 0));
    const int y = first.center().y();
    EXPECT_EQ(image.pixelColor(5, y), QColor("#2C3E50"));                   // the list's margin
    EXPECT_EQ(image.pixelColor(12, y), QColor("#3498DB"));                  // the bar
    EXPECT_EQ(image.pixelColor(first.right() - 12, y), QColor("#0D2D45"));  // the card

    // The scroll bar reaches the last card.
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    const QRect last = list->visualRect(list->model()->index(list->count() - 1, 0));
    EXPECT_TRUE(list->viewport()->rect().contains(last));

    // So does the keyboard, and back; nothing is selected on the way.
    bar->setValue(0);
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 0);
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->currentIndex().row(), list->count() - 1);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(list->selectionModel()->selectedIndexes().isEmpty());
}

}  // namespace
