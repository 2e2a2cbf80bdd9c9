#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "allocation/allocation_edit.h"
#include "backup/backup.h"
#include "bookings/quick_bookings.h"
#include "checkout/checkout.h"
#include "session/state.h"
#include "store/db.h"
#include "support/booking_seed.h"
#include "support/catalogue_seed.h"
#include "support/db_check.h"
#include "support/payment_seed.h"
#include "support/pdf_reader.h"
#include "support/seed.h"
#include "support/seed_hostel.h"
#include "support/seed_log.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "support/ui_input.h"
#include "ui/activity/logs_page.h"
#include "ui/allocation/allocation_edit_page.h"
#include "ui/allocation/allocation_page.h"
#include "ui/bookings/booking_management_page.h"
#include "ui/bookings/fulfill_booking_window.h"
#include "ui/bookings/quick_bookings_tab.h"
#include "ui/bookings/student_bookings_tab.h"
#include "ui/catalogue/bed_management_page.h"
#include "ui/catalogue/meal_page.h"
#include "ui/catalogue/room_page.h"
#include "ui/catalogue/room_type_management_page.h"
#include "ui/charges/charges_page.h"
#include "ui/checkout/checkout_details.h"
#include "ui/checkout/checkout_page.h"
#include "ui/expenses/expenses_management_page.h"
#include "ui/payments/invoices_page.h"
#include "ui/reports/reports_page.h"
#include "ui/room_map/room_grid.h"
#include "ui/room_map/room_visualization_page.h"
#include "ui/settings/backup_tab.h"
#include "ui/settings/user_management_tab.h"
#include "ui/student_window/student_detail_window.h"
#include "ui/students/student_management_page.h"
#include "ui/widgets/date_field.h"
#include "util/clock.h"
#include "util/paths.h"

// A page that asks before it acts acts on the row it asked about: choosing another row, or rebuilding the
// page, while the question is open changes nothing of that, and a row that stopped being valid meanwhile
// is refused with a word to the user.
using namespace bunkhold;
using namespace bunkhold::test;

namespace {

using Rows = std::vector<std::vector<std::string>>;
// Presses a page's action on the chosen row; runs `meanwhile` while the page waits for the answer.
using Act = std::function<void(const std::function<void()>& meanwhile)>;

// One page with the row to be asked about and a way to change the page's choice while it is asked.
struct Subject {
    std::unique_ptr<QWidget> page;
    std::function<void()> choose;  // chooses the row to be asked about, as a user would
    // What a user may do while the page waits for the answer: choose another row, or rebuild the page.
    std::function<void()> choose_other;
    Act act;
    std::vector<std::string> state;  // queries over what the action writes
    std::function<Rows()> written;   // what it writes outside the database, as rows after the queries'
    Rows acted;                      // what they read once the row asked about has been acted on
    // Makes the row asked about no longer valid, as another screen would; none where nothing can (what was
    // shown is what is written).
    std::function<void()> end_asked;
    // The refusal is an information box, in the words the page has for it.
    bool refuses_with_info = false;
    // A page that writes nothing once another row is chosen while asked, and warns: `acted` then reads as
    // before the act, and `logged` is all the log gains.
    bool refuses_other = false;
    std::optional<Rows> logged;
    // The meanwhile runs while a dialog of the page's own is open, not a message box.
    bool in_dialog = false;
};

using Make = Subject (*)(ScriptedDialogs&);

std::string s(std::int64_t v) {
    return std::to_string(v);
}

Rows read(const Subject& t) {
    Rows out;
    for (const auto& q : t.state)
        for (auto& r : main_rows(q)) out.push_back(std::move(r));
    if (t.written)
        for (auto& r : t.written()) out.push_back(std::move(r));
    return out;
}

// The lines of a text file, none when it is missing.
Rows file_lines(const std::filesystem::path& file) {
    Rows out;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) out.push_back({line});
    return out;
}

// Clicks the row whose cell in `column` reads `key`, as a user would.
void choose_row(QAbstractItemView* list, const QString& key, int column = 0) {
    const QAbstractItemModel* m = list->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex at = m->index(r, column);
        if (at.data().toString() != key) continue;
        list->scrollTo(at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
        EXPECT_TRUE(list->selectionModel()->isRowSelected(r, {})) << key.toStdString();
        return;
    }
    ADD_FAILURE() << "no row " << key.toStdString();
}

// The page shown at the laptop's size, with the two rows of its list `list`.
template <class List, class Page>
Subject on_page(std::unique_ptr<Page> page, const char* list, std::int64_t asked, std::int64_t other) {
    page->resize(1366, 768);
    page->show();
    Subject t;
    if (QAbstractItemView* rows = child<List>(page.get(), list)) {
        t.choose = [rows, asked] { choose_row(rows, QString::number(asked)); };
        t.choose_other = [rows, other] { choose_row(rows, QString::number(other)); };
    }
    t.page = std::move(page);
    return t;
}

// The page asks with a message box titled `title`.
Act asks(ScriptedDialogs& dialogs, QWidget* root, const char* button, const char* title) {
    return [&dialogs, root, button, title](const std::function<void()>& meanwhile) {
        dialogs.while_box_open(title, meanwhile);
        click(root, button);
    };
}

// The page's button opens a dialog of its own, which is filled in; the meanwhile runs while it is open,
// before its save button is pressed.
Act fills_dialog(QWidget* page, const char* opener, const char* dialog, const char* save,
                 std::function<void(QDialog*)> fill) {
    return [=](const std::function<void()>& meanwhile) {
        click(page, opener);
        QPointer<QDialog> d = open_dialog(page, dialog);
        ASSERT_NE(d, nullptr);
        fill(d);
        meanwhile();
        // A dialog its owner took down meanwhile has nothing left to press.
        if (d) click(d, save);
    };
}

// Yes to the question, then the meanwhile under the "Unpaid Fees Found" decision that `window` opens, which
// keeps the fees unpaid.
Act keeps_fees_unpaid(QWidget* window, const char* button) {
    return [window, button](const std::function<void()>& meanwhile) {
        bool decided = false;
        // A timer, so that a dialog run in a loop of its own is answered as well as one only shown.
        QTimer::singleShot(0, window, [&, window] {
            decided = true;
            QDialog* d = open_dialog(window, "feeDecisionDialog");
            ASSERT_NE(d, nullptr);
            meanwhile();
            click(d, "keepUnpaidButton");
        });
        click(window, button);
        while (!decided) QApplication::processEvents();
    };
}

// Checks the stay out a day before, as the check-out page would.
void check_out(Id stay) {
    auto db = store::connect_db();
    checkout::check_out(
        db, {.allocation_id = stay, .checkout_date = "2026-03-14", .remarks = "", .role = "Admin"}, "Rs");
}

// Two students staying on the two beds of a room.
struct TwoStays {
    Ground ground;
    Id hina = 0, a = 0, b = 0;  // the first student, her stay, the other's
};
TwoStays two_stays(SQLite::Database& db) {
    TwoStays out;
    out.ground = insert_ground(db, {}, {}, 2, "Dorm-401A");
    const Ground& g = out.ground;
    out.hina = insert_student(db, {.full_name = "Hina Baig", .status = "Active"});
    const Id zoya = insert_student(db, {.full_name = "Zoya Çelik Øvergård", .status = "Active"});
    db.exec("UPDATE bed SET status = 'Occupied'");
    out.a = insert_allocation(
        db, {.student_id = out.hina, .room_id = g.room_id, .bed_id = g.first_bed_id, .meal_id = g.meal_id});
    out.b = insert_allocation(
        db, {.student_id = zoya, .room_id = g.room_id, .bed_id = g.first_bed_id + 1, .meal_id = g.meal_id});
    return out;
}

Subject checkout(ScriptedDialogs& dialogs, bool with_dues) {
    auto db = store::connect_db();
    const TwoStays two = two_stays(db);
    const Ground& g = two.ground;
    const Id hina = two.hina, a = two.a, b = two.b;
    if (with_dues)
        insert_monthly_fee(
            db, {.student_id = hina, .month = "March", .year = 2026, .room_id = g.room_id, .amount = 1200});
    Subject t =
        on_page<QTreeWidget>(std::make_unique<ui::CheckoutPage>(nullptr, "boss"), "allocationsTree", a, b);
    t.act = with_dues ? keeps_fees_unpaid(t.page.get(), "checkoutButton")
                      : asks(dialogs, t.page.get(), "checkoutButton", "Confirm Checkout");
    t.state = {
        "SELECT s.full_name, a.allocation_status, COALESCE(a.checkout_date, '-'), b.status, s.status FROM "
        "allocation a JOIN student s ON s.student_id = a.student_id JOIN bed b ON b.bed_id = a.bed_id "
        "ORDER BY a.allocation_id",
        "SELECT student_id, status FROM monthly_fees"};
    t.acted = {{"Hina Baig", "Checked Out", "2026-03-15", "Available", "Checked out"},
               {"Zoya Çelik Øvergård", "Active", "-", "Occupied", "Active"}};
    if (with_dues) t.acted.push_back({s(hina), "unpaid"});
    t.end_asked = [a] { check_out(a); };
    return t;
}

