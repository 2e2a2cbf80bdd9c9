/*
 * Fills a new main database and a new log database with a made-up hostel whose size grows in step
 * with the scale. Rooms, beds, students and stays are written first, and the list of stays then
 * drives everything that is billed. Fees, payments and bills are gathered in memory, refer to each
 * other by index, and are written in date order, at which point the indexes become row ids. Random
 * choices come from one seeded generator and dates are counted from today, so the same seed draws
 * the same numbers while the dates move with the calendar.
 */
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "hostel_generator.h"

#include "activity/log_store.h"
#include "session/passwords.h"
#include "store/db.h"
#include "store/default_data.h"
#include "store/schema.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/paths.h"

namespace bunkhold::bench {

using util::Date;

namespace {

// All draws share one engine, so adding or removing a draw anywhere shifts every later one.
// between() includes both ends: between(0, 19) can return 0 and 19.
struct Rng {
    explicit Rng(std::uint64_t seed) : e(seed) {}
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(e); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(e) < p; }
    std::mt19937_64 e;
};

// Drawn with between(0, 19), and LAST with between(0, 14), so those bounds must follow the lengths
// of these lists.
const char* const FIRST[] = {"Ali", "Sara", "Omar", "Ayesha", "Bilal", "Hina", "Usman", "Zara", "Hamza", "Fatima",
                             "Ahmed", "Maryam", "Hassan", "Noor", "Imran", "Sana", "Kamran", "Amna", "Tariq", "Iqra"};
const char* const LAST[] = {"Khan", "Ahmed", "Malik", "Qureshi", "Sheikh", "Butt", "Raza", "Hussain", "Iqbal",
                            "Chaudhry", "Mirza", "Siddiqui", "Javed", "Aslam", "Farooq"};
const char* const MONTHS[] = {"January", "February", "March",     "April",   "May",      "June",
                              "July",    "August",   "September", "October", "November", "December"};
const char* const COLLEGES[] = {"City College", "Government University", "Institute of Technology",
                                "Medical College", "School of Business"};

// What billing needs to know of an allocation once its row is written. The rent is for a day or a
// month, as the stay is paid, and includes the meal plan.
struct Stay {
    long long allocation_id;
    long long student_id;
    long long room_id;
    long long bed_id;
    Date start;
    Date end;  // last billed day (today for active stays)
    bool active;
    bool daily;
    double rent;
};

// The counter's last six digits follow the date and its millions go after the dash, so numbers
// stay distinct beyond a million payments. Counter 1234567 on 5 March 2024 gives
// INV-20240305234567-0001.
std::string invoice_for(const Date& d, long long counter) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "INV-%04d%02u%02u%06lld-%04lld", d.year(), d.month(), d.day(), counter % 1000000,
                  (counter / 1000000) % 10000);
    return buf;
}

}  // namespace

