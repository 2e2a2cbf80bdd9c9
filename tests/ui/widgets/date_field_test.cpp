/*
 * Drives the date field with clicks, keys and its calendar pop-up, and checks the text, date and
 * validity it reports. A field can be created with or without an empty state, and this decides
 * what set_text() does with a text that is no date: the field is emptied or keeps its date. Typed
 * text is treated differently: it stays as typed and makes the field invalid. Where the expected
 * result spells out today's date, the program's clock is fixed before the field is created.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <vector>

#include "support/ui_input.h"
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

    // The field is 200 pixels wide, so x = 190 hits the arrow at its right edge. A change to the
    // size above has to move this point too.
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(190, 15));  // the pop-up arrow
    QCalendarWidget* calendar = field.calendarWidget();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->yearShown(), 2031);
    EXPECT_EQ(calendar->monthShown(), 7);
    // Opening the calendar only chooses the month on show; it does not pick a date.
    EXPECT_TRUE(field.is_empty());
    calendar->hide();

    field.set_text("2004-02-29");
    EXPECT_EQ(field.text(), "2004-02-29");
    // The same text that leaves a field without an empty state on its old date clears this one.
    field.set_text("not a date");
    EXPECT_TRUE(field.is_empty());
}

TEST(DateFieldTest, EveryDateIsARealDateAndAPickedOneCanBeCleared) {
    DateField field(nullptr, /*allow_empty=*/true);
    field.resize(240, 30);
    field.show();
    // Even a date this early is an ordinary value and must not be taken for the empty state.
    field.set_text("1900-01-01");
    EXPECT_FALSE(field.is_empty());
    EXPECT_EQ(field.text(), "1900-01-01");
    EXPECT_EQ(field.findChild<QLineEdit*>()->text(), "1900-01-01");

    // The field's clear button.
    QToolButton* clear = nullptr;
    // The field may have other tool buttons that are hidden, so the visible one is taken.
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
    // The clock is not fixed in this test, so the expected date is asked for instead of written
    // out.
    EXPECT_EQ(field.date(), DateField::today());
}

}  // namespace

