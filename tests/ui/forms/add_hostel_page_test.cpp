/*
 * Fills in and submits the add-hostel form with key and mouse events while it sits in a host
 * screen. A successful save is judged by the hostel and user rows, the session currency, the log
 * and a callback that counts successes; a refusal by its message box, the focus and an unchanged
 * row count. The remaining tests cover moving through the form by keyboard and the names given to
 * screen readers.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "session/currency.h"
#include "session/state.h"
#include "support/db_check.h"
#include "support/seed_accounts.h"
#include "support/temp_home.h"
#include "support/ui_helpers.h"
#include "ui/forms/add_hostel_page.h"

using namespace bunkhold;
using test::BoxKind;

namespace {

class HostelScreen : public test::AppTest {
protected:
    // The user is seeded and made current before the form exists, because saving also writes the
    // hostel's name and city to the user row. The callback captures the fixture, so the form must
    // not outlive it.
    void SetUp() override {
        AppTest::SetUp();
        test::seed_user("admin", "pw");
        session::login_state().current_user = "admin";
        host = std::make_unique<test::ScreenHost>();
        form = new ui::AddHostelPage(host.get(), [this] { ++successes; });
        host->put(form);
    }
    // The screen goes first, so no widget is left when the base class cleans up. form must not be
    // used after this.
    void TearDown() override {
        host.reset();
        AppTest::TearDown();
    }
    // Gives nullptr if the name is unknown or the widget is of another type, so anything but a
    // line edit needs its type spelled out.
    template <class T = QLineEdit>
    T* input(const char* name) {
        return form->findChild<T*>(name);
    }
    // Keys are added to what a field already holds, so call this once per form. The year is left
    // out because a save gets past the required check without it.
    void fill_required() {
        QTest::keyClicks(input("hostelName"), "Maple House");
        QTest::keyClicks(input("ownerName"), "Sara");
        QTest::keyClicks(input("phoneNumber"), "0300");
        QTest::keyClicks(input("hostelEmail"), "m@example.org");
        QTest::keyClicks(input<QPlainTextEdit>("address"), "Street 1");
        QTest::keyClicks(input("city"), "Lahore");
    }
    void click_add() { QTest::mouseClick(input<QPushButton>("addHostelButton"), Qt::LeftButton); }
    long long hostels() {
        auto db = test::open_main_db();
        return test::scalar_int(db, "SELECT COUNT(*) FROM hostel");
    }

    std::unique_ptr<test::ScreenHost> host;
    ui::AddHostelPage* form = nullptr;
    int successes = 0;
};

TEST_F(HostelScreen, SavesTheHostelWithTheChosenCountrysCurrency) {
    auto* country = input<QComboBox>("country");
    auto* currency = input<QLabel>("currencyLine");
    EXPECT_EQ(country->currentText(), "Afghanistan");
    EXPECT_EQ(currency->text(), "Currency: AFN (؋)");
    // The currency line follows the selection at once, before anything is saved.
    country->setCurrentText("Pakistan");
    EXPECT_EQ(currency->text(), "Currency: PKR (₨)");

    fill_required();
    input<QComboBox>("hostelType")->setCurrentText("Girls");
    QTest::keyClicks(input("establishedYear"), "2015");
    click_add();

    // Success shows no box; the callback is the only signal.
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(successes, 1);
    auto db = test::open_main_db();
    EXPECT_EQ(test::rows(db, "SELECT hostel_name, hostel_type, established_year, city FROM hostel"),
              (std::vector<std::vector<std::string>>{{"Maple House", "Girls", "2015", "Lahore"}}));
    // Joining with || gives NULL if either part is NULL, so this one value proves both columns
    // were filled. Only one user exists, hence no WHERE.
    EXPECT_EQ(test::scalar(db, "SELECT hostel_name || '/' || city FROM user"), "Maple House/Lahore");
    // The session keeps the symbol, while the log entry names the code, PKR.
    EXPECT_EQ(session::get_currency(), "₨");
    EXPECT_TRUE(test::has_log("Hostel Added", "Country: 'Pakistan', Currency: 'PKR'"));
}

TEST_F(HostelScreen, RefusalsKeepTheFormAndStoreNothing) {
    fill_required();
    // Every required field is filled, so the year alone causes this refusal, and the focus moves
    // to it.
    QTest::keyClicks(input("establishedYear"), "around 1990");
    click_add();
    EXPECT_EQ(dialogs.last().kind, BoxKind::Warning);
    EXPECT_EQ(QApplication::focusWidget(), input("establishedYear"));

    input("establishedYear")->clear();
    // Spaces count as missing. With the year cleared, the city is the only thing left to refuse.
    input("city")->setText("   ");
    click_add();
    EXPECT_EQ(dialogs.last().kind, BoxKind::Error);
    EXPECT_EQ(dialogs.last().title, "Error");
    EXPECT_EQ(dialogs.last().text, "Required fields missing");

    EXPECT_EQ(hostels(), 0);
    EXPECT_EQ(successes, 0);

    // Only the city is set again; the other fields still hold their text from the start. The form
    // is now valid and is refused because a hostel is already stored, so the count stays at the
    // seeded 1.
    test::seed_hostel();
    input("city")->setText("Lahore");
    click_add();
    EXPECT_EQ(dialogs.last().kind, BoxKind::Warning);
    EXPECT_EQ(dialogs.last().title, "Exists");
    EXPECT_EQ(dialogs.last().text, "Hostel already exists.");
    EXPECT_EQ(hostels(), 1);
    EXPECT_EQ(successes, 0);
}

TEST_F(HostelScreen, ReturnWalksTheInputsInOrderAndSavesOnTheButton) {
    const char* order[] = {
        "hostelName",  "hostelType", "ownerName", "phoneNumber", "hostelEmail", "establishedYear", "country",
        "description", "address",    "city",      "area",        "postalCode",  "addHostelButton"};
    // The first field has the focus without a click, as soon as the form is on the screen.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), order[0]);
    for (std::size_t i = 1; i < std::size(order); ++i) {
        // Return goes to whichever widget has the focus, so one wrong step shifts all later ones.
        // In the multi-line address it must move on, not start a new line.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), order[i]);
    }
    // Up steps back from the button and Down returns to it. The form is still empty, so the
    // required-fields message proves that Return started a save.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "postalCode");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialogs.last().text, "Required fields missing");  // Return on the button saved
}

TEST_F(HostelScreen, ScreenReadersNameEachFieldByItsLabel) {
    const std::pair<const char*, const char*> fields[] = {
        {"hostelName", "Hostel Name"}, {"hostelType", "Hostel Type"},
        {"ownerName", "Owner Name"},   {"phoneNumber", "Phone Number"},
        {"hostelEmail", "E-mail"},     {"establishedYear", "Established Year"},
        {"country", "Country"},        {"description", "Description"},
        {"address", "Address"},        {"city", "City"},
        {"area", "Area / Sector"},     {"postalCode", "Postal Code"}};
    for (const auto& [name, label] : fields)
        EXPECT_EQ(test::accessible_name(input<QWidget>(name)), label) << name;
}

}  // namespace
