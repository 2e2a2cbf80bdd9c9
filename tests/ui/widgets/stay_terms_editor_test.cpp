/*
 * Checks how rent type, stay days, start, check-out and rent move one another in the stay terms
 * editor, and how its totals follow from a quote. Edits to the fields set off recalculation, while
 * terms loaded through the setters leave one another alone. The clock is fixed at 10 March 2026
 * before an editor is built, so the expected dates hold on any day. Prices come from a callback
 * that the tests set to 500 a day.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <string>

#include "support/ui_actions.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/stay_terms_editor.h"
#include "util/clock.h"

namespace {

using namespace bunkhold;
using ui::StayTermsEditor;

struct Form {
    const char* name;
    StayTermsEditor::Options options;
};

// The editor as each kind of form sets it up: one rule of which field moves which holds for all of them.
std::vector<Form> forms() {
    // The order matters: the test of loaded terms takes index 2 for its editable advance.
    std::vector<Form> out;
    StayTermsEditor::Options titles;
    // Gives bare digits that are easy to compare, with any fraction dropped, and the word error
    // for an empty quote.
    titles.totals_text = [](const auto& q) {
        return q ? std::to_string(long(q->total)) : std::string("error");
    };
    out.push_back({"titles", titles});
    StayTermsEditor::Options fixed = titles;
    fixed.fixed_start = "2026-03-10";
    fixed.advance = StayTermsEditor::Advance::Locked;
    fixed.cycle_change.on_daily = StayTermsEditor::CycleChange::OnDaily::DaysFromDates;
    out.push_back({"fixed start", fixed});
    StayTermsEditor::Options boxes = titles;
    boxes.frame = StayTermsEditor::Frame::Boxes;
    boxes.advance = StayTermsEditor::Advance::Editable;
    boxes.cycle_change.monthly_checkout_days = 1;
    out.push_back({"boxes", boxes});
    StayTermsEditor::Options plain;
    plain.frame = StayTermsEditor::Frame::Plain;
    plain.rent_name = "rentEntry";
    plain.cycle_change.on_daily = StayTermsEditor::CycleChange::OnDaily::KeepDays;
    plain.cycle_change.monthly_checkout_days = 365;
    out.push_back({"plain", plain});
    return out;
}

TEST(StayTermsEditorTest, OnTheDailyCycleDaysAndDatesMoveEachOtherAndTheRentFollows) {
    util::ScopedFixedClock clock("2026-03-10 09:00:00");
    for (const Form& form : forms()) {
        SCOPED_TRACE(form.name);
        StayTermsEditor editor(nullptr, form.options);
        editor.prices = [] { return std::optional(allocation::RoomPrices{500, 12000}); };
        // The form can name the rent field itself, as the plain one does with rentEntry, so the
        // lookup follows the options.
        const QString rent_name = form.options.rent_name;
        auto* checkout = editor.findChild<ui::DateField*>("expectedCheckout");
        auto rent = [&] { return editor.findChild<QLineEdit*>(rent_name)->text(); };
        auto days = [&] { return editor.findChild<QLineEdit*>("stayDays")->text(); };

        // On Monthly a new check-out moves nothing.
        checkout->setDate(QDate(2026, 3, 20));
        EXPECT_EQ(days(), "1");

        // The switch to Daily leaves days and dates in step, whichever of them it keeps, and the rent
        // follows the days.
        test::choose(&editor, "rentType", "Daily");
        // Forms differ in what the switch keeps, so the expected count comes from the editor's own
        // dates. From 10 to 20 March it is 10 days and 5000.0; where the single day is kept it is
        // 1 and 500.0.
        const auto between = allocation::stay_days_between(editor.start(), editor.checkout());
        ASSERT_TRUE(between);
        EXPECT_EQ(days(), QString::number(*between));
        EXPECT_EQ(rent(), QString::number(500 * *between) + ".0");

        // Four days from 10 March end on the 14th, at 4 x 500.
        test::type_into(&editor, "stayDays", "4");
        EXPECT_EQ(checkout->text(), "2026-03-14");
        EXPECT_EQ(rent(), "2000.0");

        checkout->setDate(QDate(2026, 3, 16));
        EXPECT_EQ(days(), "6");
        EXPECT_EQ(rent(), "3000.0");
        // A form with a fixed start may have no such field. From 13 to 16 March is 3 days, so
        // 1500.0.
        if (auto* start = editor.findChild<ui::DateField*>("allocationDate")) {
            start->setDate(QDate(2026, 3, 13));
            EXPECT_EQ(days(), "3");
            EXPECT_EQ(rent(), "1500.0");
            EXPECT_EQ(checkout->text(), "2026-03-16");  // a new start leaves the check-out where it is
        }

        // Days that do not read, and a check-out before the start, change nothing.
        const QString shown_days = days(), shown_rent = rent();
        test::type_into(&editor, "stayDays", "x");
        EXPECT_EQ(checkout->text(), "2026-03-16");
        EXPECT_EQ(rent(), shown_rent);
        // Puts readable days back, so that the next check starts from days and dates in step.
        test::type_into(&editor, "stayDays", shown_days);
        // Before the start, whether that is still the 10th or was moved to the 13th.
        checkout->setDate(QDate(2026, 3, 1));
        EXPECT_EQ(days(), shown_days);
        EXPECT_EQ(rent(), shown_rent);
    }
}

TEST(StayTermsEditorTest, StayDaysBelowOneCountAsOneDayOnlyWhereTheFormSaysSo) {
    util::ScopedFixedClock clock("2026-03-10 09:00:00");
    for (const bool count_as_one : {false, true}) {
        SCOPED_TRACE(count_as_one ? "count as one" : "change nothing");
        StayTermsEditor::Options options;
        options.days_below_one_count_as_one = count_as_one;
        StayTermsEditor editor(nullptr, options);
        editor.prices = [] { return std::optional(allocation::RoomPrices{500, 12000}); };
        auto* checkout = editor.findChild<ui::DateField*>("expectedCheckout");
        auto rent = [&] { return editor.findChild<QLineEdit*>("rentAmount")->text(); };
        test::choose(&editor, "rentType", "Daily");
        test::type_into(&editor, "stayDays", "4");
        ASSERT_EQ(checkout->text(), "2026-03-14");

        // Counted as one, 0 gives the 11th and 500.0; otherwise the result of the 4 typed before
        // stays, the 14th and 2000.0.
        test::type_into(&editor, "stayDays", "0");
        EXPECT_EQ(checkout->text(), count_as_one ? "2026-03-11" : "2026-03-14");
        EXPECT_EQ(rent(), count_as_one ? "500.0" : "2000.0");
    }
}

TEST(StayTermsEditorTest, LoadedTermsMoveNothingAndTheTotalsComeFromTheQuote) {
    util::ScopedFixedClock clock("2026-03-10 09:00:00");
    StayTermsEditor::Options o = forms()[2].options;  // with a typed advance
    StayTermsEditor editor(nullptr, o);
    editor.prices = [] { return std::optional(allocation::RoomPrices{500, 12000}); };
    editor.set_meals({{1, "Lunch", 25.0}});
    editor.set_cycle(util::Cycle::Daily);
    editor.set_stay_days(5);
    editor.set_dates("2026-03-12", "2026-04-01");  // stored apart from the days: loading keeps both
    // Differs from the 5 x 500 = 2500 that the prices would give, so it shows that loading does
    // not reprice.
    editor.set_rent(250);
    editor.set_deposit(100);
    editor.set_advance(50);
    EXPECT_EQ(editor.findChild<QLineEdit*>("stayDays")->text(), "5");
    EXPECT_EQ(editor.checkout(), "2026-04-01");
    EXPECT_EQ(editor.rent_text(), "250.0");
    auto* totals = editor.findChild<QLabel*>("totalDue");
    EXPECT_EQ(totals->text(), "475");  // 250 + 100 + 25 x 5
    // The advance is taken off here but not in the label: 475 - 50 = 425.
    EXPECT_EQ(editor.last_total_due(), 425);
    // An advance that does not read leaves the quote empty, while the last good amount stays.
    test::type_into(&editor, "advancePaid", "abc");
    EXPECT_EQ(totals->text(), "error");
    EXPECT_EQ(editor.last_total_due(), 425);
}

}  // namespace