namespace {

using bunkhold::ui::DateField;

// What the user does to a field holding 2026-03-05, and what it holds afterwards.
struct Typing {
    const char* what;
    // Gets the field for key presses and its line edit for clicks at a given place in the text.
    std::function<void(DateField&, QLineEdit*)> act;
    // A valid date reads back in full form with two-digit month and day; an invalid text reads
    // back exactly as typed.
    const char* text;  // DateField::text() afterwards
    bool valid;
};

// Selecting everything first makes the keys replace the whole date instead of one section of it.
void select_all_and_type(DateField& f, const char* keys) {
    QTest::keyClick(&f, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&f, keys);
}

TEST(DateFieldTypingTest, TypedDatesAndSectionsAreKept) {
    const std::vector<Typing> cases = {
        {"a whole date over the selection", [](DateField& f, QLineEdit*) { select_all_and_type(f, "2004-05-10"); },
         "2004-05-10", true},
        {"a whole date without dashes", [](DateField& f, QLineEdit*) { select_all_and_type(f, "20040510"); },
         "2004-05-10", true},
        {"one-digit month and day, then Enter",
         [](DateField& f, QLineEdit*) {
             select_all_and_type(f, "2004-5-9");
             // Enter ends the typing, and only then are the month and day filled up to 05 and 09.
             QTest::keyClick(&f, Qt::Key_Return);
         },
         "2004-05-09", true},
        {"the year after a click into it",
         [](DateField& f, QLineEdit* e) {
             // In "2026-03-05" the year takes positions 0 to 3, the month 5 and 6, and the day 8
             // and 9. Position 2 is therefore inside the year, 6 inside the month, and 10 at the
             // end, just after the day.
             bunkhold::test::click_text_at(e, 2);
             QTest::keyClicks(&f, "1999");
         },
         "1999-03-05", true},
        {"the month after a click into it, then the day it hands over to",
         [](DateField& f, QLineEdit* e) {
             bunkhold::test::click_text_at(e, 6);
             // "11" completes the month, and the typing moves on by itself, so "28" becomes the
             // day.
             QTest::keyClicks(&f, "1128");
         },
         "2026-11-28", true},
        {"the day after a click into it",
         [](DateField& f, QLineEdit* e) {
             bunkhold::test::click_text_at(e, 10);
             // One digit could be the start of a longer day, so Enter is needed to settle it as
             // 07.
             QTest::keyClicks(&f, "7");
             QTest::keyClick(&f, Qt::Key_Return);
         },
         "2026-03-07", true},
        {"a day the month does not have", [](DateField& f, QLineEdit*) { select_all_and_type(f, "2025-02-30"); },
         "2025-02-30", false},
        {"half a date", [](DateField& f, QLineEdit*) { select_all_and_type(f, "2004-0"); }, "2004-0", false},
        {"a mistyped digit taken back",
         [](DateField& f, QLineEdit*) {
             select_all_and_type(f, "2004-06");
             // Takes back the 6 and leaves "2004-0", which the next keys complete to "2004-05-10".
             QTest::keyClick(&f, Qt::Key_Backspace);
             QTest::keyClicks(&f, "5-10");
         },
         "2004-05-10", true},
    };
    // The fields start on this date, and the cases that type into one section expect the other
    // sections to keep it.
    bunkhold::util::ScopedFixedClock clock("2026-03-05 09:00:00");
    for (const Typing& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window and field for each case, so nothing typed earlier carries over.
        QWidget window;
        auto* field = new DateField(&window);
        field->setGeometry(0, 0, 240, 30);
        window.show();
        // Keys and focus changes only behave as for a user once the window is on screen and
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        field->setFocus();
        c.act(*field, field->findChild<QLineEdit*>());
        EXPECT_EQ(field->text().toStdString(), c.text);
        EXPECT_EQ(field->is_valid(), c.valid);
        if (c.valid) {
            EXPECT_EQ(field->date().toString("yyyy-MM-dd").toStdString(), c.text);
        }
        // A text that is no date stays on show after the focus leaves, and the field stays invalid.
        field->clearFocus();
        EXPECT_EQ(field->findChild<QLineEdit*>()->text().toStdString(), c.text);
        EXPECT_EQ(field->is_valid(), c.valid);
    }
}

TEST(DateFieldTypingTest, TheCalendarOpensOnTheTypedDateAndAnEmptyFieldOnItsOwnStart) {
    bunkhold::util::ScopedFixedClock clock("2026-03-05 09:00:00");
    QWidget window;
    auto* empty = new DateField(&window, /*allow_empty=*/true);
    empty->setGeometry(0, 0, 200, 30);
    // This sets only where the calendar opens. The field itself stays empty, as checked below.
    empty->set_empty_date(QDate(2008, 1, 1));
    auto* typed = new DateField(&window, /*allow_empty=*/true);
    // Placed below the first field, so that a click meant for one does not land on the other.
    typed->setGeometry(0, 40, 200, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();

    QTest::mouseClick(empty, Qt::LeftButton, {}, QPoint(190, 15));  // the pop-up arrow
    ASSERT_TRUE(empty->calendarWidget()->isVisible());
    EXPECT_EQ(empty->calendarWidget()->yearShown(), 2008);
    EXPECT_TRUE(empty->is_empty());
    empty->calendarWidget()->hide();

    typed->setFocus();
    QTest::keyClicks(typed, "2004-5-9");  // not a whole date until the typing ends
    // Clicking the arrow ends the typing, so "2004-5-9" becomes a date before the calendar picks
    // its selected day.
    QTest::mouseClick(typed, Qt::LeftButton, {}, QPoint(190, 15));
    ASSERT_TRUE(typed->calendarWidget()->isVisible());
    EXPECT_EQ(typed->calendarWidget()->selectedDate(), QDate(2004, 5, 9));
    EXPECT_EQ(typed->text(), "2004-05-09");
}

}  // namespace
