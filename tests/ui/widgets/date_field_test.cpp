#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "ui/widgets/date_field.h"
#include "util/clock.h"

namespace {

using bunkhold::ui::DateField;

TEST(DateFieldTest, TodayIsTheProgramsToday) {
    bunkhold::util::ScopedFixedClock clock("2031-07-04 09:00:00");
    DateField field;
    EXPECT_EQ(field.text(), "2031-07-04");
    EXPECT_FALSE(field.is_empty());
    field.set_text("not a date");  // a field without an empty state keeps its date
    EXPECT_EQ(field.text(), "2031-07-04");
}

TEST(DateFieldTest, AnEmptyFieldStaysEmptyAndItsCalendarOpensAtThisMonth) {
    bunkhold::util::ScopedFixedClock clock("2031-07-04 09:00:00");
    DateField field(nullptr, /*allow_empty=*/true);
    field.resize(200, 30);
    field.show();
    EXPECT_TRUE(field.is_empty());
    EXPECT_EQ(field.text(), "");
    EXPECT_EQ(field.findChild<QLineEdit*>()->text(), "");

    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(190, 15));  // the pop-up arrow
    QCalendarWidget* calendar = field.calendarWidget();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->yearShown(), 2031);
    EXPECT_EQ(calendar->monthShown(), 7);
    EXPECT_TRUE(field.is_empty());
    calendar->hide();

    field.set_text("2004-02-29");
    EXPECT_EQ(field.text(), "2004-02-29");
    field.set_text("not a date");
    EXPECT_TRUE(field.is_empty());
}

TEST(DateFieldTest, EveryDateIsARealDateAndAPickedOneCanBeCleared) {
    DateField field(nullptr, /*allow_empty=*/true);
    field.resize(240, 30);
    field.show();
    field.set_text("1900-01-01");
    EXPECT_FALSE(field.is_empty());
    EXPECT_EQ(field.text(), "1900-01-01");
    EXPECT_EQ(field.findChild<QLineEdit*>()->text(), "1900-01-01");

    // The field's clear button.
    QToolButton* clear = nullptr;
    for (auto* b : field.findChildren<QToolButton*>())
        if (b->isVisible()) clear = b;
    ASSERT_NE(clear, nullptr);
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(field.is_empty());
    EXPECT_EQ(field.text(), "");

    // Delete with the whole date selected.
    field.set_text("2010-05-06");
    field.setFocus();
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Delete);
    EXPECT_TRUE(field.is_empty());

    // Stepping an empty field starts from today.
    QTest::keyClick(&field, Qt::Key_Up);
    EXPECT_FALSE(field.is_empty());
    EXPECT_EQ(field.date(), DateField::today());
}

}  // namespace
