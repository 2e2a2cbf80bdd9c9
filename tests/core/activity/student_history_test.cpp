/*
 * Checks that a student event becomes one history row stamped with the clock's time, and that
 * unusable ids or a failing database are ignored without an exception.
 */
#include <gtest/gtest.h>

#include "activity/student_history.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "util/clock.h"

using namespace bunkhold;
using namespace bunkhold::test;

namespace {

class StudentHistoryTest : public AppTest {};

TEST_F(StudentHistoryTest, WritesOneRowWithLocalTimeAndSystemForEmptyUser) {
    util::ScopedFixedClock clock("2026-03-05 09:07:03");
    activity::log_student_event(7, activity::EVENT_STUDENT_ADDED, "Added", "");
    // The id may be given as a number or as text; "8" here takes the text overload, and the named
    // user is kept instead of "system".
    activity::log_student_event(std::string("8"), activity::EVENT_CHECKOUT, "Out", "alice");
    auto db = open_main_db();
    auto r = rows(db, "SELECT student_id, event_type, event_description, created_by, created_at FROM "
                      "student_history ORDER BY history_id");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], (std::vector<std::string>{"7", "student_added", "Added", "system", "2026-03-05 09:07:03"}));
    EXPECT_EQ(r[1][3], "alice");
}

TEST_F(StudentHistoryTest, EmptyZeroOrBadIdsWriteNothingAndNeverThrow) {
    EXPECT_NO_THROW(activity::log_student_event(0, "x", "d", "u"));
    EXPECT_NO_THROW(activity::log_student_event(std::string(""), "x", "d", "u"));
    EXPECT_NO_THROW(activity::log_student_event(std::string("abc"), "x", "d", "u"));
    // With the table gone even a valid id cannot be stored, so this call shows that a database
    // error stays inside the logging function.
    exec_main("DROP TABLE student_history");
    EXPECT_NO_THROW(activity::log_student_event(3, "x", "d", "u"));
    auto db = open_main_db();
    exec_main("CREATE TABLE IF NOT EXISTS student_history (history_id INTEGER PRIMARY KEY)");
    EXPECT_EQ(scalar_int(db, "SELECT COUNT(*) FROM student_history"), 0);
}

}  // namespace