// The student window's check-out tab, with a date and remarks of the user's own. "↻ Refresh" while asked
// gives the tab a new date field and empty remarks; a stay that ends while asked, the student placed anew
// and the tab selected again, gives it another stay.
Subject student_checkout(ScriptedDialogs& dialogs, bool with_dues) {
    auto db = store::connect_db();
    const Ground g = insert_ground(db, {}, {}, 2, "Dorm-401A");
    const Id zoya = insert_student(db, {.full_name = "Zoya Çelik Øvergård", .status = "Active"});
    db.exec("UPDATE bed SET status = 'Occupied' WHERE bed_id = " + s(g.first_bed_id));
    const Id a = insert_allocation(
        db, {.student_id = zoya, .room_id = g.room_id, .bed_id = g.first_bed_id, .meal_id = g.meal_id});
    if (with_dues)
        insert_monthly_fee(
            db, {.student_id = zoya, .month = "March", .year = 2026, .room_id = g.room_id, .amount = 1200});
    auto* win = new ui::StudentDetailWindow(nullptr, QString::number(zoya), "boss");
    Subject t;
    t.page.reset(win);
    win->show_tab(ui::StudentDetailWindow::CHECKOUT_TAB);
    QWidget* tab = win->tab(ui::StudentDetailWindow::CHECKOUT_TAB);
    const QString remarks = "  Leaving for Dorm-402B — شکریہ  ";
    t.choose = [tab, remarks] {
        child<ui::DateField>(tab, "checkoutDate")->set_text("2026-03-12");
        child<QTextEdit>(tab, "checkoutRemarks")->setPlainText(remarks);
    };
    t.choose_other = [tab] { click(tab, "refreshCheckoutButton"); };
    t.act = with_dues ? keeps_fees_unpaid(win, "processCheckoutButton")
                      : asks(dialogs, win, "processCheckoutButton", "Confirm Checkout");
    t.state = {
        "SELECT a.allocation_id, a.allocation_status, COALESCE(a.checkout_date, '-'), COALESCE(a.remarks, "
        "'-'), b.status FROM allocation a JOIN bed b ON b.bed_id = a.bed_id ORDER BY a.allocation_id",
        "SELECT status FROM student",
        "SELECT event_description FROM student_history WHERE event_type = 'checkout'",
        "SELECT status FROM monthly_fees"};
    t.acted = {
        {s(a), "Checked Out", "2026-03-12", "Leaving for Dorm-402B — شکریہ", "Available"},
        {"Checked out"},
        {"Checked out on 2026-03-12. Remarks: Leaving for Dorm-402B — شکریہ. Settlement: fees retained"}};
    if (with_dues) t.acted.push_back({"unpaid"});
    t.end_asked = [win, a, zoya, g] {
        check_out(a);
        auto db = store::connect_db();
        insert_allocation(db, {.student_id = zoya,
                               .room_id = g.room_id,
                               .bed_id = g.first_bed_id + 1,
                               .meal_id = g.meal_id,
                               .allocation_date = "2026-03-14"});
        db.exec("UPDATE student SET status = 'Active'");
        db.exec("UPDATE bed SET status = 'Occupied' WHERE bed_id = " + s(g.first_bed_id + 1));
        win->show_tab(ui::StudentDetailWindow::DETAILS_TAB);
        win->show_tab(ui::StudentDetailWindow::CHECKOUT_TAB);
    };
    return t;
}

// Two walk-in tokens, each holding one bed of its own.
Subject token_cancel(ScriptedDialogs& dialogs, bool refund) {
    auto db = store::connect_direct();
    const Ground g = insert_ground(db, {}, {}, 2, "Dorm-401A");
    auto token = [&](Id bed, const std::string& guest) {
        return bookings::create_quick_booking(
                   db, {{bed}, "600", guest, "", "", "", "2026-03-10", "2026-03-20", "2026-09-20", "boss"})
            .quick_booking_id;
    };
    const Id a = token(g.first_bed_id, "Hina Baig");
    const Id b = token(g.first_bed_id + 1, "محمد زبیر");
    auto page = std::make_unique<ui::BookingManagementPage>(nullptr, "boss");
    page->show_tab("bookings");
    QWidget* tab = page->quick_tab();
    Subject t = on_page<QTreeWidget>(std::move(page), "tokenTable", a, b);
    t.act = asks(dialogs, tab, refund ? "refundTokenButton" : "cancelTokenButton", "Confirm");
    t.state = {"SELECT guest_name, status FROM quick_booking ORDER BY quick_booking_id",
               "SELECT bed_id, status FROM bed ORDER BY bed_id",
               "SELECT COUNT(*) FROM booking_money WHERE amount < 0"};
    t.acted = {{"Hina Baig", refund ? "Refunded" : "Cancelled"},
               {"محمد زبیر", "Active"},
               {s(g.first_bed_id), "Available"},
               {s(g.first_bed_id + 1), "Booked"},
               {refund ? "1" : "0"}};
    t.end_asked = [a] {
        exec_main("UPDATE quick_booking SET status = 'Cancelled' WHERE quick_booking_id = " + s(a));
    };
    return t;
}

// Two students' bookings, each holding one of the first two beds of a room, whose third bed is free.
struct TwoBookings {
    Ground ground;
    Id a = 0, b = 0;
};
TwoBookings two_bookings() {
    auto db = store::connect_db();
    TwoBookings out{insert_ground(db, {}, {}, 3, "Dorm-401A"), 0, 0};
    const Ground& g = out.ground;
    auto booking = [&](int bed, const std::string& name) {
        db.exec("UPDATE bed SET status = 'Booked' WHERE bed_id = " + s(g.first_bed_id + bed));
        const Id student = insert_student(db, {.full_name = name, .status = "Booked"});
        return insert_booking(db, {.student_id = student,
                                   .room_id = g.room_id,
                                   .bed_id = g.first_bed_id + bed,
                                   .meal_id = g.meal_id,
                                   .advance_paid = 250});
    };
    out.a = booking(0, "Hina Baig");
    out.b = booking(1, "Zoya Çelik Øvergård");
    return out;
}

// The students' bookings tab over the two bookings; `tab` is set to it.
Subject on_bookings(const TwoBookings& two, QWidget*& tab) {
    auto page = std::make_unique<ui::BookingManagementPage>(nullptr, "boss");
    page->show_tab("students");
    tab = page->student_tab();
    return on_page<QTreeWidget>(std::move(page), "bookingTable", two.a, two.b);
}

Subject booking_cancel(ScriptedDialogs& dialogs, bool refund) {
    const TwoBookings two = two_bookings();
    const Id a = two.a;
    QWidget* tab = nullptr;
    Subject t = on_bookings(two, tab);
    t.act = asks(dialogs, tab, refund ? "refundBookingButton" : "cancelBookingButton", "Confirm");
    t.state = {
        "SELECT s.full_name, b.booking_status, s.status, d.status FROM booking b JOIN student s ON "
        "s.student_id = b.student_id JOIN bed d ON d.bed_id = b.bed_id ORDER BY b.booking_id",
        "SELECT COUNT(*) FROM booking_money WHERE amount < 0"};
    t.acted = {{"Hina Baig", refund ? "Refunded" : "Cancelled", "Inactive", "Available"},
               {"Zoya Çelik Øvergård", "Active", "Booked", "Booked"},
               {refund ? "1" : "0"}};
    t.end_asked = [a] {
        exec_main("UPDATE booking SET booking_status = 'Cancelled' WHERE booking_id = " + s(a));
    };
    return t;
}

