/*
 * Covers three things a session relies on: the currency setting, password hashing and the copy of
 * the hostel's details in the user rows. The currency is held in memory as well as in the settings
 * table, so the tests load, save and reset that state to see which of the two a value came from.
 * The hostel test writes rows directly and then runs the sync, first without a hostel and then
 * with two.
 */
#include <gtest/gtest.h>

#include <set>

#include "session/currency.h"
#include "session/hostel_sync.h"
#include "session/passwords.h"
#include "store/settings.h"
#include "support/db_check.h"
#include "support/temp_home.h"

using namespace bunkhold;
using namespace bunkhold::test;

namespace {

class SessionTest : public AppTest {};

TEST_F(SessionTest, CurrencyDefaultsAndPartialKeys) {
    session::load_currency_from_db();
    EXPECT_EQ(session::get_currency(), "Rs");
    EXPECT_EQ(session::currency_state().currency_code, "PKR");
    EXPECT_EQ(session::currency_state().country, "Pakistan");

    // Only one key is stored. Each missing key falls back to its own default, so the code becomes
    // USD while the symbol stays Rs.
    store::save_setting("currency_code", "USD");
    session::load_currency_from_db();
    EXPECT_EQ(session::get_currency(), "Rs");
    EXPECT_EQ(session::currency_state().currency_code, "USD");
}

TEST_F(SessionTest, SavingPakistanStoresItsOwnSymbol) {
    const auto* pk = session::find_currency_option("Pakistan");
    ASSERT_NE(pk, nullptr);
    session::save_currency_to_db(pk->country, pk->code, pk->symbol);
    EXPECT_EQ(session::get_currency(), "₨");
    // Clears the copy in memory, so the symbol checked below can only have come from the database.
    session::currency_state() = {};
    session::load_currency_from_db();
    EXPECT_EQ(session::get_currency(), "₨");
}

TEST_F(SessionTest, FailedCurrencySaveIsReportedAndChangesNothing) {
    exec_main("CREATE TABLE app_settings (setting_key TEXT PRIMARY KEY, setting_value TEXT NOT NULL)");
    // The table is made by hand because a trigger needs one to hang on; the trigger then makes
    // each insert of a setting fail.
    exec_main("CREATE TRIGGER no_writes BEFORE INSERT ON app_settings BEGIN SELECT RAISE(ABORT, 'read only'); END");
    EXPECT_THROW(session::save_currency_to_db("India", "INR", "₹"), std::exception);
    // The state in memory must not run ahead of the database: a save that failed leaves the old
    // symbol in use.
    EXPECT_EQ(session::get_currency(), "Rs");
}

TEST_F(SessionTest, CurrencyTableIsSortedUniqueAndHoldsTheKnownRows) {
    std::set<std::string> countries, codes;
    std::string previous;
    for (const auto& o : session::CURRENCY_OPTIONS) {
        // A strict comparison proves order and uniqueness together, since a repeated country would
        // be equal and not less. The empty starting value sorts before any name.
        EXPECT_LT(previous, std::string(o.country));
        previous = o.country;
        countries.insert(o.country);
        codes.insert(o.code);
    }
    EXPECT_EQ(countries.size(), 193u);
    // Fewer codes than countries, because some countries share a currency.
    EXPECT_EQ(codes.size(), 143u);
    struct Row {
        const char *country, *code, *symbol;
    };
    for (Row r : {Row{"Afghanistan", "AFN", "؋"}, Row{"India", "INR", "₹"}, Row{"Germany", "EUR", "€"},
                  Row{"Senegal", "XOF", "CFA"}, Row{"Chad", "XAF", "CFA"}, Row{"Grenada", "XCD", "EC$"},
                  Row{"Nauru", "AUD", "A$"}, Row{"Uzbekistan", "UZS", "so'm"}, Row{"Nicaragua", "NIO", "C$"},
                  Row{"Sweden", "SEK", "kr"}, Row{"Yemen", "YER", "﷼"}, Row{"Syria", "SYP", "£"}}) {
        const auto* o = session::find_currency_option(r.country);
        // Stops the test here, as the next lines would read through a null pointer.
        ASSERT_NE(o, nullptr) << r.country;
        EXPECT_STREQ(o->code, r.code) << r.country;
        EXPECT_STREQ(o->symbol, r.symbol) << r.country;
    }
}

TEST(Passwords, SaltedHashesVerifyAndGarbageIsRejectedWithoutThrowing) {
    std::string a = session::hash_password("s3cret pass");
    std::string b = session::hash_password("s3cret pass");
    // Each call draws a new salt, so equal passwords give different hashes. They must be compared
    // through verify_password, never as text.
    EXPECT_NE(a, b);
    // The prefix checked next takes 7 characters, the salt 22 and the digest 31, which makes 60.
    EXPECT_EQ(a.size(), 60u);
    EXPECT_EQ(a.substr(0, 7), "$2b$12$");
    EXPECT_TRUE(session::verify_password("s3cret pass", a));
    EXPECT_TRUE(session::verify_password("s3cret pass", b));
    EXPECT_FALSE(session::verify_password("s3cret pas", a));
    // Stored text that is no bcrypt hash must give false and not an exception, even when it equals
    // the password, as plain-text does here.
    for (const char* stored : {"", "plain-text", "$2b$12$short", "$1$abc$defghijklmnopqrstuvwxy"})
        EXPECT_FALSE(session::verify_password("plain-text", stored)) << stored;
}

TEST_F(SessionTest, HostelSyncCopiesTheFirstHostelIntoEveryUser) {
    exec_main("INSERT INTO user (username, password, email, recovery_word, created_date) VALUES "
              "('a', 'x', 'e', 'r', 'd'), ('b', 'x', 'e', 'r', 'd')");
    session::sync_user_hostel_info();  // no hostel: nothing changes
    exec_main("INSERT INTO hostel (hostel_name, hostel_type, owner_name, phone_number, email, address, city) VALUES "
              "('First', 'Boys', 'o', 'p', 'e', 'a', 'Lahore'), ('Second', 'Girls', 'o', 'p', 'e', 'a', 'Karachi')");
    session::sync_user_hostel_info();
    auto db = open_main_db();
    // Both users get Lahore from the hostel inserted first; the second hostel is ignored.
    EXPECT_EQ(rows(db, "SELECT hostel_name, city FROM user"),
              (std::vector<std::vector<std::string>>{{"First", "Lahore"}, {"First", "Lahore"}}));
}

}  // namespace
