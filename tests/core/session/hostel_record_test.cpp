/*
 * Checks how save_hostel turns a filled form into the single hostel record. The form is refused
 * with nothing stored when a required field is blank, the year is unusable or a hostel already
 * exists. Otherwise the row is committed first, and follow-up steps then derive the currency from
 * the country and copy the name and city to the users. A failed follow-up is reported in the
 * result but does not undo the hostel.
 */
#include <gtest/gtest.h>

#include "session/currency.h"
#include "session/hostel_record.h"
#include "session/state.h"
#include "store/settings.h"
#include "support/db_check.h"
#include "support/seed_accounts.h"
#include "support/temp_home.h"

using namespace bunkhold;
using session::HostelStatus;

namespace {

class HostelRecord : public test::AppTest {
protected:
    // Only the eight required inputs, with blanks around them.
    static session::HostelForm required_only() {
        session::HostelForm f;
        f.hostel_name = " Maple House ";
        f.hostel_type = "Boys";
        f.owner_name = " Sara ";
        f.phone_number = " 0300 ";
        f.email = " m@example.org ";
        f.country = "Afghanistan";
        f.address = "\n Street 1 \n";
        f.city = " Kabul ";
        return f;
    }
};

TEST_F(HostelRecord, RequiredFieldsAloneStoreTheHostelCurrencyAndUserCopies) {
    test::seed_user("alice", "pw");
    test::seed_user("bob", "pw", "Staff");
    // The log entry takes its user from the session, so the name is set here without a login.
    session::login_state().current_user = "alice";

    auto r = session::save_hostel(required_only());
    EXPECT_EQ(r.status, HostelStatus::Added);
    EXPECT_TRUE(r.follow_up_errors.empty());

    auto db = test::open_main_db();
    auto row = test::rows(db,
                          "SELECT hostel_name, owner_name, phone_number, email, address, city, description, "
                          "established_year, area, postal_code FROM hostel");
    ASSERT_EQ(row.size(), 1u);
    // Optional texts left out are stored as empty strings, but a year left out is NULL.
    EXPECT_EQ(row[0], (std::vector<std::string>{"Maple House", "Sara", "0300", "m@example.org", "Street 1",
                                                "Kabul", "", "<null>", "", ""}));
    // Two users were seeded; DISTINCT gives one row only if both hold the same name and city.
    EXPECT_EQ(test::rows(db, "SELECT DISTINCT hostel_name, city FROM user"),
              (std::vector<std::vector<std::string>>{{"Maple House", "Kabul"}}));
    EXPECT_EQ(store::load_setting("currency_code"), "AFN");
    EXPECT_EQ(store::load_setting("currency_symbol"), "؋");
    EXPECT_EQ(session::get_currency(), "؋");

    auto last = test::log_entries().back();
    EXPECT_EQ(last[0], "alice");
    EXPECT_EQ(last[1], "Hostel Added");
    EXPECT_EQ(last[2],
              "New hostel added | Name: 'Maple House', Type: 'Boys', Owner: 'Sara', Phone: '0300', "
              "Email: 'm@example.org', City: 'Kabul', Country: 'Afghanistan', Currency: 'AFN', "
              "Address: 'Street 1'");
}

TEST_F(HostelRecord, EstablishedYearIsAWholeNumberOrEmpty) {
    struct Case {
        const char* typed;
        HostelStatus status;
        const char* stored;
    };
    // The fourth text has a letter O in place of a zero. The last one has twenty digits, more than
    // a 64-bit integer can hold, so it must be refused and not wrapped or clamped. A null stored
    // means that no row is expected.
    const Case cases[] = {
        {"2001", HostelStatus::Added, "2001"},
        {" 1999 ", HostelStatus::Added, "1999"},
        {"   ", HostelStatus::Added, "<null>"},
        {"20O1", HostelStatus::InvalidYear, nullptr},
        {"-5", HostelStatus::InvalidYear, nullptr},
        {"12.5", HostelStatus::InvalidYear, nullptr},
        {"99999999999999999999", HostelStatus::InvalidYear, nullptr},
    };
    for (const Case& c : cases) {
        // Only one hostel may exist, so without this the case after a successful one would be
        // answered with AlreadyExists.
        test::exec_main("DELETE FROM hostel");
        auto f = required_only();
        f.established_year = c.typed;
        EXPECT_EQ(session::save_hostel(f).status, c.status) << c.typed;
        auto db = test::open_main_db();
        if (c.stored) {
            // The year reads back as the same text whether it was stored as a number or a string;
            // typeof tells the two apart.
            auto row = test::rows(db, "SELECT established_year, typeof(established_year) FROM hostel");
            ASSERT_EQ(row.size(), 1u);
            EXPECT_EQ(row[0][0], c.stored);
            EXPECT_EQ(row[0][1], std::string(c.stored) == "<null>" ? "null" : "integer");
        } else {
            EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM hostel"), 0) << c.typed;
        }
    }
}

TEST_F(HostelRecord, RefusalsStoreNothing) {
    // Pointers to members let one loop blank each of the eight required fields in turn, on a fresh
    // form every time.
    for (std::string session::HostelForm::*field :
         {&session::HostelForm::hostel_name, &session::HostelForm::hostel_type,
          &session::HostelForm::owner_name, &session::HostelForm::phone_number, &session::HostelForm::email,
          &session::HostelForm::country, &session::HostelForm::address, &session::HostelForm::city}) {
        auto f = required_only();
        f.*field = "  ";
        EXPECT_EQ(session::save_hostel(f).status, HostelStatus::MissingFields);
    }
    EXPECT_TRUE(test::has_log("Add Hostel Failed", "Required fields missing in Add Hostel form"));

    ASSERT_EQ(session::save_hostel(required_only()).status, HostelStatus::Added);
    // The same valid form is sent twice, so the existing hostel is the only reason for the
    // refusal.
    EXPECT_EQ(session::save_hostel(required_only()).status, HostelStatus::AlreadyExists);
    EXPECT_TRUE(test::has_log("Add Hostel Failed", "Attempted to add hostel when one already exists"));
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM hostel"), 1);
}

TEST_F(HostelRecord, AFailedFollowUpStepKeepsTheHostelAndRunsTheRest) {
    test::seed_user("alice", "pw");
    auto f = required_only();
    f.country = "Atlantis";  // no currency row: the currency step fails after the commit
    auto r = session::save_hostel(f);
    EXPECT_EQ(r.status, HostelStatus::Added);
    // Exactly one error, the currency step's: the copy to the user below must have run all the
    // same.
    ASSERT_EQ(r.follow_up_errors.size(), 1u);

    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM hostel"), 1);
    EXPECT_EQ(test::scalar(db, "SELECT hostel_name FROM user"), "Maple House");
    EXPECT_EQ(session::get_currency(), "Rs");
    // With no currency found for the country, the entry names PKR, in line with the "Rs" read
    // above.
    EXPECT_TRUE(test::has_log("Hostel Added", "Currency: 'PKR'"));
}

}  // namespace