Subject room_delete(ScriptedDialogs& dialogs) {
    const Id type = seed_room_type("Dorm");
    const Id a = seed_room("Dorm-401A", type, 2);
    const Id b = seed_room("Dorm-402B", type, 2);
    Subject t = on_page<QTreeWidget>(std::make_unique<ui::RoomPage>(nullptr, "boss"), "table", a, b);
    t.act = asks(dialogs, t.page.get(), "deleteButton", "Confirm Delete");
    t.state = {
        "SELECT r.room_number, COUNT(b.bed_id) FROM room r LEFT JOIN bed b ON b.room_id = r.room_id "
        "GROUP BY r.room_id ORDER BY r.room_id"};
    t.acted = {{"Dorm-402B", "2"}};
    t.end_asked = [a] { set_bed_status_raw(a, 1, "Occupied"); };
    return t;
}

Subject room_type_delete(ScriptedDialogs& dialogs) {
    const Id a = seed_room_type("Dorm for Six — Ünal Wing");
    const Id b = seed_room_type("单人间");
    Subject t =
        on_page<QTreeWidget>(std::make_unique<ui::RoomTypeManagementPage>(nullptr, "boss"), "table", a, b);
    t.act = asks(dialogs, t.page.get(), "deleteButton", "Confirm Delete");
    t.state = {"SELECT room_type FROM room_type ORDER BY room_type_id", "SELECT room_number FROM room"};
    t.acted = {{"单人间"}};
    t.end_asked = [a] { seed_room("Dorm-401A", a, 1); };
    return t;
}

Subject meal_delete(ScriptedDialogs& dialogs) {
    exec_main("INSERT INTO meal (meal_type, price) VALUES ('Biryani & Raita', 250), ('Чай', 5)");
    Subject t = on_page<QTreeWidget>(std::make_unique<ui::MealPage>(nullptr, "boss"), "table", 1, 2);
    t.act = asks(dialogs, t.page.get(), "deleteButton", "Confirm Delete");
    t.state = {"SELECT meal_type FROM meal ORDER BY meal_id"};
    t.acted = {{"Чай"}};
    t.end_asked = [] { exec_main("DELETE FROM meal WHERE meal_id = 1"); };
    return t;
}

// One stay with two charges, Wi-Fi (asked about) and laundry, on the student charges tab.
Subject on_two_charges(Id& a, Id& b) {
    auto db = store::connect_db();
    const Ground g = insert_ground(db, {}, {}, 1, "Dorm-401A");
    const Id student = insert_student(db, {.full_name = "Hina Baig", .status = "Active"});
    const Id stay = insert_allocation(
        db, {.student_id = student, .room_id = g.room_id, .bed_id = g.first_bed_id, .meal_id = g.meal_id});
    const Id wifi = insert_charge_type(db, {.name = "Wi-Fi", .default_amount = 500});
    const Id laundry = insert_charge_type(db, {.name = "Laundry", .default_amount = 300});
    a = insert_student_charge(db, {.allocation_id = stay, .charge_type_id = wifi, .amount_per_unit = 500});
    b = insert_student_charge(db, {.allocation_id = stay, .charge_type_id = laundry, .amount_per_unit = 300});
    auto page = std::make_unique<ui::ChargesPage>(nullptr, "boss");
    child<QTabWidget>(page.get(), "chargesNotebook")->setCurrentIndex(1);
    return on_page<QTreeWidget>(std::move(page), "chargesTable", a, b);
}

Subject charge_deactivate(ScriptedDialogs& dialogs) {
    Id a = 0, b = 0;
    Subject t = on_two_charges(a, b);
    t.act = asks(dialogs, t.page.get(), "toggleChargeButton", "Deactivate Charge");
    t.state = {
        "SELECT student_charge_id, is_active, COALESCE(end_date, '-') FROM student_charges "
        "ORDER BY student_charge_id"};
    t.acted = {{s(a), "0", "2026-03-31"}, {s(b), "1", "-"}};
    t.end_asked = [a] {
        exec_main(
            "UPDATE student_charges SET is_active = 0, end_date = '2026-03-20' WHERE student_charge_id = " +
            s(a));
    };
    return t;
}

// Two expenses of the hostel's owner.
Subject on_two_expenses() {
    const Id owner = seed_user("owner");
    exec_main(
        "INSERT INTO expenses (user_id, expense_type, expense_category, expense_description, price, "
        "created_date) VALUES (" +
        s(owner) + ", 'Monthly', 'Electricity', 'K-Electric', 4200, '2026-03-01'), (" + s(owner) +
        ", 'Weekly', 'Food', 'سبزی', 900, '2026-03-02')");
    return on_page<QTreeWidget>(std::make_unique<ui::ExpensesManagementPage>(nullptr, "owner"), "table", 1,
                                2);
}

Subject expense_delete(ScriptedDialogs& dialogs) {
    Subject t = on_two_expenses();
    t.act = asks(dialogs, t.page.get(), "deleteButton", "Confirm");
    t.state = {"SELECT expense_description FROM expenses ORDER BY expense_id"};
    t.acted = {{"سبزی"}};
    t.end_asked = [] { exec_main("DELETE FROM expenses WHERE expense_id = 1"); };
    return t;
}

Subject user_delete(ScriptedDialogs& dialogs) {
    const Id a = seed_user("hina.baig", "Staff");
    const Id b = seed_user("zoya.çelik", "Staff");
    Subject t =
        on_page<QTableWidget>(std::make_unique<ui::UserManagementTab>(nullptr, "boss"), "usersTable", a, b);
    t.act = asks(dialogs, t.page.get(), "deleteUserButton", "Confirm Delete");
    t.state = {"SELECT username FROM user ORDER BY user_id"};
    t.acted = {{"boss"}, {"zoya.çelik"}};
    t.end_asked = [a] { exec_main("DELETE FROM user WHERE user_id = " + s(a)); };
    return t;
}

// Two walk-in tokens over three beds of a room: the one to be asked about holds two beds, the other one.
struct Tokens {
    Ground ground;
    std::string asked, other;
};
Tokens two_tokens() {
    auto db = store::connect_direct();
    Tokens out{insert_ground(db, {}, {}, 3, "Dorm-401A"), {}, {}};
    auto token = [&](std::vector<Id> beds, const std::string& guest) {
        return bookings::create_quick_booking(db, {std::move(beds), "600", guest, "", "0300-1234567", "",
                                                   "2026-03-10", "2026-03-20", "2026-09-20", "boss"})
            .token;
    };
    const Id first = out.ground.first_bed_id;
    out.asked = token({first, first + 1}, "Zeynep Gülşen Öztürk");
    out.other = token({first + 2}, "محمد زبیر");
    return out;
}

// The token fulfilment window over a host that outlives it (the window deletes itself once it allocates).
ui::FulfillBookingWindow* fulfilment_window(Subject& t) {
    t.page = std::make_unique<QWidget>();
    t.page->resize(1366, 768);
    t.page->show();
    return new ui::FulfillBookingWindow(t.page.get(), "boss");
}

// How the second bed of the token asked about is dealt with: taken, kept booked, or unbooked with its
// advance share returned (asked after whether to keep it).
enum class LeftOut { None, KeptBooked, Unbooked };

// The fulfilment window with two tokens. "📥 Load" stays reachable while a question is open and replaces
// the token and all its cards.
Subject token_fulfil(ScriptedDialogs& dialogs, LeftOut left_out) {
    const bool leaves_a_bed_out = left_out != LeftOut::None;
    const Tokens tokens = two_tokens();
    const Ground& g = tokens.ground;
    const std::string asked = tokens.asked, other = tokens.other;
    Subject t;
    auto* w = fulfilment_window(t);
    const auto load = [w](const std::string& number) {
        type_into(w, "tokenEntry", QString::fromStdString(number));
        child<QPushButton>(w, "loadButton")->click();
    };
    t.choose = [w, load, asked, leaves_a_bed_out] {
        load(asked);
        QWidget* second = child<QWidget>(w, "card_2");
        if (leaves_a_bed_out) child<QCheckBox>(second, "includeCheck")->click();
        child<QLineEdit>(second, "fullName")->setText("Андрей Соколов");
    };
    t.choose_other = [load, other] { load(other); };
    if (left_out == LeftOut::Unbooked)
        t.act = [&dialogs, w](const std::function<void()>& meanwhile) {
            dialogs.next_answer(Answer::No);
            dialogs.while_box_open("Advance for unbooked bed", meanwhile);
            click(w, "confirmButton");
        };
    else
        t.act = asks(dialogs, w, "confirmButton", leaves_a_bed_out ? "Excluded bed" : "Confirm");
    t.state = {
        "SELECT s.full_name, b.bed_id, b.booking_token FROM booking b JOIN student s ON "
        "s.student_id = b.student_id ORDER BY b.booking_id",
        "SELECT token_number, status, bed_ids FROM quick_booking ORDER BY quick_booking_id",
        "SELECT bed_id, status FROM bed ORDER BY bed_id"};
    t.refuses_other = true;
    t.acted = {{asked, "Active", s(g.first_bed_id) + "," + s(g.first_bed_id + 1)},
               {other, "Active", s(g.first_bed_id + 2)},
               {s(g.first_bed_id), "Booked"},
               {s(g.first_bed_id + 1), "Booked"},
               {s(g.first_bed_id + 2), "Booked"}};
    t.logged = Rows{{"boss", "Fulfill Token Loaded", "Token " + other + ", 1 bed(s)"}};
    t.end_asked = [asked] {
        exec_main("UPDATE quick_booking SET status = 'Cancelled' WHERE token_number = '" + asked + "'");
    };
    return t;
}

