/*
 * Drives the window that turns an active booking token into stays, checking both its widgets and
 * the database rows it leaves behind. A fixture seeds a Twin room with three booked beds under
 * token 482913, plus a Suite room to move to, and the tests load that token, edit the cards and
 * press the buttons. Questions the window raises are answered from a queue, so answers must be
 * queued before the click that asks, in the order asked. A derived fixture repeats the flow with
 * the first bed occupied before loading. Results are read back through SQL, the activity log and a
 * counter of close callbacks.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "session/currency.h"
#include "session/state.h"
#include "store/db.h"
#include "support/db_check.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "support/ui_helpers.h"
#include "ui/bookings/change_bed_dialog.h"
#include "ui/bookings/fulfill_booking_window.h"
#include "ui/widgets/date_field.h"
#include "util/clock.h"

using namespace bunkhold;
using namespace bunkhold::test;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Google Test builds a new fixture object for each test, so the counter and seeded ids start
// afresh there; tests that loop over cases share one fixture and must restore the rows themselves.
class FulfillBookingWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The date expectations rest on this fixed time: a daily stay of 3 days ends 2026-03-13, a
        // monthly one defaults to 2027-03-10, and fees fall in March.
        clock = std::make_unique<util::ScopedFixedClock>("2026-03-10 10:00:00");
        session::set_logged_in("sam", "Admin", 1);
        auto db = store::connect_db();
        // Twin costs 500 a day or 600 a month and lunch 150, so a monthly stay is stored with rent
        // 600 + 150 = 750 although the card's rent entry shows 600.0. The fourth bed is the spare
        // one.
        g = insert_ground(db, {.name = "Twin", .daily_price = 500, .monthly_price = 600},
                          {.meal_type = "Lunch", .price = 150}, 4);
        // The Suite prices differ from the Twin ones, so a card that moves here shows it in its
        // rent: 600.0 becomes 2000.0.
        other_type = insert_room_type(db, {.name = "Suite", .daily_price = 900, .monthly_price = 2000});
        Id room = insert_room(db, {.room_type_id = other_type, .room_number = "301"});
        suite_bed = insert_bed(db, {.room_id = room});
        // Bed 4 stays free, which lets a test use it as a move target or hand it to a second
        // token.
        db.exec("UPDATE bed SET status = 'Booked' WHERE bed_number <= 3 AND room_id = " +
                std::to_string(g.room_id));
        // The advance of 300 over three beds gives a share of 100 each; the expected advances,
        // refunds and dues in the tests follow from it.
        db.exec(
            "INSERT INTO quick_booking (token_number, guest_name, guest_cnic, guest_phone, bed_ids, "
            "bed_count, "
            "advance_amount, status, created_date, booked_date) VALUES ('482913', 'Guest One', '35202-1', "
            "'0300-1', '" +
            beds({1, 2, 3}) + "', 3, 300, 'Active', '2026-03-01', '2026-03-01')");
    }
    // Turns 1-based bed numbers into comma-separated bed ids, relying on the seeded ids being
    // consecutive: with a first id of 7, beds({1, 3}) gives "7,9". The same text serves as the
    // stored bed_ids value, inside an SQL IN list and, for one bed, as a plain id.
    std::string beds(std::initializer_list<int> numbers) {
        std::string out;
        for (int n : numbers) out += (out.empty() ? "" : ",") + std::to_string(g.first_bed_id + n - 1);
        return out;
    }
    // Another active token, holding bed 4 alone.
    void add_token_on_bed_4(const std::string& token, const std::string& guest) {
        const std::string bed = std::to_string(g.first_bed_id + 3);
        exec_main(
            "INSERT INTO quick_booking (token_number, guest_name, bed_ids, bed_count, status, created_date) "
            "VALUES ('" +
            token + "', NULLIF('" + guest + "', ''), '" + bed + "', 1, 'Active', '2026-03-01')");
        exec_main("UPDATE bed SET status = 'Booked' WHERE bed_id = " + bed);
    }
    // Returns once the load click has been handled. If the load raises a question, its answer has
    // to be queued before this call.
    ui::FulfillBookingWindow* open() {
        auto* w = new ui::FulfillBookingWindow(nullptr, "sam", [this] { ++closed; });
        type_into(w, "tokenEntry", "482913");
        click(w, "loadButton");
        return w;
    }
    // Cards are found by name with 1-based numbers. A load replaces the card widgets, so look a
    // card up again afterwards rather than keep the pointer.
    QWidget* card(QWidget* w, int i) { return child<QGroupBox>(w, QString("card_%1").arg(i)); }
    QString text(QWidget* w, const char* name) { return child<QLabel>(w, name)->text(); }
    // This is a toggle: a second call on the same card puts it back in. On a disabled check box
    // Qt's click() does nothing.
    void leave_out(QWidget* w, int i) { child<QCheckBox>(card(w, i), "includeCheck")->click(); }
    // Held by pointer because the clock must be fixed only after the base SetUp has run, and must
    // stay fixed until the fixture goes away.
    std::unique_ptr<util::ScopedFixedClock> clock;
    Ground g;
    Id other_type = 0, suite_bed = 0;
    // Counts runs of the callback handed to the window, so a test can tell one close from none or
    // two.
    int closed = 0;
};

TEST_F(FulfillBookingWindowTest, LoadsTheTokenWithOneCardPerBedAndSharesTheAdvanceLive) {
    auto* w = open();
    EXPECT_EQ(text(w, "detailShare"), "Rs 100.00");
    EXPECT_EQ(text(w, "detailGuestCnic"), "35202-1");
    EXPECT_EQ(text(w, "bedsInToken"),
              "• Room 101 / Bed 1   (Twin)\n• Room 101 / Bed 2   (Twin)\n• Room 101 / Bed 3   (Twin)");
    EXPECT_EQ(child<QLineEdit>(card(w, 1), "fullName")->text(), "Guest One");
    EXPECT_EQ(child<QLineEdit>(card(w, 1), "cnic")->text(), "35202-1");
    // Only the first card takes over the token's guest name and CNIC; the others start blank and
    // need a name before confirming.
    EXPECT_EQ(child<QLineEdit>(card(w, 2), "fullName")->text(), "");
    EXPECT_EQ(child<QLineEdit>(card(w, 2), "rentEntry")->text(), "600.0");
    EXPECT_EQ(text(card(w, 2), "advanceLine"), "Advance applied: Rs 100.00");
    EXPECT_TRUE(has_log("Fulfill Token Loaded", "Token 482913, 3 bed(s)"));

    // With one card out, the whole advance is spread over the two left: 300 / 2 = 150 each,
    // updated on the cards without a reload.
    leave_out(w, 3);
    EXPECT_EQ(text(w, "summaryAllocate"), "2 bed(s): R101/B1, R101/B2");
    EXPECT_EQ(text(w, "summaryExcluded"), "1 bed(s): R101/B3");
    EXPECT_EQ(text(w, "summaryAdvance"), "Rs 150.00/bed (of Rs 300.00)");
    EXPECT_EQ(text(card(w, 1), "advanceLine"), "Advance applied: Rs 150.00");
    EXPECT_EQ(text(card(w, 3), "advanceLine"), "Advance applied: — (excluded)");

    // Daily with 3 days: three times the daily price, checkout three days on; back to Monthly restores.
    auto* c2 = card(w, 2);
    child<QComboBox>(c2, "rentType")->setCurrentText("Daily");
    // Setting a combo box from code does not emit activated, which Qt keeps for user choices, so
    // the test emits it by hand with the index of the entry: 1 for Daily, 0 for Monthly.
    emit child<QComboBox>(c2, "rentType")->activated(1);
    type_into(c2, "stayDays", "3");
    EXPECT_EQ(child<QLineEdit>(c2, "rentEntry")->text(), "1500.0");
    EXPECT_EQ(child<ui::DateField>(c2, "expectedCheckout")->text(), "2026-03-13");
    child<QComboBox>(c2, "rentType")->setCurrentText("Monthly");
    emit child<QComboBox>(c2, "rentType")->activated(0);
    EXPECT_EQ(child<QLineEdit>(c2, "rentEntry")->text(), "600.0");
    EXPECT_EQ(child<ui::DateField>(c2, "expectedCheckout")->text(), "2027-03-10");
    w->_close();
    EXPECT_EQ(closed, 1);
}

// Runs one confirmation per possible decision about bed 3: keep it booked, unbook it and return
// its share, or unbook it and spread the share over the others.
TEST_F(FulfillBookingWindowTest, EachDecisionForALeftOutBedWritesItsRows) {
    struct Case {
        std::vector<Answer> answers;  // after "Excluded bed" (and "Advance for unbooked bed")
        std::string advance;          // per allocated card
        std::string token, bed3, message_line;
        Rows money;
        std::string logged;
    };
    // Keeping the bed leaves the token Active with that bed alone and 100 of the advance.
    // Unbooking closes the token with its bed list and 300 untouched; the share of 100 then
    // becomes either a refund row of -100 or 100 / 2 = 50 more on each allocated card.
    const Case cases[] = {
        {{Answer::Yes},
         "100.0",
         "Active|" + beds({3}) + "|1|100.0",
         "Booked",
         "• 1 bed(s) kept booked",
         {{"Booking Advance", "100.0", "Advance from token fulfillment"},
          {"Booking Advance", "100.0", "Advance from token fulfillment"}},
         "Token 482913 → 2 allocated, 1 kept booked, 0 unbooked (refund=0.00, redistributed=0.00)"},
        {{Answer::No, Answer::Yes},
         "100.0",
         "Allocated|" + beds({1, 2, 3}) + "|3|300.0",
         "Available",
         "• Refund recorded: Rs 100.00",
         {{"Booking Advance", "100.0", "Advance from token fulfillment"},
          {"Booking Advance", "100.0", "Advance from token fulfillment"},
          {"Advance Refund", "-100.0", "Refund for unbooked beds at token fulfillment"}},
         "Token 482913 → 2 allocated, 0 kept booked, 1 unbooked (refund=100.00, redistributed=0.00)"},
        {{Answer::No, Answer::No},
         "150.0",
         "Allocated|" + beds({1, 2, 3}) + "|3|300.0",
         "Available",
         "• Redistributed: Rs 100.00",
         {{"Booking Advance", "150.0", "Advance from token fulfillment (+50.00 redistributed)"},
          {"Booking Advance", "150.0", "Advance from token fulfillment (+50.00 redistributed)"}},
         "Token 482913 → 2 allocated, 0 kept booked, 1 unbooked (refund=0.00, redistributed=100.00)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message_line);
        // The cases share one database, so the rows of the previous confirmation go and the token
        // gets its three beds and 300 back; the first case leaves it with one bed and 100. The log
        // is not cleared, which is why only its last entry is compared below.
        exec_main(
            "DELETE FROM booking_money; DELETE FROM monthly_fees; DELETE FROM allocation; DELETE FROM "
            "booking;"
            "DELETE FROM student; UPDATE bed SET status = 'Booked' WHERE bed_id IN (" +
            beds({1, 2, 3}) +
            ");"
            "UPDATE quick_booking SET status = 'Active', bed_ids = '" +
            beds({1, 2, 3}) + "', bed_count = 3, advance_amount = 300");
        closed = 0;
        auto* w = open();
        type_into(card(w, 2), "fullName", "Bina");
        // The deposit is applied to the cards in one go; with rent 750 it makes the total 950 on
        // both allocated cards.
        type_into(w, "securityAllEntry", "200");
        click(w, "applySecurityButton");
        leave_out(w, 3);
        dialogs.clear();
        // The decision on the bed comes first, then, only if it is unbooked, the one on its
        // advance, and last the final confirmation. An answer too many or too few would shift the
        // rest onto the wrong question.
        for (Answer a : c.answers) dialogs.next_answer(a);
        dialogs.next_answer(Answer::Yes);  // "Confirm"
        click(w, "confirmButton");
        flush_deletes();
        EXPECT_EQ(closed, 1);
        ASSERT_EQ(dialogs.last().title, "Allocated");
        EXPECT_TRUE(dialogs.last().text.contains(QString::fromStdString(c.message_line)))
            << dialogs.last().text.toStdString();

        auto db = open_main_db();
        EXPECT_EQ(rows(db, "SELECT full_name, national_id, status FROM student ORDER BY student_id"),
                  (Rows{{"Guest One", "35202-1", "Active"}, {"Bina", "<null>", "Active"}}));
        // The first month's fee is the total less the advance: 950 - 100 = 850.0, or 950 - 150 =
        // 800.0 when the share is redistributed. stoi stops at the decimal point, so "100.0" reads
        // as 100.
        const std::string due = std::to_string(950 - std::stoi(c.advance)) + ".0";
        // The joins yield one row per student only while each has one booking, one allocation and
        // one fee; a duplicate in any of the tables would add a row and fail the comparison.
        EXPECT_EQ(
            rows(db,
                 "SELECT bk.bed_id, bk.booking_type, bk.booking_status, bk.rent_amount, bk.security_deposit, "
                 "bk.advance_paid, bk.total_amount, bk.booking_token, a.advance_paid, a.rent_amount, "
                 "a.allocation_status, f.month, f.amount FROM booking bk JOIN allocation a ON "
                 "a.student_id = bk.student_id JOIN monthly_fees f ON f.student_id = bk.student_id "
                 "ORDER BY bk.booking_id"),
            (Rows{{std::to_string(g.first_bed_id), "Token Booking", "Allocated", "750.0", "200.0", c.advance,
                   "950.0", "482913", c.advance, "750.0", "Active", "March", due},
                  {std::to_string(g.first_bed_id + 1), "Token Booking", "Allocated", "750.0", "200.0",
                   c.advance, "950.0", "482913", c.advance, "750.0", "Active", "March", due}}));
        EXPECT_EQ(scalar(db,
                         "SELECT status || '|' || bed_ids || '|' || bed_count || '|' || advance_amount FROM "
                         "quick_booking"),
                  c.token);
        EXPECT_EQ(
            rows(db, "SELECT status FROM bed WHERE bed_id IN (" + beds({1, 2, 3}) + ") ORDER BY bed_id"),
            (Rows{{"Occupied"}, {"Occupied"}, {c.bed3}}));
        EXPECT_EQ(rows(db, "SELECT kind, amount, notes FROM booking_money ORDER BY booking_money_id"),
                  c.money);
        EXPECT_EQ(log_entries().back(),
                  (std::vector<std::string>{"sam", "Fulfill Token Confirmed", c.logged}));
    }
}

// Covers two ways a confirmation ends early: a required name missing, and a Cancel partway through
// the questions on left-out beds.
TEST_F(FulfillBookingWindowTest, RefusalsAndCancelsLeaveEverythingAsItWas) {
    auto* w = open();
    type_into(card(w, 2), "fullName", "");
    click(w, "confirmButton");
    EXPECT_EQ(dialogs.last().title, "Missing / Invalid");
    EXPECT_EQ(dialogs.last().text, "Form #2 (R101/B2): Full Name is required.");

    leave_out(w, 2);
    leave_out(w, 3);
    // Bed 2 is answered with "keep" before the Cancel on bed 3, so this also shows that an earlier
    // decision is not written until all of them are made.
    dialogs.next_answer(Answer::Yes);
    dialogs.next_answer(Answer::Cancel);  // the second left-out bed
    click(w, "confirmButton");
    // Dereferencing the temporary pointer gives an lvalue database that lives until the end of
    // this statement.
    EXPECT_EQ(store::count_rows(*std::make_unique<SQLite::Database>(open_main_db()), "student"), 0);
    EXPECT_TRUE(w->isVisible());
    w->_close();
}

// The window's "✖ Cancel" stays reachable while one of its questions is open (as "📥 Load" does); closing it
// lets its connection go, and the answer that follows writes nothing.
TEST_F(FulfillBookingWindowTest, AWindowClosedWhileAskedWritesNothing) {
    const std::string state_sql[] = {"SELECT COUNT(*) FROM student", "SELECT COUNT(*) FROM allocation",
                                     "SELECT status, bed_ids FROM quick_booking ORDER BY quick_booking_id",
                                     "SELECT bed_id, status FROM bed ORDER BY bed_id"};
    // One title per stage at which the window asks: while loading, while deciding on a left-out
    // bed, and at the final question.
    for (const char* title : {"Bed status warning", "Excluded bed", "Confirm"}) {
        SCOPED_TRACE(title);
        const bool troubled = std::string(title) == "Bed status warning";
        // An occupied bed is what makes the load ask. The snapshot is taken after this change, so
        // the change itself does not count as a difference.
        if (troubled) exec_main("UPDATE bed SET status = 'Occupied' WHERE bed_id = " + beds({3}));
        std::vector<Rows> before;
        for (const auto& sql : state_sql) before.push_back(main_rows(sql));
        const std::size_t logs = log_entries().size();
        int closes = closed;
        auto* w = new ui::FulfillBookingWindow(nullptr, "sam", [this] { ++closed; });
        QPointer<ui::FulfillBookingWindow> alive(w);
        type_into(w, "tokenEntry", "482913");
        // The callback runs while the box with this title is open. Calling click() on the button
        // directly works although the box is modal. The Yes queued next then answers the same box
        // after the window has been closed.
        dialogs.while_box_open(title, [w] { child<QPushButton>(w, "cancelButton")->click(); });
        dialogs.next_answer(Answer::Yes);
        if (troubled) {
            click(w, "loadButton");
        } else {
            click(w, "loadButton");
            // Cards 2 and 3 need names, or confirming would stop at the missing-name refusal and
            // never reach the question under test.
            child<QLineEdit>(card(w, 2), "fullName")->setText("Андрей Соколов");
            child<QLineEdit>(card(w, 3), "fullName")->setText("محمد زبیر");
            if (std::string(title) == "Excluded bed") leave_out(w, 3);
            click(w, "confirmButton");
        }
        EXPECT_EQ(closed, closes + 1);
        for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(main_rows(state_sql[i]), before[i]);
        // Only entries added since the window was made are checked, since loading may log lines of
        // its own.
        for (std::size_t i = logs; i < log_entries().size(); ++i)
            EXPECT_NE(log_entries()[i][1], "Fulfill Token Confirmed");
        // The box under test must be the last one shown: going on after the Yes would have raised
        // a further one, such as "Confirm" or "Allocated".
        EXPECT_EQ(dialogs.last().title, title);
        // Closing from inside a question must not destroy the window, because the code that asked
        // still has to return into it. The test then deletes it itself.
        ASSERT_TRUE(alive);
        w->deleteLater();
        flush_deletes();
        dialogs.clear();
        if (troubled) exec_main("UPDATE bed SET status = 'Booked' WHERE bed_id = " + beds({3}));
    }
}

// Follows a bed change from the choice of beds offered to its effect on the card, its rent and the
// summary.
TEST_F(FulfillBookingWindowTest, ChangeBedOffersOnlyFreeBedsAndMovesTheCard) {
    add_token_on_bed_4("111111", "");
    auto* w = open();
    click(card(w, 2), "changeBedButton");
    QDialog* d = visible_window<ui::ChangeBedDialog>();
    ASSERT_NE(d, nullptr);
    auto* rooms = child<QListWidget>(d, "roomList");
    ASSERT_EQ(rooms->count(), 1);
    rooms->setCurrentRow(0);
    // Looks the button up on each call, by bed id rather than bed number.
    auto bed_button = [&](Id bed) { return child<QPushButton>(d, QString("bedButton_%1").arg(bed)); };
    EXPECT_FALSE(bed_button(g.first_bed_id)->isEnabled());      // on card 1
    EXPECT_TRUE(bed_button(g.first_bed_id + 1)->isEnabled());   // the card's own
    EXPECT_FALSE(bed_button(g.first_bed_id + 3)->isEnabled());  // another token's
    EXPECT_TRUE(bed_button(g.first_bed_id + 3)->text().contains("[Booked]"));

    child<QComboBox>(d, "roomTypeChoice")->setCurrentText("Suite - Rs 2000.0/month");
    // Still one room, but now 301: choosing another type must replace the list, not add to it.
    ASSERT_EQ(rooms->count(), 1);
    rooms->setCurrentRow(0);
    // Applying with no bed picked only warns; the dialog stays open, so the test can pick one and
    // apply again.
    click(d, "applyBedButton");
    EXPECT_EQ(dialogs.last().title, "Pick a bed");
    click(d, QString("bedButton_%1").arg(suite_bed));
    click(d, "applyBedButton");
    flush_deletes();
    EXPECT_EQ(child<QGroupBox>(w, "card_2")->title(), "  #2 — Room 301 / Bed 1  (Suite)  ");
    EXPECT_EQ(child<QLineEdit>(card(w, 2), "rentEntry")->text(), "2000.0");
    EXPECT_EQ(text(w, "summaryAllocate"), "3 bed(s): R101/B1, R301/B1, R101/B3");
    // The token's own bed list keeps bed 2 even though no card stands on it any more.
    EXPECT_TRUE(text(w, "bedsInToken").contains("Room 101 / Bed 2"));
    w->_close();
}

// "📥 Load" stays reachable past the modal bed-change dialog (assistive technology presses it), and a load
// replaces every card: the dialog's Apply then writes to no card, old or new.
TEST_F(FulfillBookingWindowTest, ABedChangeWhoseCardALoadReplacedChangesNoCard) {
    add_token_on_bed_4("222222", "Zeynep Gülşen Öztürk 王小明");
    Id dorm_bed = 0;
    {
        // The inner scope closes this connection before any window opens its own.
        auto db = store::connect_db();
        dorm_bed = insert_bed(
            db, {.room_id = insert_room(db, {.room_type_id = other_type, .room_number = "Dorm-401A"})});
    }
    const auto load = [](QWidget* w) { child<QPushButton>(w, "loadButton")->click(); };
    struct Case {
        const char* what;
        const char* currency;
        // Done while the dialog of card 2 is open.
        std::function<void(QWidget* window, QWidget* dialog)> change;
        QStringList titles;  // of the cards afterwards, as loaded
        const char* allocate;
    };
    const QStringList token_cards{"  #1 — Room 101 / Bed 1  (Twin)  ", "  #2 — Room 101 / Bed 2  (Twin)  ",
                                  "  #3 — Room 101 / Bed 3  (Twin)  "};
    const Case cases[] = {
        {"the same token loaded again", "Rs", [&](QWidget* w, QWidget*) { load(w); }, token_cards,
         "3 bed(s): R101/B1, R101/B2, R101/B3"},
        {"a one-bed token loaded",
         "؋",
         [&](QWidget* w, QWidget*) {
             type_into(w, "tokenEntry", "222222");
             load(w);
         },
         {"  #1 — Room 101 / Bed 4  (Twin)  "},
         "1 bed(s): R101/B4"},
        {"loaded under the dialog's own warning", "Rs",
         [&](QWidget* w, QWidget* d) {
             // Pressing Apply with no bed picked raises the warning, and the load happens while
             // that warning is still up, so the cards vanish in the middle of the dialog's own
             // handler.
             dialogs.while_box_open("Pick a bed", [&] { load(w); });
             click(d, "applyBedButton");
             EXPECT_EQ(dialogs.last().title, "Pick a bed");
         },
         token_cards, "3 bed(s): R101/B1, R101/B2, R101/B3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session::currency_state().currency_symbol = c.currency;
        auto* w = open();
        click(card(w, 2), "changeBedButton");
        // The dialog is destroyed once its Apply is through, so a guarded pointer is needed to ask
        // about it afterwards.
        QPointer<QDialog> d = visible_window<ui::ChangeBedDialog>();
        ASSERT_NE(d, nullptr);
        c.change(w, d);
        ASSERT_TRUE(d && d->isVisible());
        auto* types = child<QComboBox>(d, "roomTypeChoice");
        // Matched by prefix because the entry's text goes on with the price and currency symbol,
        // which differs between cases.
        types->setCurrentIndex(types->findText("Suite", Qt::MatchStartsWith));
        auto* rooms = child<QListWidget>(d, "roomList");
        ASSERT_EQ(rooms->count(), 2);
        rooms->setCurrentRow(1);  // "Dorm-401A" after "301"
        click(d, QString("bedButton_%1").arg(dorm_bed));
        click(d, "applyBedButton");
        flush_deletes();

        EXPECT_TRUE(d.isNull());
        QStringList titles;
        // The flush above comes first, so that replaced cards still waiting for deletion cannot be
        // counted here.
        for (auto* frame : w->findChildren<QGroupBox*>(QRegularExpression("^card_")))
            titles << frame->title();
        EXPECT_EQ(titles, c.titles);
        // Card 1 exists in each case, even after the one-bed token. 2000.0 here would mean the
        // Suite bed had reached a new card.
        EXPECT_EQ(child<QLineEdit>(card(w, 1), "rentEntry")->text(), "600.0");
        EXPECT_EQ(text(w, "summaryAllocate"), c.allocate);
        EXPECT_FALSE(has_log("Fulfill Token: Change Bed"));
        w->_close();
        flush_deletes();
    }
}

// Adds the case where a bed is no longer 'Booked' by the time the token is loaded.
class FulfilTakenBedTest : public FulfillBookingWindowTest {
protected:
    // Rows come in the order the stays were created, which the tests expect to follow the card
    // order.
    static constexpr const char* STAYS =
        "SELECT s.full_name, a.bed_id FROM allocation a JOIN student s ON s.student_id = a.student_id "
        "ORDER BY a.allocation_id";
    // Bed 1 of the token was taken meanwhile; the operator goes on when asked.
    ui::FulfillBookingWindow* open_with_bed_1_taken() {
        exec_main("UPDATE bed SET status = 'Occupied' WHERE bed_id = " + beds({1}));
        // Queued before opening, because the warning appears during the load click itself.
        dialogs.next_answer(Answer::Yes);
        auto* w = open();
        EXPECT_EQ(dialogs.last().title, "Bed status warning");
        return w;
    }
    // Uses findChild directly, which gives null when the label is absent, so callers assert on the
    // pointer before reading it.
    QLabel* state_line(QWidget* w, int i) { return card(w, i)->findChild<QLabel*>("bedStateLine"); }
    // Names cards 2 and 3, releases the bed no card takes with its share returned, and confirms.
    void confirm(QWidget* w) {
        type_into(card(w, 2), "fullName", "Bina");
        type_into(card(w, 3), "fullName", "Cem");
        dialogs.next_answer(Answer::No);   // "Excluded bed": unbook
        dialogs.next_answer(Answer::Yes);  // "Advance for unbooked bed": return
        dialogs.next_answer(Answer::Yes);  // "Confirm"
        click(w, "confirmButton");
        flush_deletes();
    }
};

TEST_F(FulfilTakenBedTest, ACardOnABedTakenMeanwhileOpensLeftOutAndTheRestIsAllocated) {
    auto* w = open_with_bed_1_taken();
    auto* include = child<QCheckBox>(card(w, 1), "includeCheck");
    EXPECT_FALSE(include->isChecked());
    // The box is disabled as well as cleared: the card cannot be put back until it moves to
    // another bed.
    EXPECT_FALSE(include->isEnabled());
    ASSERT_NE(state_line(w, 1), nullptr);
    EXPECT_FALSE(state_line(w, 1)->isHidden());
    EXPECT_EQ(
        state_line(w, 1)->text(),
        QStringLiteral("Left out: Room 101 / Bed 1 is now 'Occupied'. Move this card to a free bed with "
                       "🔁 Change Room / Bed to allocate it."));
    EXPECT_TRUE(state_line(w, 2)->isHidden());
    EXPECT_EQ(text(w, "summaryExcluded"), "1 bed(s): R101/B1");
    EXPECT_EQ(text(card(w, 1), "advanceLine"), "Advance applied: — (excluded)");

    confirm(w);
    ASSERT_EQ(dialogs.last().title, "Allocated");
    EXPECT_EQ(closed, 1);
    auto db = open_main_db();
    EXPECT_EQ(rows(db, STAYS), (Rows{{"Bina", beds({2})}, {"Cem", beds({3})}}));
    // Choosing to unbook the left-out bed must not make it 'Available': somebody else is on it
    // now, so its status stays as found.
    EXPECT_EQ(scalar(db, "SELECT status FROM bed WHERE bed_id = " + beds({1})), "Occupied");
}

TEST_F(FulfilTakenBedTest, MovingTheLeftOutCardToAFreeBedIncludesItAgain) {
    auto* w = open_with_bed_1_taken();
    // Bed 4, free here because no second token was added.
    const Id free_bed = g.first_bed_id + 3;
    click(card(w, 1), "changeBedButton");
    QDialog* d = visible_window<ui::ChangeBedDialog>();
    ASSERT_NE(d, nullptr);
    child<QListWidget>(d, "roomList")->setCurrentRow(0);
    click(d, QString("bedButton_%1").arg(free_bed));
    click(d, "applyBedButton");
    flush_deletes();
    auto* include = child<QCheckBox>(card(w, 1), "includeCheck");
    // Applying the new bed ticks and enables the box without a click by the operator, and hides
    // the notice.
    EXPECT_TRUE(include->isChecked());
    EXPECT_TRUE(include->isEnabled());
    ASSERT_NE(state_line(w, 1), nullptr);
    EXPECT_TRUE(state_line(w, 1)->isHidden());
    EXPECT_EQ(text(w, "summaryAllocate"), "3 bed(s): R101/B4, R101/B2, R101/B3");

    confirm(w);
    ASSERT_EQ(dialogs.last().title, "Allocated");
    auto db = open_main_db();
    // All three guests get a stay, the first on bed 4 instead of the token's bed 1.
    EXPECT_EQ(rows(db, STAYS),
              (Rows{{"Guest One", std::to_string(free_bed)}, {"Bina", beds({2})}, {"Cem", beds({3})}}));
}

TEST_F(FulfillBookingWindowTest, ConfirmationBillsThisMonthAndStampsEveryRowAlike) {
    Id wifi = 0;
    {
        auto db = store::connect_db();
        // The charge type must exist before the window loads, as the cards take their charge check
        // boxes from it.
        wifi = insert_charge_type(db, {.name = "Wi-Fi", .default_amount = 500, .auto_generate = 1});
    }
    auto* w = open();
    // Puts the stay in a different month from the clock, which separates the two billing rules:
    // rent is billed to the month of allocation, April, and the extra charge to the current one,
    // March.
    child<ui::DateField>(card(w, 1), "allocationDate")->set_text("2026-04-15");  // next month
    child<QCheckBox>(card(w, 1), QString("chargeCheck_%1").arg(wifi))->click();
    leave_out(w, 2);
    leave_out(w, 3);
    // Every reading of the clock from here on is a second later than the one before.
    util::ScopedClock ticking(
        [t = util::parse_local("2026-03-10 10:00:00")]() mutable { return t += std::chrono::seconds(1); });
    dialogs.next_answer(Answer::Yes);  // keep bed 2
    dialogs.next_answer(Answer::Yes);  // keep bed 3
    dialogs.next_answer(Answer::Yes);  // "Confirm"
    click(w, "confirmButton");
    flush_deletes();
    ASSERT_EQ(dialogs.last().title, "Allocated");

    auto db = open_main_db();
    EXPECT_EQ(rows(db, "SELECT month, year, amount FROM charge_bills"), (Rows{{"March", "2026", "500.0"}}));
    EXPECT_EQ(rows(db, "SELECT type, month, year FROM monthly_fees ORDER BY fee_id"),
              (Rows{{"Rent & Security Deposit", "April", "2026"}, {"Wi-Fi", "March", "2026"}}));
    // UNION ALL gathers the stamps of five tables and DISTINCT counts the different ones; a table
    // without rows would add nothing and go unnoticed.
    EXPECT_EQ(
        scalar_int(db,
                   "SELECT COUNT(DISTINCT created_date) FROM (SELECT created_date FROM student UNION ALL "
                   "SELECT created_date FROM booking UNION ALL SELECT created_date FROM allocation UNION "
                   "ALL SELECT created_date FROM student_charges UNION ALL SELECT created_date FROM "
                   "booking_money)"),
        1);
}

// Checks that dates and stay days stay in step both ways on a daily card, with the rent following.
TEST_F(FulfillBookingWindowTest, OnDailyACardsDatesSetItsStayDaysAndRent) {
    auto* w = open();
    auto* c2 = card(w, 2);
    choose(c2, "rentType", "Daily");
    type_into(c2, "stayDays", "3");
    // From 10 to 15 March is 5 days, so the rent becomes 5 x 500 = 2500.
    child<ui::DateField>(c2, "expectedCheckout")->setDate(QDate(2026, 3, 15));
    EXPECT_EQ(child<QLineEdit>(c2, "stayDays")->text(), "5");
    EXPECT_EQ(child<QLineEdit>(c2, "rentEntry")->text(), "2500.0");
    // Moving the start to 12 March keeps the checkout and shortens the stay instead: 3 days, 3 x
    // 500 = 1500.
    child<ui::DateField>(c2, "allocationDate")->setDate(QDate(2026, 3, 12));
    EXPECT_EQ(child<QLineEdit>(c2, "stayDays")->text(), "3");
    EXPECT_EQ(child<QLineEdit>(c2, "rentEntry")->text(), "1500.0");
    EXPECT_EQ(child<ui::DateField>(c2, "expectedCheckout")->text(), "2026-03-15");
    // Another card's terms are its own; on Monthly a date moves nothing.
    child<ui::DateField>(card(w, 1), "expectedCheckout")->setDate(QDate(2026, 3, 15));
    EXPECT_EQ(child<QLineEdit>(card(w, 1), "stayDays")->text(), "1");
    EXPECT_EQ(child<QLineEdit>(card(w, 1), "rentEntry")->text(), "600.0");
    w->_close();
}

}  // namespace
