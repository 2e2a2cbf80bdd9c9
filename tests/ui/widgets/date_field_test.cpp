#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QTest>

#include "ui/widgets/date_field.h"

namespace {

TEST(DateFieldTest, AnEmptyFieldStaysEmptyAndItsCalendarOpensAtThisMonth) {
    bunkhold::ui::DateField field(nullptr, /*allow_empty=*/true);
    field.resize(200, 30);
    field.show();
    EXPECT_TRUE(field.is_empty());
    EXPECT_EQ(field.text(), "");

    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(190, 15));  // the pop-up arrow
    QCalendarWidget* calendar = field.calendarWidget();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->yearShown(), QDate::currentDate().year());
    EXPECT_EQ(calendar->monthShown(), QDate::currentDate().month());
    EXPECT_TRUE(field.is_empty());

    field.set_text("2004-02-29");
    EXPECT_EQ(field.text(), "2004-02-29");
    field.set_text("not a date");
    EXPECT_TRUE(field.is_empty());
}

}  // namespace