// Two students with an invoice each and no receipt file yet: "View Receipt" offers to draw it. Choosing
// the other student reloads the invoice list, and her invoice is chosen in it.
Subject invoice_receipt(ScriptedDialogs& dialogs) {
    seed_hostel();
    auto db = store::connect_db();
    const Stay hina = insert_stay(db, {.full_name = "Hina Baig", .roll_number = "HB-1"});
    const Stay zoya =
        insert_stay(db, {.full_name = "Zoya Çelik Øvergård", .roll_number = "ZÇ-2", .room_number = "102"});
    const Id asked =
        insert_payment(db, {.allocation_id = hina.allocation_id, .invoice_number = "INV-20260510-0001"});
    insert_payment(db, {.allocation_id = zoya.allocation_id, .invoice_number = "INV-20260510-0002"});
    auto page = std::make_unique<ui::InvoicesPage>(nullptr, "boss");
    page->resize(1366, 768);
    page->show();
    Subject t;
    auto* students = child<QTreeWidget>(page.get(), "studentsTable");
    auto* invoices = child<QTreeWidget>(page.get(), "invoicesTable");
    const auto pick = [students, invoices](Id student, const char* invoice) {
        choose_row(students, QString::number(student));
        choose_row(invoices, invoice, 1);
    };
    t.choose = [pick, hina] { pick(hina.student_id, "INV-20260510-0001"); };
    t.choose_other = [pick, zoya] { pick(zoya.student_id, "INV-20260510-0002"); };
    t.act = asks(dialogs, page.get(), "viewReceiptButton", "Receipt Not Found");
    t.page = std::move(page);
    t.state = {
        "SELECT p.invoice_number FROM payment_receipts r JOIN payment p ON p.payment_id = r.payment_id"};
    t.written = [] {
        Rows out;
        for (const char* n : {"INV-20260510-0001", "INV-20260510-0002"})
            if (std::filesystem::exists(util::receipts_dir() / (std::string(n) + ".pdf"))) out.push_back({n});
        return out;
    };
    t.acted = {{"INV-20260510-0001"}, {"INV-20260510-0001"}};
    t.end_asked = [asked] { exec_main("DELETE FROM payment WHERE payment_id = " + s(asked)); };
    return t;
}

// The log viewer filtered to one user's entries; while the save dialog is open the filter is set to the
// other user's and applied. What is shown when the user asked is what the file holds.
Subject log_export(ScriptedDialogs& dialogs) {
    seed_log("hina.baig", "Login", "first, of two", "2026-03-01 09:00:00");
    seed_log("zoya.çelik", "Add User", "Added user: محمد", "2026-03-02 10:00:00");
    seed_log("hina.baig", "Logout", "", "2026-03-03 11:00:00");
    Subject t;
    auto page = std::make_unique<ui::LogsPage>(nullptr, "boss");
    page->resize(1366, 768);
    page->show();
    QWidget* p = page.get();
    const auto show_user = [p](const char* user) {
        choose(p, "userFilterCombo", QString::fromUtf8(user));
        click(p, "applyButton");
    };
    t.choose = [show_user] { show_user("hina.baig"); };
    t.choose_other = [show_user] { show_user("zoya.çelik"); };
    const std::filesystem::path file = util::home_dir() / "asked_logs.csv";
    t.act = [&dialogs, p, file](const std::function<void()>& meanwhile) {
        dialogs.next_file(QString::fromStdString(file.string()));
        dialogs.while_box_open("Export Logs", meanwhile);
        click(p, "exportButton");
    };
    t.page = std::move(page);
    t.written = [file] { return file_lines(file); };
    t.acted = {{"ID,User,Action,Details,Timestamp\r"},
               {"3,hina.baig,Logout,,2026-03-03 11:00:00\r"},
               {"1,hina.baig,Login,\"first, of two\",2026-03-01 09:00:00\r"}};
    return t;
}

Subject report_delete(ScriptedDialogs& dialogs) {
    exec_main(
        "INSERT INTO reports (user_id, reports_type, category, start_date, end_date, created_date, "
        "output_format) VALUES (1, 'Revenue Summary Report', 'Financial Reports', '2026-03-01', "
        "'2026-03-31', '2026-03-05 09:00:00', 'PDF'), (1, 'Meal Plan Distribution', 'Operational Reports', "
        "'2026-03-01', '2026-03-31', '2026-03-04 09:00:00', 'CSV')");
    Subject t =
        on_page<QTreeWidget>(std::make_unique<ui::ReportsPage>(nullptr, "boss"), "reportsTable", 1, 2);
    t.act = asks(dialogs, t.page.get(), "deleteButton", "Confirm Delete");
    t.state = {"SELECT reports_type FROM reports ORDER BY reports_id"};
    t.acted = {{"Meal Plan Distribution"}};
    t.end_asked = [] { exec_main("DELETE FROM reports WHERE reports_id = 1"); };
    return t;
}

// Two checked-out students; "Allocate Again" sets the one asked about to "Inactive".
Subject mark_inactive(ScriptedDialogs& dialogs) {
    auto db = store::connect_db();
    insert_student(db, {.full_name = "Hina Baig", .status = "Checked out"});
    insert_student(db, {.full_name = "Zoya Çelik Øvergård", .status = "Checked out"});
    auto page = std::make_unique<ui::CheckoutDetails>(nullptr, "boss");
    page->resize(1366, 768);
    page->show();
    Subject t;
    auto* rows = child<QTreeWidget>(page.get(), "studentsTree");
    t.choose = [rows] { choose_row(rows, "Hina Baig", 1); };
    t.choose_other = [rows] { choose_row(rows, "Zoya Çelik Øvergård", 1); };
    t.act = asks(dialogs, page.get(), "allocateAgainButton", "Confirm");
    t.page = std::move(page);
    t.state = {"SELECT full_name, status FROM student ORDER BY student_id"};
    t.acted = {{"Hina Baig", "Inactive"}, {"Zoya Çelik Øvergård", "Checked out"}};
    t.end_asked = [] { exec_main("UPDATE student SET status = 'Inactive' WHERE full_name = 'Hina Baig'"); };
    t.refuses_with_info = true;
    return t;
}

// Clicks the bed's tile on the room map, as a user would.
void click_bed(QWidget* map, Id bed) {
    auto* grid = child<ui::RoomGrid>(map, "roomGrid");
    const QRect at = grid->bed_rect(bed);
    ASSERT_FALSE(at.isEmpty());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at.center());
}

// The room map, where a bed is chosen by clicking it, which draws the panel anew for it.
Subject on_map(Id asked, Id other) {
    Subject t;
    t.page = std::make_unique<ui::RoomVisualizationPage>(nullptr, "boss");
    t.page->resize(1366, 768);
    t.page->show();
    QWidget* p = t.page.get();
    t.choose = [p, asked] { click_bed(p, asked); };
    t.choose_other = [p, other] { click_bed(p, other); };
    return t;
}

// The room map with two free beds of one room.
Subject map_out_of_order(ScriptedDialogs& dialogs) {
    auto db = store::connect_db();
    const Ground g = insert_ground(db, {}, {}, 2, "Dorm-401A");
    const Id a = g.first_bed_id, b = g.first_bed_id + 1;
    Subject t = on_map(a, b);
    QWidget* p = t.page.get();
    t.act = asks(dialogs, p, "actionMarkOutOfOrder", "Mark out of order");
    t.state = {"SELECT bed_id, status FROM bed ORDER BY bed_id"};
    t.acted = {{s(a), "Out of Order"}, {s(b), "Available"}};
    t.end_asked = [a] { exec_main("UPDATE bed SET status = 'Booked' WHERE bed_id = " + s(a)); };
    return t;
}

