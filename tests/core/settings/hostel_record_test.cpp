/*
 * Checks how the hostel settings are saved: validation first, then the single hostel row, then the
 * currency of the chosen country. The tests change one valid record to break a rule at a time,
 * save twice to see the row reused, and make the currency step fail. The last case fixes the order
 * of the two writes, because the hostel stays stored even though the call throws.
 */
#include <gtest/gtest.h>

#include "session/currency.h"
#include "settings/hostel_record.h"
#include "settings/validation.h"
#include "support/db_check.h"
#include "support/temp_home.h"

using namespace bunkhold;

namespace {

class HostelRecordTest : public test::AppTest {
protected:
    // A record that passes validation. The blanks around Maple and the line break after the street
    // are there to show that saving trims them.
    settings::HostelRecord filled() {
        settings::HostelRecord r;
        r.hostel_name = " Maple ";
        r.hostel_type = "Girls";
        r.owner_name = "Sara";
        r.phone_number = "0300";
        r.email = "m@x.y";
        r.address = "Street 1\n";
        r.city = "Lahore";
        return r;
    }
};

TEST_F(HostelRecordTest, ValidationRefusesMissingFieldsAndNonNumericYears) {
    struct Case {
        // A pointer to a member lets the table name the field to spoil, so one loop serves the
        // different fields.
        std::string settings::HostelRecord::*field;
        const char* value;
        const char* message;
    } cases[] = {
        {&settings::HostelRecord::phone_number, "  ", "Please fill all required fields (*)"},
        {&settings::HostelRecord::email, "", "Please fill all required fields (*)"},
        {&settings::HostelRecord::address, " \n", "Please fill all required fields (*)"},
        {&settings::HostelRecord::established_year, "19a5", "Established year must be numeric"},
        {&settings::HostelRecord::established_year, "-1990", "Established year must be numeric"},
    };
    for (const auto& c : cases) {
        // Starts from a fresh valid record each time, so only the field under test can cause the
        // refusal.
        auto r = filled();
        r.*c.field = c.value;
        try {
            settings::save_hostel_settings(r, "India");
            ADD_FAILURE() << "accepted " << c.value;
        } catch (const settings::ValidationError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM hostel"), 0);
}

TEST_F(HostelRecordTest, InsertsOnceThenUpdatesTheSameRowAndSavesTheCurrency) {
    auto r = filled();
    EXPECT_EQ(settings::save_hostel_settings(r, "Pakistan"), "PKR");
    auto db = test::open_main_db();
    // An empty year is stored as NULL, while an empty area is stored as an empty text.
    EXPECT_EQ(test::rows(db, "SELECT hostel_name, address, established_year, area FROM hostel")[0],
              (std::vector<std::string>{"Maple", "Street 1", "<null>", ""}));
    EXPECT_EQ(session::get_currency(), "₨");  // the table's symbol, not the built-in "Rs"

    r.established_year = "1999";
    r.hostel_name = "Oak";
    EXPECT_EQ(settings::save_hostel_settings(r, "India"), "INR");
    // The whole result is compared, so a second row would fail the test as surely as a wrong name.
    EXPECT_EQ(test::rows(db, "SELECT hostel_name, established_year FROM hostel"),
              (std::vector<std::vector<std::string>>{{"Oak", "1999"}}));
    EXPECT_EQ(settings::read_hostel_record().hostel_name, "Oak");
    EXPECT_EQ(
        test::scalar(db, "SELECT setting_value FROM app_settings WHERE setting_key = 'currency_symbol'"),
        "₹");
}

TEST_F(HostelRecordTest, AFailedCurrencySaveIsThrownAndTheHostelStaysSaved) {
    test::exec_main(
        "CREATE TABLE IF NOT EXISTS app_settings (setting_key TEXT PRIMARY KEY, setting_value TEXT NOT "
        "NULL)");
    // Makes the currency step fail after the hostel row has been written.
    test::exec_main(
        "CREATE TRIGGER no_settings BEFORE INSERT ON app_settings BEGIN SELECT RAISE(ABORT, 'locked'); END");
    EXPECT_THROW(settings::save_hostel_settings(filled(), "India"), std::exception);
    // PKR is the built-in default, so the failed save of INR has not reached the state in memory.
    EXPECT_EQ(session::currency_state().currency_code, "PKR");
    auto db = test::open_main_db();
    // The two writes do not share a transaction. A caller that catches the exception must expect
    // the hostel data to be stored already.
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM hostel"), 1);
}

}  // namespace