// Deletes the databases the current paths lead to, so HOME must already point at the hostel to be
// made.
HostelSummary make_hostel(int scale, std::uint64_t seed) {
    Rng rng(seed);
    std::filesystem::remove(util::main_db_path());
    std::filesystem::remove(util::log_db_path());
    // Schema and default data come before any insert: room types 1 to 4 and meals 1 to 9 are
    // referred to by id below and never inserted here.
    store::initialize_database();
    store::initialize_default_data();
    activity::initialize_db();

    // Read once, so that all dates derived from it agree even when the run passes midnight.
    const Date today = Date::today();
    const std::string now = util::now_local();
    SQLite::Database db = store::connect_db();
    // One transaction for the whole main database: without it each insert would commit by itself,
    // and an exception halfway rolls everything back.
    SQLite::Transaction tx(db);

    db.exec("INSERT INTO hostel (hostel_name, hostel_type, owner_name, phone_number, email, address, city, area, "
            "postal_code) VALUES ('Large Hostel', 'Boys', 'Owner', '0300 0000000', 'office@hostel.example', "
            "'1 University Road', 'Lahore', 'Gulberg', '54000')");
    {
        const std::string hash = session::hash_password("benchpass1");
        SQLite::Statement u(db, "INSERT INTO user (username, password, role, email, recovery_word, hostel_name, city, "
                                "created_date, policy_accepted) VALUES (?, ?, ?, 'x@hostel.example', ?, "
                                "'Large Hostel', 'Lahore', ?, 1)");
        // Gives bench_Admin, bench_Manager and bench_Staff; the page benchmarks log in as the
        // first of them.
        for (const char* role : {"Admin", "Manager", "Staff"}) {
            u.bind(1, std::string("bench_") + role);
            u.bind(2, hash);
            u.bind(3, role);
            u.bind(4, hash);
            u.bind(5, now);
            u.exec();
            u.reset();
        }
    }

    // Rooms and beds: 250 rooms with 1,200 beds a scale.
    const int rooms = 250 * scale;
    // Two parallel lists: position n holds a bed's id in one and its room's id in the other. Stays
    // pick a bed by that position.
    std::vector<long long> bed_ids, bed_room;
    std::vector<double> type_monthly = {12000, 18000, 22000, 8000}, type_daily = {500, 800, 1000, 300};
    std::vector<int> room_type_of;
    {
        SQLite::Statement r(db, "INSERT INTO room (room_type_id, room_number, number_of_beds) VALUES (?, ?, ?)");
        SQLite::Statement b(db, "INSERT INTO bed (room_id, bed_number, status) VALUES (?, ?, 'Available')");
        for (int i = 0; i < rooms; ++i) {
            int type = i % 4;
            // Four rooms of five beds and one of four make 24 beds in five rooms, hence 1,200 in
            // 250.
            int beds = (i % 5 == 4) ? 4 : 5;
            r.bind(1, type + 1);
            // Five floors of fifty rooms: index 0 is 101, 49 is 150, 50 is 201 and 249 is 550.
            // From index 250 on the numbers repeat with a suffix, so 250 becomes 101-1.
            std::string number = std::to_string(100 * (1 + (i % 250) / 50) + i % 50 + 1);
            if (i >= 250) number.append(1, '-').append(std::to_string(i / 250));
            r.bind(2, number);
            r.bind(3, beds);
            r.exec();
            r.reset();
            long long room_id = db.getLastInsertRowid();
            // Pushed in the order the rooms are made, so a room's type lies at its id minus one.
            room_type_of.push_back(type);
            for (int n = 1; n <= beds; ++n) {
                b.bind(1, static_cast<int64_t>(room_id));
                b.bind(2, n);
                b.exec();
                b.reset();
                bed_ids.push_back(db.getLastInsertRowid());
                bed_room.push_back(room_id);
            }
        }
    }

    // Students: 6,000 a scale.
    const int students = 6000 * scale;
    {
        SQLite::Statement s(db, "INSERT INTO student (full_name, father_name, dob, age, gender, national_id, phone, "
                                "email, college, year, roll_number, created_date, status, verified) VALUES "
                                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Inactive', ?)");
        // Everyone starts as Inactive; the updates after the stays set the real status. The
        // running number in name, national id, phone, email and roll number keeps each of these
        // distinct.
        for (int i = 0; i < students; ++i) {
            std::string first = FIRST[rng.between(0, 19)], last = LAST[rng.between(0, 14)];
            int age = rng.between(17, 26);
            s.bind(1, first + " " + last + " " + std::to_string(i + 1));
            s.bind(2, std::string(FIRST[rng.between(0, 19)]) + " " + last);
            // A fixed digit before each drawn one gives months 01 to 09 and days 10 to 19, so the
            // date is valid in any year.
            s.bind(3, std::to_string(today.year() - age) + "-0" + std::to_string(rng.between(1, 9)) + "-1" +
                          std::to_string(rng.between(0, 9)));
            s.bind(4, age);
            s.bind(5, (i % 3 == 0) ? "Female" : "Male");
            s.bind(6, "35202-" + std::to_string(1000000 + i) + "-" + std::to_string(i % 10));
            s.bind(7, "0300" + std::to_string(1000000 + i));
            s.bind(8, "student" + std::to_string(i + 1) + "@mail.example");
            s.bind(9, COLLEGES[i % 5]);
            s.bind(10, rng.between(1, 4));
            s.bind(11, "R-" + std::to_string(10000 + i));
            s.bind(12, today.add_days(-rng.between(0, 1095)).str() + " 09:00:00");
            s.bind(13, rng.chance(0.7) ? 1 : 0);
            s.exec();
            s.reset();
        }
    }

    // Stays: 1,100 active (about 10% daily) on distinct beds, and three years of checked-out stays.
    std::vector<Stay> stays;
    SQLite::Statement alloc(db, "INSERT INTO allocation (student_id, room_id, bed_id, meal_id, allocation_date, "
                                "expected_checkout_date, checkout_date, allocation_status, rent_amount, "
                                "security_deposit, advance_paid, payment_cycle, created_date) VALUES "
                                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)");
    // Writes one allocation at once and records it in `stays` with its new id. The bed index leads
    // to the room, and the room to the type that sets the price.
    auto add_stay = [&](long long student, std::size_t bed_index, Date start, Date end, bool active, bool daily) {
        // Relies on room ids running from 1 without gaps, which holds because the rooms were
        // inserted into a new database.
        int type = room_type_of[bed_room[bed_index] - 1];
        // Daily stays take meals 1 to 5; monthly ones take meal 1 half the time and otherwise one
        // of 6 to 9.
        int meal = daily ? rng.between(1, 5) : (rng.chance(0.5) ? 1 : rng.between(6, 9));
        // Indexed by meal id, with place 0 unused. A monthly stay in a room of type 1 with meal 8
        // costs 18000 + 250 = 18250; a daily one of type 0 with meal 5 costs 500 + 25 = 525.
        double meal_price[] = {0, 0, 5, 10, 10, 25, 150, 250, 250, 500};
        double rent = (daily ? type_daily[type] : type_monthly[type]) + meal_price[meal];
        Date expected = active ? (daily ? today.add_days(rng.between(1, 30)) : start.add_months(12)) : end;
        alloc.bind(1, static_cast<int64_t>(student));
        alloc.bind(2, static_cast<int64_t>(bed_room[bed_index]));
        alloc.bind(3, static_cast<int64_t>(bed_ids[bed_index]));
        alloc.bind(4, meal);
        alloc.bind(5, start.str());
        alloc.bind(6, expected.str());
        // Binding without a value stores NULL, the checkout date of a stay that has not ended. It
        // has to be bound explicitly, since reset() keeps the values of the row before.
        if (active) alloc.bind(7);
        else alloc.bind(7, end.str());
        alloc.bind(8, active ? "Active" : "Checked Out");
        alloc.bind(9, rent);
        alloc.bind(10, daily ? 0.0 : 5000.0);
        alloc.bind(11, daily ? "Daily" : "Monthly");
        alloc.bind(12, start.str() + " 10:00:00");
        alloc.exec();
        alloc.reset();
        stays.push_back({db.getLastInsertRowid(), student, bed_room[bed_index], bed_ids[bed_index], start,
                         active ? today : end, active, daily, rent});
    };
    const int active = 1100 * scale;
    for (int i = 0; i < active; ++i) {
        // Spreads 1,100 stays over 1,200 beds without using one twice: the step is 12/11, so stay
        // 10 gets index 10 and stay 11 gets index 12. One bed in twelve stays free, spread over
        // the whole house.
        std::size_t bed_index = std::size_t(i) * bed_ids.size() / std::size_t(active);
        bool daily = i % 10 == 0;
        // Monthly stays begin on day 1 to 28, a day that every month has, so their due dates need
        // no adjusting in February. In the current month that day may still lie ahead, which the
        // next line pulls back to today.
        Date start = daily ? today.add_days(-rng.between(0, 20))
                           : Date(today.year(), today.month(), 1).add_months(-rng.between(0, 30)).add_days(rng.between(0, 27));
        if (start > today) start = today;
        add_stay(i + 1, bed_index, start, today, true, daily);
    }
    const int past = 3000 * scale;
    for (int i = 0; i < past; ++i) {
        // Past stays take the students after the active ones, one stay each. At scale 1 these are
        // ids 1101 to 4100, and 4101 to 6000 never had a stay and remain Inactive.
        long long student = active + 1 + i;
        Date start = today.add_months(-36).first_of_month().add_days(rng.between(0, 27)).add_months(rng.between(0, 24));
        Date end = start.add_months(rng.between(3, 12)).add_days(-1);
        // A start twelve months back with a twelve-month stay can end later this month; a
        // checked-out stay must have ended by yesterday.
        if (end >= today) end = today.add_days(-1);
        add_stay(student, std::size_t(rng.between(0, int(bed_ids.size()) - 1)), start, end, false, false);
    }
    // Runs before the "Checked out" update, which leaves out students already marked Active, so a
    // current stay wins over a past one.
    db.exec("UPDATE student SET status = 'Active' WHERE student_id IN (SELECT student_id FROM allocation WHERE "
            "allocation_status = 'Active')");
    db.exec("UPDATE student SET status = 'Checked out' WHERE student_id IN (SELECT student_id FROM allocation WHERE "
            "allocation_status = 'Checked Out') AND status <> 'Active'");
    db.exec("UPDATE bed SET status = 'Occupied' WHERE bed_id IN (SELECT bed_id FROM allocation WHERE "
            "allocation_status = 'Active')");

    // Fee rows with their payments: the first row of each stay, then one "Monthly Rent" row a due date; and
    // charge types and assignments with their monthly bills. They are gathered first and written in the
    // order the program writes them, a fee row when it falls due, a payment when it is made and a bill when
    // its month is billed, so that each table's rows lie in the order of their dates as in a hostel that
    // has been running for years.
    struct FeeRow {
        // Decides which table the row goes to, and with it whether month and year or start and end
        // are filled.
        bool daily;
        long long student_id, room_id;
        std::string month;  // monthly rows
        int year;
        Date start, end;    // daily rows
        double amount;
        std::string type;
        Date due;
        bool paid;
    };
    struct PaymentRow {
        long long allocation_id;
        std::string type;
        bool daily;
        double amount;
        std::string label;
        bool cash;
        Date on;
        // Stays valid when the tables are written in date order, because the sort orders indexes
        // and never moves the rows themselves.
        std::size_t fee;  // index into `fees`
    };
    struct BillRow {
        long long charge_id, allocation_id;
        std::string month;
        int year;
        double units, amount;
        bool paid;
        // A bill counts as made on the first of its month and falls due on the 28th.
        Date due, billed;
        std::size_t fee;
        std::optional<std::size_t> payment;  // index into `payments`
    };
    std::vector<FeeRow> fees;
    std::vector<PaymentRow> payments;
    std::vector<BillRow> bills;
    // Ties the payment to the fee row pushed last, so it must be called right after that push,
    // before another fee is added. The returned index lets a bill refer to its payment.
    auto add_payment = [&](const Stay& s, const std::string& type, double amount, const std::string& label,
                           const Date& on, bool daily) {
        payments.push_back({s.allocation_id, type, daily, amount, label, rng.chance(0.7), on, fees.size() - 1});
        return payments.size() - 1;
    };
    // Counts rent rows alone; the fee rows that charges add further down are left out of it.
    long long fee_rows = 0;
    for (const auto& s : stays) {
        if (s.daily) {
            Date expected = today.add_days(30);
            // A daily stay is billed in one row, with both the first and the last day counted.
            // Started five days ago at 525 a day, it covers 5 + 30 + 1 = 36 days and comes to
            // 18900.
            double amount = s.rent * double(s.start.days_until(expected) + 1);
            bool paid = rng.chance(0.6);
            fees.push_back({true, s.student_id, s.room_id, {}, 0, s.start, expected, amount,
                            "Rent & Security Deposit", s.start, paid});
            ++fee_rows;
            if (paid) add_payment(s, "Rent & Security Deposit", amount, s.start.str(), s.start, true);
            continue;
        }
        Date due = s.start;
        bool first = true;
        // One row for each month begun: a stay from 10 January to 20 March falls due on 10
        // January, 10 February and 10 March.
        while (due <= s.end) {
            // Only rows of active stays from about the last two months can be open, and three in
            // ten of those are paid as well. Everything older, and every row of a finished stay,
            // is paid.
            bool recent = s.active && due.add_months(2) > today;
            bool paid = !recent || rng.chance(0.3);
            // The 5000 is the security deposit written to the allocation, charged once with the
            // first month.
            double amount = first ? s.rent + 5000.0 : s.rent;
            std::string month = MONTHS[due.month() - 1];
            const std::string type = first ? "Rent & Security Deposit" : "Monthly Rent";
            fees.push_back({false, s.student_id, s.room_id, month, due.year(), {}, {}, amount, type, due, paid});
            ++fee_rows;
            if (paid)
                add_payment(s, type, amount, month + " " + std::to_string(due.year()),
                            due.add_days(rng.between(0, 5)), false);
            first = false;
            due = due.add_months(1);
        }
    }

    {
        SQLite::Statement ct(db, "INSERT INTO charge_types (name, billing_type, default_amount, unit_label, "
                                 "description, is_active, is_mandatory, mandatory_cycle, auto_generate, created_date) "
                                 "VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?)");
        for (int i = 0; i < 20; ++i) {
            // Types 1, 5, 9, 13 and 17 are metered at 25 a unit; the rest have a fixed price that
            // rises with the index, 700 for index 2. The assignments below work out the same name
            // and price again, so both places must change together.
            bool per_unit = i % 4 == 1;
            ct.bind(1, (per_unit ? "Metered Service " : "Service ") + std::to_string(i + 1));
            ct.bind(2, per_unit ? "per_unit" : "fixed");
            ct.bind(3, per_unit ? 25.0 : 500.0 + 100.0 * i);
            ct.bind(4, per_unit ? "unit" : "month");
            ct.bind(5, "Extra service");
            ct.bind(6, i == 0 ? 1 : 0);
            // Only the first type is mandatory and has a cycle; for the others the value must be
            // set to NULL, or "Monthly" would carry over from the first row.
            if (i == 0) ct.bind(7, "Monthly");
            else ct.bind(7);
            ct.bind(8, per_unit ? 0 : 1);
            ct.bind(9, today.add_months(-36).str());
            ct.exec();
            ct.reset();
        }
    }
    {
        SQLite::Statement sc(db, "INSERT INTO student_charges (allocation_id, charge_type_id, amount_per_unit, "
                                 "is_active, start_date, created_date) VALUES (?, ?, ?, 1, ?, ?)");
        const int assignments = 1500 * scale;
        int made = 0;
        // Goes round the active stays until enough assignments are made. At scale 1 there are 990
        // monthly ones for 1,500 assignments, so some stays get a second charge on the next round.
        // The bound on i ends the loop if too few stays qualify.
        for (std::size_t i = 0; made < assignments && i < stays.size() * 2; ++i) {
            // The active stays were added first, so the first `active` entries are exactly those.
            const Stay& s = stays[i % std::size_t(active)];
            if (s.daily) continue;
            int type = int(i % 20);
            bool per_unit = type % 4 == 1;
            double per = per_unit ? 25.0 : 500.0 + 100.0 * type;
            sc.bind(1, static_cast<int64_t>(s.allocation_id));
            sc.bind(2, type + 1);
            sc.bind(3, per);
            sc.bind(4, s.start.str());
            sc.bind(5, s.start.str() + " 10:00:00");
            sc.exec();
            sc.reset();
            long long charge_id = db.getLastInsertRowid();
            ++made;
            for (Date m = s.start.first_of_month(); m <= today; m = m.add_months(1)) {
                // Metered charges are billed up to last month; this month's units are not read yet.
                if (per_unit && m.year() == today.year() && m.month() == today.month()) break;
                // Units exist only for metered charges: 120 units at 25 make 3000. A fixed charge
                // stores 0 units and its full price.
                double units = per_unit ? rng.between(20, 200) : 0;
                double amount = per_unit ? units * per : per;
                std::string month = MONTHS[m.month() - 1];
                Date due(m.year(), m.month(), 28);
                // Bills of this month and the last are open, older ones paid. On 15 May the March
                // bill is paid, as 1 March plus two months is 1 May, but the April bill is not.
                bool paid = m.add_months(2) <= today;
                // Each bill has a fee row of its own under the charge's name. It must be pushed
                // before the payment and the bill, which both point at the last fee.
                fees.push_back({false, s.student_id, s.room_id, month, m.year(), {}, {}, amount,
                                (per_unit ? "Metered Service " : "Service ") + std::to_string(type + 1), due,
                                paid});
                std::optional<std::size_t> payment;
                if (paid)
                    payment = add_payment(s, "Charge Payment", amount, month + " " + std::to_string(m.year()), due,
                                          false);
                bills.push_back({charge_id, s.allocation_id, month, m.year(), units, amount, paid, due, m,
                                 fees.size() - 1, payment});
            }
        }
    }

    // Each table written in date order (ties keep the order made), with the ids the rows refer to.
    auto in_order = [](std::size_t n, auto date_of) {
        // Returns the order to write in and leaves the rows where they are: for dates March,
        // January, March it gives 1, 0, 2.
        std::vector<std::size_t> order(n);
        for (std::size_t i = 0; i < n; ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return date_of(a) < date_of(b); });
        return order;
    };
    // Sized in advance, because ids arrive in date order but are stored under each row's original
    // index.
    std::vector<long long> fee_ids(fees.size()), payment_ids(payments.size());
    {
        SQLite::Statement mfee(db, "INSERT INTO monthly_fees (student_id, month, year, room_id, amount, type, "
                                   "due_date, status) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        SQLite::Statement dfee(db, "INSERT INTO daily_fees (student_id, start_date, end_date, room_id, amount, "
                                   "type, due_date, status) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        // Fees go first, then payments, then bills, since each later table stores ids that the
        // earlier ones produced.
        for (std::size_t i : in_order(fees.size(), [&](std::size_t k) { return fees[k].due; })) {
            const FeeRow& f = fees[i];
            SQLite::Statement& q = f.daily ? dfee : mfee;
            q.bind(1, static_cast<int64_t>(f.student_id));
            if (f.daily) {
                q.bind(2, f.start.str());
                q.bind(3, f.end.str());
            } else {
                q.bind(2, f.month);
                q.bind(3, f.year);
            }
            q.bind(4, static_cast<int64_t>(f.room_id));
            q.bind(5, f.amount);
            q.bind(6, f.type);
            q.bind(7, f.due.str());
            q.bind(8, f.paid ? "paid" : "unpaid");
            q.exec();
            q.reset();
            // Holds an id of either monthly_fees or daily_fees; the two tables number separately,
            // so the row's daily flag is needed to tell which is meant.
            fee_ids[i] = db.getLastInsertRowid();
        }
    }
    long long invoices = 0;
    {
        SQLite::Statement pay(db, "INSERT INTO payment (allocation_id, payment_type, payment_cycle, total_amount, "
                                  "bill_month, payment_method, discount_percentage, amount_with_discount, status, "
                                  "invoice_number, created_date, monthly_fee_id, daily_fee_id) VALUES "
                                  "(?, ?, ?, ?, ?, ?, 0, ?, 'Paid', ?, ?, ?, ?)");
        for (std::size_t i : in_order(payments.size(), [&](std::size_t k) { return payments[k].on; })) {
            const PaymentRow& p = payments[i];
            pay.bind(1, static_cast<int64_t>(p.allocation_id));
            pay.bind(2, p.type);
            pay.bind(3, p.daily ? "Daily" : "Monthly");
            pay.bind(4, p.amount);
            pay.bind(5, p.label);
            pay.bind(6, p.cash ? "Cash" : "Bank Transfer");
            pay.bind(7, p.amount);
            // Counted while writing in date order, so the counter rises with the payment dates,
            // and it ends as the number of payments.
            pay.bind(8, invoice_for(p.on, ++invoices));
            pay.bind(9, p.on.str() + " 11:00:00");
            const auto fee_id = static_cast<int64_t>(fee_ids[p.fee]);
            // Exactly one of the two fee columns is filled and the other is NULL, depending on the
            // table the fee was written to.
            if (p.daily) {
                pay.bind(10);
                pay.bind(11, fee_id);
            } else {
                pay.bind(10, fee_id);
                pay.bind(11);
            }
            pay.exec();
            pay.reset();
            payment_ids[i] = db.getLastInsertRowid();
        }
    }
    {
        SQLite::Statement bill(db, "INSERT INTO charge_bills (student_charge_id, allocation_id, month, year, "
                                   "units_used, amount, status, due_date, created_date, monthly_fee_id, payment_id) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (std::size_t i : in_order(bills.size(), [&](std::size_t k) { return bills[k].billed; })) {
            const BillRow& b = bills[i];
            bill.bind(1, static_cast<int64_t>(b.charge_id));
            bill.bind(2, static_cast<int64_t>(b.allocation_id));
            bill.bind(3, b.month);
            bill.bind(4, b.year);
            bill.bind(5, b.units);
            bill.bind(6, b.amount);
            bill.bind(7, b.paid ? "paid" : "unpaid");
            bill.bind(8, b.due.str());
            bill.bind(9, b.billed.str() + " 10:00:00");
            bill.bind(10, static_cast<int64_t>(fee_ids[b.fee]));
            // An unpaid bill has no payment, and its column is set to NULL so that the id bound
            // for an earlier bill is not stored again.
            if (b.payment) bill.bind(11, static_cast<int64_t>(payment_ids[*b.payment]));
            else bill.bind(11);
            bill.exec();
            bill.reset();
        }
    }

    // Expenses over three years.
    {
        const char* types[] = {"Utilities", "Maintenance", "Groceries", "Salaries", "Cleaning", "Internet"};
        SQLite::Statement e(db, "INSERT INTO expenses (user_id, expense_type, expense_category, expense_description, "
                                "price, created_date) VALUES (1, ?, ?, ?, ?, ?)");
        // Type and category follow the index in turn, while price and date are drawn, the date
        // from the last 1,095 days.
        for (int i = 0; i < 2000 * scale; ++i) {
            const char* t = types[i % 6];
            e.bind(1, t);
            e.bind(2, i % 2 ? "Operational" : "Fixed");
            e.bind(3, std::string(t) + " expense " + std::to_string(i + 1));
            e.bind(4, double(rng.between(500, 50000)));
            e.bind(5, today.add_days(-rng.between(0, 1095)).str());
            e.exec();
            e.reset();
        }
    }
    // Committed here because the log below lives in a database file of its own with its own
    // transaction.
    tx.commit();

    // The activity log: 150,000 entries a scale over the last 80 days.
    {
        SQLite::Database log = activity::connect_log_db();
        SQLite::Transaction ltx(log);
        SQLite::Statement l(log, "INSERT INTO logs (user, action, details, timestamp) VALUES (?, ?, ?, ?)");
        const char* actions[] = {"Login", "View Students", "Search Students", "Allocate Room", "Payment",
                                 "View Dashboard", "Logout", "View Rooms"};
        const char* users[] = {"bench_Admin", "bench_Manager", "bench_Staff", "SYSTEM"};
        auto base = util::now() - std::chrono::hours(24 * 80);
        const int entries = 150000 * scale;
        for (int i = 0; i < entries; ++i) {
            // Spaces the entries evenly, oldest first: 80 days are 6,912,000 seconds, so 150,000
            // entries lie 46.08 seconds apart and entry 25 falls at 1152 seconds. Multiplying
            // before dividing keeps the fraction from adding up to an error, and the product needs
            // 64 bits.
            auto at = base + std::chrono::seconds(std::int64_t(i) * 80 * 24 * 3600 / entries);
            l.bind(1, users[i % 4]);
            l.bind(2, actions[i % 8]);
            l.bind(3, "Entry " + std::to_string(i + 1));
            l.bind(4, util::format_local(at, "%Y-%m-%d %H:%M:%S"));
            l.exec();
            l.reset();
        }
        ltx.commit();
    }

    // Filled by position, so the order must follow the fields of HostelSummary.
    HostelSummary summary{rooms, int(bed_ids.size()), students, int(stays.size()), active, fee_rows, invoices};
    std::cout << "Wrote " << rooms << " rooms, " << bed_ids.size() << " beds, " << students << " students, "
              << stays.size() << " stays (" << active << " active), " << fee_rows << " rent rows, " << invoices
              << " payments to " << util::main_db_path().string() << std::endl;
    return summary;
}

}  // namespace bunkhold::bench