// The bed list's status dialog stays open beside the list (it is not modal), so another bed may be chosen
// while its question is open.
Subject bed_status(ScriptedDialogs& dialogs) {
    auto db = store::connect_db();
    const Ground g = insert_ground(db, {}, {}, 2, "Dorm-401A");
    const Id a = g.first_bed_id, b = g.first_bed_id + 1;
    Subject t = on_page<QTreeWidget>(std::make_unique<ui::BedManagementPage>(nullptr, "boss"), "table", a, b);
    QWidget* p = t.page.get();
    t.act = [&dialogs, p](const std::function<void()>& meanwhile) {
        click(p, "editStatusButton");
        QDialog* d = open_dialog(p, "editBedStatusDialog");
        ASSERT_NE(d, nullptr);
        choose(d, "statusChoice", "Out of Order");
        dialogs.while_box_open("Confirm Status Change", meanwhile);
        click(d, "updateButton");
    };
    t.state = {"SELECT bed_id, status FROM bed ORDER BY bed_id"};
    t.acted = {{s(a), "Out of Order"}, {s(b), "Available"}};
    t.end_asked = [a] { exec_main("UPDATE bed SET status = 'Booked' WHERE bed_id = " + s(a)); };
    return t;
}

// Chooses the entry whose data is `id`, as a user would.
void choose_data(QWidget* root, const char* combo, Id id) {
    auto* c = child<QComboBox>(root, combo);
    const int i = c->findData(qlonglong(id));
    ASSERT_GE(i, 0) << combo << " has no " << id;
    c->setCurrentIndex(i);
}

// What the log gains for a token loaded into the fulfilment window, with what the window says it holds.
Rows loaded(QWidget* window) {
    Rows out;
    for (auto& e : log_entries())
        if (e.size() > 1 && e[1] == "Fulfill Token Loaded") out.push_back(std::move(e));
    out.push_back({child<QLabel>(window, "statusLine")->text().toStdString()});
    return out;
}

// A token whose second bed is no longer booked asks before it is loaded; "📥 Load" of another token stays
// reachable meanwhile.
Subject token_load(ScriptedDialogs& dialogs) {
    const Tokens tokens = two_tokens();
    const std::string asked = tokens.asked, other = tokens.other;
    exec_main("UPDATE bed SET status = 'Out of Order' WHERE bed_id = " + s(tokens.ground.first_bed_id + 1));
    Subject t;
    auto* w = fulfilment_window(t);
    t.choose = [w, asked] { type_into(w, "tokenEntry", QString::fromStdString(asked)); };
    t.choose_other = [w, other] {
        type_into(w, "tokenEntry", QString::fromStdString(other));
        child<QPushButton>(w, "loadButton")->click();
    };
    t.act = asks(dialogs, w, "loadButton", "Bed status warning");
    t.written = [w] { return loaded(w); };
    t.acted = {{"boss", "Fulfill Token Loaded", "Token " + other + ", 1 bed(s)"},
               {"boss", "Fulfill Token Loaded", "Token " + asked + ", 2 bed(s)"},
               {"Ready to allocate up to 2 student(s) for token " + asked + "."}};
    t.end_asked = [asked] {
        exec_main("UPDATE quick_booking SET status = 'Cancelled' WHERE token_number = '" + asked + "'");
    };
    return t;
}

// One student's stay on the first of three beds of a room. The user moves it to the second bed, and picks
// the third while asked.
Subject allocation_edit(ScriptedDialogs& dialogs) {
    auto db = store::connect_db();
    const Ground g = insert_ground(db, {}, {}, 3, "Dorm-401A");
    const Id zoya = insert_student(db, {.full_name = "Zoya Çelik Øvergård", .status = "Active"});
    db.exec("UPDATE bed SET status = 'Occupied' WHERE bed_id = " + s(g.first_bed_id));
    const Id a = insert_allocation(
        db, {.student_id = zoya, .room_id = g.room_id, .bed_id = g.first_bed_id, .meal_id = g.meal_id});
    auto page = std::make_unique<ui::AllocationEditPage>(nullptr, "boss", QString::number(zoya),
                                                         *allocation::load_allocation_summary(db, zoya));
    page->resize(1366, 768);
    page->show();
    QWidget* p = page.get();
    const auto pick_bed = [p](Id bed) {
        settle();
        click(p, QString("bedTile_%1").arg(bed));
    };
    Subject t;
    t.choose = [pick_bed, g] { pick_bed(g.first_bed_id + 1); };
    t.choose_other = [pick_bed, g] { pick_bed(g.first_bed_id + 2); };
    t.act = asks(dialogs, p, "saveChangesButton", "Confirm");
    t.page = std::move(page);
    t.state = {"SELECT allocation_status, bed_id FROM allocation",
               "SELECT bed_id, status FROM bed ORDER BY bed_id"};
    t.acted = {{"Active", s(g.first_bed_id + 1)},
               {s(g.first_bed_id), "Available"},
               {s(g.first_bed_id + 1), "Occupied"},
               {s(g.first_bed_id + 2), "Available"}};
    t.end_asked = [a] { check_out(a); };
    return t;
}

// A rise of the rent offers a voucher for the difference; while it is open the edit page is given another
// rent and reset.
Subject rent_voucher(ScriptedDialogs&) {
    auto db = store::connect_db();
    const Ground g = insert_ground(db, {}, {}, 1, "Dorm-401A");
    const Id zoya = insert_student(db, {.full_name = "Zoya Çelik Øvergård", .status = "Active"});
    db.exec("UPDATE bed SET status = 'Occupied'");
    const Id a = insert_allocation(db, {.student_id = zoya,
                                        .room_id = g.room_id,
                                        .bed_id = g.first_bed_id,
                                        .meal_id = g.meal_id,
                                        .rent_amount = 12000});
    auto page = std::make_unique<ui::AllocationEditPage>(nullptr, "boss", QString::number(zoya),
                                                         *allocation::load_allocation_summary(db, zoya));
    page->resize(1366, 768);
    page->show();
    QWidget* p = page.get();
    Subject t;
    t.choose = [p] { type_into(p, "rentAmount", "12500"); };
    t.choose_other = [p] {
        type_into(p, "rentAmount", "13000");
        click(p, "resetButton");
    };
    t.act = [p](const std::function<void()>& meanwhile) {
        click(p, "saveChangesButton");
        QDialog* d = open_dialog(p, "rentVoucherDialog");
        ASSERT_NE(d, nullptr);
        meanwhile();
        click(d, "createVoucherButton");
    };
    t.in_dialog = true;
    t.page = std::move(page);
    t.state = {"SELECT allocation_id, total_amount FROM payment", "SELECT rent_amount FROM allocation"};
    t.acted = {{s(a), "500.0"}, {"12500.0"}};
    // A stay checked out while the voucher is open owes no voucher on it.
    t.end_asked = [a] { check_out(a); };
    return t;
}

// Two stays; "➕ Add Charge" opens the charge dialog for the stay chosen, and the list of stays is
// reloaded and the other chosen while it is open.
Subject assign_charge(ScriptedDialogs&) {
    auto db = store::connect_db();
    const TwoStays two = two_stays(db);
    const Id hina = two.hina, a = two.a, b = two.b;
    const Id wifi = insert_charge_type(db, {.name = "Wi-Fi", .default_amount = 500});
    auto page = std::make_unique<ui::ChargesPage>(nullptr, "boss");
    child<QTabWidget>(page.get(), "chargesNotebook")->setCurrentIndex(1);
    page->resize(1366, 768);
    page->show();
    QWidget* p = page.get();
    Subject t;
    t.choose = [p, a] { choose_data(p, "allocationChoice", a); };
    t.choose_other = [p, b] {
        click(p, "reloadAllocationsButton");
        choose_data(p, "allocationChoice", b);
    };
    t.act = fills_dialog(p, "addChargeButton", "assignChargeDialog", "saveChargeButton",
                         [](QDialog* d) { choose(d, "typeChoice", "Wi-Fi (fixed)"); });
    t.in_dialog = true;
    t.page = std::move(page);
    t.state = {"SELECT allocation_id, charge_type_id, amount_per_unit FROM student_charges",
               "SELECT student_id FROM student_history WHERE event_type = 'charge_assigned'"};
    t.acted = {{s(a), s(wifi), "500.0"}, {s(hina)}};
    t.end_asked = [a] { check_out(a); };
    return t;
}

// "✏ Edit" on a charge type opens its dialog; another type is chosen in the list while it is open.
Subject charge_type_edit(ScriptedDialogs&) {
    auto db = store::connect_db();
    const Id a = insert_charge_type(db, {.name = "Wi-Fi", .default_amount = 500});
    const Id b = insert_charge_type(db, {.name = "Laundry", .default_amount = 300});
    Subject t = on_page<QTreeWidget>(std::make_unique<ui::ChargesPage>(nullptr, "boss"), "typesTable", a, b);
    QWidget* p = t.page.get();
    t.act = fills_dialog(p, "editTypeButton", "chargeTypeDialog", "saveTypeButton",
                         [](QDialog* d) { child<QLineEdit>(d, "nameEntry")->setText("Wi-Fi — 5 GHz"); });
    t.in_dialog = true;
    t.state = {"SELECT name FROM charge_types ORDER BY charge_type_id"};
    t.acted = {{"Wi-Fi — 5 GHz"}, {"Laundry"}};
    t.end_asked = [a] { exec_main("DELETE FROM charge_types WHERE charge_type_id = " + s(a)); };
    return t;
}

// "✏️ Edit User" opens the dialog for the user chosen; another user is chosen while it is open.
Subject user_edit(ScriptedDialogs&) {
    const Id a = seed_user("hina.baig", "Staff");
    const Id b = seed_user("zoya.çelik", "Staff");
    Subject t =
        on_page<QTableWidget>(std::make_unique<ui::UserManagementTab>(nullptr, "boss"), "usersTable", a, b);
    QWidget* p = t.page.get();
    t.act = fills_dialog(p, "editUserButton", "editUserDialog", "saveChangesButton",
                         [](QDialog* d) { type_into(d, "editEmailEdit", "hina@maple.example"); });
    t.in_dialog = true;
    t.state = {"SELECT username FROM user WHERE email = 'hina@maple.example'"};
    t.acted = {{"hina.baig"}};
    t.end_asked = [a] { exec_main("DELETE FROM user WHERE user_id = " + s(a)); };
    return t;
}

// "Allocate now" on a free bed of the map opens the allocation form for that bed; the other bed is
// clicked, and the map drawn again, while it is open.
Subject map_allocate(ScriptedDialogs&) {
    auto db = store::connect_db();
    const Ground g = insert_ground(db, {}, {}, 2, "Dorm-401A");
    insert_student(db, {.full_name = "Zoya Çelik Øvergård"});
    const Id a = g.first_bed_id, b = g.first_bed_id + 1;
    Subject t = on_map(a, b);
    QWidget* p = t.page.get();
    t.act = [p](const std::function<void()>& meanwhile) {
        click(p, "actionAllocateNow");
        QDialog* popup = open_dialog(p, "allocateBedPopup");
        ASSERT_NE(popup, nullptr);
        auto* form = child<ui::AllocationPage>(popup, {});
        form->_preselect_bed_flow();
        meanwhile();
        click(form, "allocateButton");
    };
    t.in_dialog = true;
    t.state = {"SELECT bed_id, allocation_status FROM allocation",
               "SELECT bed_id, status FROM bed ORDER BY bed_id"};
    t.acted = {{s(a), "Active"}, {s(a), "Occupied"}, {s(b), "Available"}};
    t.end_asked = [a] { exec_main("UPDATE bed SET status = 'Out of Order' WHERE bed_id = " + s(a)); };
    return t;
}

// Two backups, of the hostel under two names; the older is restored, and the newer chosen while asked.
Subject backup_restore(ScriptedDialogs& dialogs) {
    seed_hostel();
    const std::filesystem::path older = backup::write_backup(backup::RetentionTest::Manual).path;
    const std::filesystem::path asked = older.parent_path() / "hostel_backup_20260301_090000.db";
    std::filesystem::rename(older, asked);
    exec_main("UPDATE hostel SET hostel_name = 'Cedar Court — Ünal Wing'");
    const std::filesystem::path other = backup::write_backup(backup::RetentionTest::Manual).path;
    exec_main("UPDATE hostel SET hostel_name = 'مہمان خانہ'");
    auto page = std::make_unique<ui::BackupRestoreTab>(nullptr);
    page->resize(1366, 768);
    page->show();
    Subject t;
    auto* rows = child<QTableWidget>(page.get(), "backupHistoryTable");
    t.choose = [rows, asked] { choose_row(rows, QString::fromStdString(asked.filename().string()), 1); };
    t.choose_other = [rows, other] {
        choose_row(rows, QString::fromStdString(other.filename().string()), 1);
    };
    t.act = asks(dialogs, page.get(), "restoreButton", "Confirm Restore");
    t.page = std::move(page);
    t.state = {"SELECT hostel_name FROM hostel"};
    t.acted = {{"Maple House"}};
    t.end_asked = [asked] { std::filesystem::remove(asked); };
    return t;
}

// "Edit" on an expense opens its dialog; the other expense is chosen while it is open.
Subject expense_edit(ScriptedDialogs&) {
    Subject t = on_two_expenses();
    t.act = fills_dialog(t.page.get(), "editButton", "editExpenseDialog", "updateButton", [](QDialog* d) {
        child<QLineEdit>(d, "descriptionEntry")->setText("K-Electric — March");
    });
    t.in_dialog = true;
    t.state = {"SELECT expense_description FROM expenses ORDER BY expense_id"};
    t.acted = {{"K-Electric — March"}, {"سبزی"}};
    t.end_asked = [] { exec_main("DELETE FROM expenses WHERE expense_id = 1"); };
    return t;
}

// "✏ Edit" on a charge with a new amount asks where the amount applies; the other charge is chosen while
// that is open.
Subject charge_edit(ScriptedDialogs&) {
    Id a = 0, b = 0;
    Subject t = on_two_charges(a, b);
    QWidget* p = t.page.get();
    t.act = [p](const std::function<void()>& meanwhile) {
        click(p, "editChargeButton");
        QDialog* d = open_dialog(p, "assignChargeDialog");
        ASSERT_NE(d, nullptr);
        type_into(d, "amountEntry", "650");
        click(d, "saveChargeButton");
        QPointer<QDialog> q = open_dialog(d, "propagateDialog");
        ASSERT_NE(q, nullptr);
        meanwhile();
        if (q) click(q, "applyButton");
    };
    t.in_dialog = true;
    t.state = {"SELECT student_charge_id, amount_per_unit FROM student_charges ORDER BY student_charge_id"};
    t.acted = {{s(a), "650.0"}, {s(b), "300.0"}};
    t.end_asked = [a] { exec_main("DELETE FROM student_charges WHERE student_charge_id = " + s(a)); };
    return t;
}

// "✏ Edit Booking" opens the booking window for the booking chosen, where the free bed is ticked; the
// other booking is chosen, and the list drawn again, while it is open.
Subject booking_edit(ScriptedDialogs&) {
    const TwoBookings two = two_bookings();
    QWidget* tab = nullptr;
    Subject t = on_bookings(two, tab);
    const Id free_bed = two.ground.first_bed_id + 2;
    t.act = fills_dialog(
        tab, "editBookingButton", "bookingWindow", "saveBookingButton",
        [free_bed](QDialog* d) { child<QRadioButton>(d, QString("bedRadio_%1").arg(free_bed))->click(); });
    t.in_dialog = true;
    t.state = {"SELECT booking_id, bed_id, booking_status FROM booking ORDER BY booking_id"};
    t.acted = {{s(two.a), s(free_bed), "Active"}, {s(two.b), s(two.ground.first_bed_id + 1), "Active"}};
    t.end_asked = [a = two.a] {
        exec_main("UPDATE booking SET booking_status = 'Cancelled' WHERE booking_id = " + s(a));
    };
    return t;
}

// "🛏 Allocate Now" opens the allocation window for the booking chosen; the other booking is chosen while
// it is open.
Subject booking_allocate(ScriptedDialogs&) {
    const TwoBookings two = two_bookings();
    QWidget* tab = nullptr;
    Subject t = on_bookings(two, tab);
    t.act =
        fills_dialog(tab, "allocateNowButton", "allocateNowWindow", "saveAllocationButton", [](QDialog*) {});
    t.in_dialog = true;
    t.state = {"SELECT booking_id, booking_status FROM booking ORDER BY booking_id",
               "SELECT bed_id, allocation_status FROM allocation"};
    t.acted = {{s(two.a), "Allocated"}, {s(two.b), "Active"}, {s(two.ground.first_bed_id), "Active"}};
    t.end_asked = [a = two.a] {
        exec_main("UPDATE booking SET booking_status = 'Cancelled' WHERE booking_id = " + s(a));
    };
    return t;
}

// "Change Room / Bed" on the first card of the token asked about; the other token is loaded, replacing all
// cards, while the dialog is open. Nothing of the other token's cards changes.
Subject change_bed(ScriptedDialogs&) {
    const Tokens tokens = two_tokens();
    Id spare = 0;
    {
        auto db = store::connect_db();
        spare = insert_bed(db, {.room_id = tokens.ground.room_id, .bed_number = 4});
    }
    Subject t;
    auto* w = fulfilment_window(t);
    const auto load = [w](const std::string& number) {
        type_into(w, "tokenEntry", QString::fromStdString(number));
        child<QPushButton>(w, "loadButton")->click();
    };
    t.choose = [load, asked = tokens.asked] { load(asked); };
    t.choose_other = [load, other = tokens.other] { load(other); };
    t.act = [w, spare](const std::function<void()>& meanwhile) {
        click(child<QWidget>(w, "card_1"), "changeBedButton");
        QPointer<QDialog> d = open_dialog(w, "changeBedDialog");
        ASSERT_NE(d, nullptr);
        child<QListWidget>(d, "roomList")->setCurrentRow(0);
        click(d, QString("bedButton_%1").arg(spare));
        meanwhile();
        if (d) click(d, "applyBedButton");
    };
    t.in_dialog = true;
    // Each card, and whether it was moved to the spare bed.
    t.written = [w] {
        Rows out;
        for (auto* card : w->findChildren<QGroupBox*>())
            if (card->objectName().startsWith("card_"))
                out.push_back({card->objectName().toStdString(),
                               card->title().contains(" / Bed 4 ") ? "moved" : "as loaded"});
        return out;
    };
    t.acted = {{"card_1", "as loaded"}};
    return t;
}

// A student's window over a host that outlives it (saving a profile closes the window).
ui::StudentDetailWindow* student_window(Subject& t, Id student) {
    t.page = std::make_unique<QWidget>();
    t.page->resize(1366, 768);
    t.page->show();
    auto* win = new ui::StudentDetailWindow(t.page.get(), QString::number(student), "boss");
    win->show();
    return win;
}

// The students a saved profile names (in capitals, as the profile has them), of the two given.
Rows profile_names(const std::filesystem::path& file, const char* asked, const char* other) {
    Rows out;
    if (!std::filesystem::exists(file)) return out;
    const std::string text = read_pdf(file.string()).text;
    for (const char* name : {asked, other})
        if (text.find(name) != std::string::npos) out.push_back({name});
    return out;
}

// "⬇ Download PDF" under `root` saves the profile to `file`; the meanwhile runs while the save dialog is
// open.
Act saves_profile(ScriptedDialogs& dialogs, QPointer<QWidget> root, const std::filesystem::path& file) {
    return [&dialogs, root, file](const std::function<void()>& meanwhile) {
        dialogs.next_file(QString::fromStdString(file.string()));
        dialogs.while_box_open("Save Student Profile", meanwhile);
        if (root) click(root, "downloadPdfButton");
    };
}

// "⬇ Download PDF" in a student's window; while the save dialog is open the student is renamed and the
// window drawn again. The file holds the profile as it was when the user asked.
Subject profile_export(ScriptedDialogs& dialogs) {
    Id hina = 0;
    {
        auto db = store::connect_db();
        hina = insert_student(db, {.full_name = "Hina Baig", .status = "Active"});
    }
    Subject t;
    QPointer<ui::StudentDetailWindow> win = student_window(t, hina);
    const std::filesystem::path file = util::home_dir() / "asked_profile.pdf";
    t.choose = [] {};
    t.choose_other = [win, hina] {
        exec_main("UPDATE student SET full_name = 'Hina Qureshi' WHERE student_id = " + s(hina));
        if (win) win->refresh_all();
    };
    t.act = saves_profile(dialogs, win.data(), file);
    t.written = [file] { return profile_names(file, "HINA BAIG", "HINA QURESHI"); };
    t.acted = {{"HINA BAIG"}};
    return t;
}

// "⬇ Download PDF" in the pop-up of a checked-out student; while the save dialog is open she is renamed
// and the other student is chosen in the list.
Subject checked_out_profile_export(ScriptedDialogs& dialogs) {
    auto db = store::connect_db();
    const Id hina = insert_student(db, {.full_name = "Hina Baig", .status = "Checked out"});
    insert_student(db, {.full_name = "Zoya Celik", .status = "Checked out"});
    auto page = std::make_unique<ui::CheckoutDetails>(nullptr, "boss");
    page->resize(1366, 768);
    page->show();
    QWidget* p = page.get();
    Subject t;
    auto* rows = child<QTreeWidget>(p, "studentsTree");
    t.choose = [rows] { choose_row(rows, "Hina Baig", 1); };
    t.choose_other = [rows, hina] {
        exec_main("UPDATE student SET full_name = 'Hina Qureshi' WHERE student_id = " + s(hina));
        choose_row(rows, "Zoya Celik", 1);
    };
    const std::filesystem::path file = util::home_dir() / "asked_profile.pdf";
    t.act = [&dialogs, p, file](const std::function<void()>& meanwhile) {
        click(p, "viewDetailButton");
        QWidget* popup = p->findChild<QWidget*>("checkedOutPopup");
        ASSERT_NE(popup, nullptr);
        saves_profile(dialogs, popup, file)(meanwhile);
    };
    t.page = std::move(page);
    t.written = [file] { return profile_names(file, "HINA BAIG", "ZOYA CELIK"); };
    t.acted = {{"HINA BAIG"}};
    return t;
}

// "➕ Assign Charge" in the charges tab of a student's window opens the charge dialog for her stay; the
// window is drawn again while it is open.
Subject student_window_assign_charge(ScriptedDialogs&) {
    auto db = store::connect_db();
    const TwoStays two = two_stays(db);
    const Id wifi = insert_charge_type(db, {.name = "Wi-Fi", .default_amount = 500});
    Subject t;
    QPointer<ui::StudentDetailWindow> win = student_window(t, two.hina);
    win->show_tab(ui::StudentDetailWindow::CHARGES_TAB);
    QWidget* tab = win->tab(ui::StudentDetailWindow::CHARGES_TAB);
    t.choose = [] {};
    t.choose_other = [win] {
        if (win) win->refresh_all();
    };
    t.act = fills_dialog(tab, "assignChargeButton", "assignChargeDialog", "saveChargeButton",
                         [](QDialog* d) { choose(d, "typeChoice", "Wi-Fi (fixed)"); });
    t.in_dialog = true;
    t.state = {"SELECT allocation_id, charge_type_id FROM student_charges"};
    t.acted = {{s(two.a), s(wifi)}};
    t.end_asked = [a = two.a] { check_out(a); };
    return t;
}

// "➕ Upload Document" in a student's window; the window is drawn again while the upload dialog is open.
Subject document_upload(ScriptedDialogs&) {
    Id zoya = 0;
    {
        auto db = store::connect_db();
        zoya = insert_student(db, {.full_name = "Zoya Çelik Øvergård", .status = "Active"});
    }
    const std::filesystem::path source = util::home_dir() / "enrolment.txt";
    std::ofstream(source) << "enrolment letter\n";
    Subject t;
    QPointer<ui::StudentDetailWindow> win = student_window(t, zoya);
    win->show_tab(ui::StudentDetailWindow::DOCUMENTS_TAB);
    QWidget* tab = win->tab(ui::StudentDetailWindow::DOCUMENTS_TAB);
    t.choose = [] {};
    t.choose_other = [win] {
        if (win) win->refresh_all();
    };
    t.act =
        fills_dialog(tab, "uploadDocumentButton", "uploadDocumentDialog", "saveButton", [source](QDialog* d) {
            child<QLineEdit>(d, "documentPath")->setText(QString::fromStdString(source.string()));
        });
    t.in_dialog = true;
    t.state = {"SELECT student_id, document_type FROM student_documents"};
    t.acted = {{s(zoya), "other"}};
    t.end_asked = [zoya] { exec_main("DELETE FROM student WHERE student_id = " + s(zoya)); };
    return t;
}

// "📌 Pre-Book" opens the booking window for the student chosen, where a bed is ticked; the other
// student is chosen, and the list drawn again, while it is open.
Subject pre_book(ScriptedDialogs&) {
    auto db = store::connect_db();
    const Ground g = insert_ground(db, {}, {}, 2, "Dorm-401A");
    const Id hina = insert_student(db, {.full_name = "Hina Baig", .status = "Inactive"});
    insert_student(db, {.full_name = "Zoya Çelik Øvergård", .status = "Inactive"});
    auto page = std::make_unique<ui::StudentManagementPage>(nullptr, "boss");
    page->resize(1366, 768);
    page->show();
    QWidget* p = page.get();
    Subject t;
    auto* rows = child<QAbstractItemView>(p, "tree");
    t.choose = [rows] { choose_row(rows, "Hina Baig", 1); };
    t.choose_other = [p, rows] {
        click(p, "refreshButton");
        choose_row(rows, "Zoya Çelik Øvergård", 1);
    };
    const Id bed = g.first_bed_id;
    t.act = fills_dialog(p, "preBookButton", "bookingWindow", "saveBookingButton", [bed](QDialog* d) {
        child<QListWidget>(d, "roomList")->setCurrentRow(0);
        child<QRadioButton>(d, QString("bedRadio_%1").arg(bed))->click();
    });
    t.in_dialog = true;
    t.page = std::move(page);
    t.state = {"SELECT student_id, bed_id, booking_status FROM booking",
               "SELECT full_name, status FROM student ORDER BY student_id"};
    t.acted = {{s(hina), s(bed), "Active"}, {"Hina Baig", "Booked"}, {"Zoya Çelik Øvergård", "Inactive"}};
    t.end_asked = [hina] { exec_main("UPDATE student SET status = 'Active' WHERE student_id = " + s(hina)); };
    return t;
}

// "📋  Bulk booking" on the room map opens the walk-in token window, where the first bed is ticked; the
// other bed is clicked on the map, drawing it again, while the window is open.
Subject map_bulk_booking(ScriptedDialogs&) {
    auto db = store::connect_db();
    const Ground g = insert_ground(db, {}, {}, 2, "Dorm-401A");
    const Id a = g.first_bed_id, b = g.first_bed_id + 1;
    Subject t = on_map(a, b);
    t.act = fills_dialog(t.page.get(), "bulkBookingButton", "quickBookingWindow", "bookNowButton",
                         [a](QDialog* d) {
                             auto* tick = child<QAbstractButton>(d, QString("bedCheck_%1").arg(a));
                             QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(6, tick->height() / 2));
                             type_into(d, "guestName", "Hamza");
                         });
    t.in_dialog = true;
    t.state = {"SELECT guest_name, bed_ids, status FROM quick_booking",
               "SELECT bed_id, status FROM bed ORDER BY bed_id"};
    t.acted = {{"Hamza", s(a), "Active"}, {s(a), "Booked"}, {s(b), "Available"}};
    t.end_asked = [a] { exec_main("UPDATE bed SET status = 'Out of Order' WHERE bed_id = " + s(a)); };
    return t;
}

struct PageCase {
    const char* name;
    Make make;
};
void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

const PageCase PAGES[] = {
    {"Checkout", [](ScriptedDialogs& d) { return checkout(d, false); }},
    {"CheckoutFeeDecision", [](ScriptedDialogs& d) { return checkout(d, true); }},
    {"StudentCheckout", [](ScriptedDialogs& d) { return student_checkout(d, false); }},
    {"StudentCheckoutFeeDecision", [](ScriptedDialogs& d) { return student_checkout(d, true); }},
    {"TokenCancel", [](ScriptedDialogs& d) { return token_cancel(d, false); }},
    {"TokenRefund", [](ScriptedDialogs& d) { return token_cancel(d, true); }},
    {"TokenFulfil", [](ScriptedDialogs& d) { return token_fulfil(d, LeftOut::None); }},
    {"TokenFulfilLeavingABedOut", [](ScriptedDialogs& d) { return token_fulfil(d, LeftOut::KeptBooked); }},
    {"TokenFulfilAdvanceOfAnUnbookedBed",
     [](ScriptedDialogs& d) { return token_fulfil(d, LeftOut::Unbooked); }},
    {"TokenLoadBedStatusWarning", &token_load},
    {"BookingCancel", [](ScriptedDialogs& d) { return booking_cancel(d, false); }},
    {"BookingRefund", [](ScriptedDialogs& d) { return booking_cancel(d, true); }},
    {"RoomDelete", &room_delete},
    {"RoomTypeDelete", &room_type_delete},
    {"MealDelete", &meal_delete},
    {"ChargeDeactivate", &charge_deactivate},
    {"ExpenseDelete", &expense_delete},
    {"UserDelete", &user_delete},
    {"InvoiceReceiptNotFound", &invoice_receipt},
    {"LogExport", &log_export},
    {"ReportDelete", &report_delete},
    {"CheckedOutMarkInactive", &mark_inactive},
    {"RoomMapOutOfOrder", &map_out_of_order},
    {"BedStatusChange", &bed_status},
    {"AllocationEditSave", &allocation_edit},
    {"RentAdjustmentVoucher", &rent_voucher},
    {"AssignCharge", &assign_charge},
    {"ChargeTypeEdit", &charge_type_edit},
    {"UserEdit", &user_edit},
    {"RoomMapAllocate", &map_allocate},
    {"RoomMapBulkBooking", &map_bulk_booking},
    {"BackupRestore", &backup_restore},
    {"ExpenseEdit", &expense_edit},
    {"ChargeEditAmountApplied", &charge_edit},
    {"BookingEdit", &booking_edit},
    {"PreBooking", &pre_book},
    {"BookingAllocateNow", &booking_allocate},
    {"FulfilmentChangeBed", &change_bed},
    {"ProfileExport", &profile_export},
    {"CheckedOutProfileExport", &checked_out_profile_export},
    {"StudentWindowAssignCharge", &student_window_assign_charge},
    {"DocumentUpload", &document_upload},
};

class AskedRowTest : public AppTest, public ::testing::WithParamInterface<PageCase> {
protected:
    void SetUp() override {
        AppTest::SetUp();
        clock = std::make_unique<util::ScopedFixedClock>("2026-03-15 10:00:00");
        session::set_logged_in("boss", "Admin", seed_user("boss", "Admin"));
        subject = GetParam().make(dialogs);
        ASSERT_TRUE(subject.choose && subject.choose_other);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(subject.page.get()));
        subject.choose();
        dialogs.clear();
    }
    void TearDown() override {
        subject = {};
        flush_deletes();
        AppTest::TearDown();
    }
    std::unique_ptr<util::ScopedFixedClock> clock;
    Subject subject;
};

TEST_P(AskedRowTest, AnotherRowChosenWhileAskedIsLeftAlone) {
    const std::size_t logs = log_entries().size();
    bool asked = false;
    std::size_t boxes = 0;
    subject.act([&] {
        asked = true;
        subject.choose_other();
        boxes = dialogs.shown().size();
    });
    ASSERT_TRUE(asked);
    flush_deletes();
    EXPECT_EQ(read(subject), subject.acted);
    if (subject.logged) {
        const Rows all = log_entries();
        EXPECT_EQ(Rows(all.begin() + std::ptrdiff_t(std::min(logs, all.size())), all.end()), *subject.logged);
    }
    if (!subject.refuses_other) return;
    bool warned = false;
    for (std::size_t i = boxes; i < dialogs.shown().size(); ++i) {
        const ShownBox& b = dialogs.shown()[i];
        EXPECT_NE(b.kind, BoxKind::Information) << b.title.toStdString() << ": " << b.text.toStdString();
        warned = warned || b.kind == BoxKind::Warning;
    }
    EXPECT_TRUE(warned);
}

TEST_P(AskedRowTest, ARowThatEndedWhileAskedIsRefusedAndSaidSo) {
    if (!subject.end_asked) GTEST_SKIP() << "nothing can end what was asked about";
    Rows before;
    std::size_t boxes = 0;
    bool asked = false;
    subject.act([&] {
        asked = true;
        subject.end_asked();
        before = read(subject);
        boxes = dialogs.shown().size();
    });
    ASSERT_TRUE(asked);
    if (!subject.in_dialog) {
        ASSERT_GT(boxes, 0u);
    }
    flush_deletes();
    EXPECT_EQ(read(subject), before);
    bool told = false;
    for (std::size_t i = boxes; i < dialogs.shown().size(); ++i) {
        const ShownBox& b = dialogs.shown()[i];
        if (subject.refuses_with_info) {
            told = true;
            continue;
        }
        EXPECT_NE(b.kind, BoxKind::Information) << b.title.toStdString() << ": " << b.text.toStdString();
        told = told || b.kind == BoxKind::Warning || b.kind == BoxKind::Error;
    }
    EXPECT_TRUE(told);
}

INSTANTIATE_TEST_SUITE_P(Pages, AskedRowTest, ::testing::ValuesIn(PAGES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
