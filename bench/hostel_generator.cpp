#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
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

struct Rng {
    explicit Rng(std::uint64_t seed) : e(seed) {}
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(e); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(e) < p; }
    std::mt19937_64 e;
};

const char* const FIRST[] = {"Ali", "Sara", "Omar", "Ayesha", "Bilal", "Hina", "Usman", "Zara", "Hamza", "Fatima",
                             "Ahmed", "Maryam", "Hassan", "Noor", "Imran", "Sana", "Kamran", "Amna", "Tariq", "Iqra"};
const char* const LAST[] = {"Khan", "Ahmed", "Malik", "Qureshi", "Sheikh", "Butt", "Raza", "Hussain", "Iqbal",
                            "Chaudhry", "Mirza", "Siddiqui", "Javed", "Aslam", "Farooq"};
const char* const MONTHS[] = {"January", "February", "March",     "April",   "May",      "June",
                              "July",    "August",   "September", "October", "November", "December"};
const char* const COLLEGES[] = {"City College", "Government University", "Institute of Technology",
                                "Medical College", "School of Business"};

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

std::string invoice_for(const Date& d, long long counter) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "INV-%04d%02u%02u%06lld-%04lld", d.year(), d.month(), d.day(), counter % 1000000,
                  (counter / 1000000) % 10000);
    return buf;
}

}  // namespace

HostelSummary make_hostel(int scale, std::uint64_t seed) {
    Rng rng(seed);
    std::filesystem::remove(util::main_db_path());
    std::filesystem::remove(util::log_db_path());
    store::initialize_database();
    store::initialize_default_data();
    activity::initialize_db();

    const Date today = Date::today();
    const std::string now = util::now_local();
    SQLite::Database db = store::connect_db();
    SQLite::Transaction tx(db);

    db.exec("INSERT INTO hostel (hostel_name, hostel_type, owner_name, phone_number, email, address, city, area, "
            "postal_code) VALUES ('Large Hostel', 'Boys', 'Owner', '0300 0000000', 'office@hostel.example', "
            "'1 University Road', 'Lahore', 'Gulberg', '54000')");
    {
        const std::string hash = session::hash_password("benchpass1");
        SQLite::Statement u(db, "INSERT INTO user (username, password, role, email, recovery_word, hostel_name, city, "
                                "created_date, policy_accepted) VALUES (?, ?, ?, 'x@hostel.example', ?, "
                                "'Large Hostel', 'Lahore', ?, 1)");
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
    std::vector<long long> bed_ids, bed_room;
    std::vector<double> type_monthly = {12000, 18000, 22000, 8000}, type_daily = {500, 800, 1000, 300};
    std::vector<int> room_type_of;
    {
        SQLite::Statement r(db, "INSERT INTO room (room_type_id, room_number, number_of_beds) VALUES (?, ?, ?)");
        SQLite::Statement b(db, "INSERT INTO bed (room_id, bed_number, status) VALUES (?, ?, 'Available')");
        for (int i = 0; i < rooms; ++i) {
            int type = i % 4;
            int beds = (i % 5 == 4) ? 4 : 5;
            r.bind(1, type + 1);
            std::string number = std::to_string(100 * (1 + (i % 250) / 50) + i % 50 + 1);
            if (i >= 250) number.append(1, '-').append(std::to_string(i / 250));
            r.bind(2, number);
            r.bind(3, beds);
            r.exec();
            r.reset();
            long long room_id = db.getLastInsertRowid();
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
        for (int i = 0; i < students; ++i) {
            std::string first = FIRST[rng.between(0, 19)], last = LAST[rng.between(0, 14)];
            int age = rng.between(17, 26);
            s.bind(1, first + " " + last + " " + std::to_string(i + 1));
            s.bind(2, std::string(FIRST[rng.between(0, 19)]) + " " + last);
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
    auto add_stay = [&](long long student, std::size_t bed_index, Date start, Date end, bool active, bool daily) {
        int type = room_type_of[bed_room[bed_index] - 1];
        int meal = daily ? rng.between(1, 5) : (rng.chance(0.5) ? 1 : rng.between(6, 9));
        double meal_price[] = {0, 0, 5, 10, 10, 25, 150, 250, 250, 500};
        double rent = (daily ? type_daily[type] : type_monthly[type]) + meal_price[meal];
        Date expected = active ? (daily ? today.add_days(rng.between(1, 30)) : start.add_months(12)) : end;
        alloc.bind(1, static_cast<int64_t>(student));
        alloc.bind(2, static_cast<int64_t>(bed_room[bed_index]));
        alloc.bind(3, static_cast<int64_t>(bed_ids[bed_index]));
        alloc.bind(4, meal);
        alloc.bind(5, start.str());
        alloc.bind(6, expected.str());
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
        std::size_t bed_index = std::size_t(i) * bed_ids.size() / std::size_t(active);
        bool daily = i % 10 == 0;
        Date start = daily ? today.add_days(-rng.between(0, 20))
                           : Date(today.year(), today.month(), 1).add_months(-rng.between(0, 30)).add_days(rng.between(0, 27));
        if (start > today) start = today;
        add_stay(i + 1, bed_index, start, today, true, daily);
    }
    const int past = 3000 * scale;
    for (int i = 0; i < past; ++i) {
        long long student = active + 1 + i;
        Date start = today.add_months(-36).first_of_month().add_days(rng.between(0, 27)).add_months(rng.between(0, 24));
        Date end = start.add_months(rng.between(3, 12)).add_days(-1);
        if (end >= today) end = today.add_days(-1);
        add_stay(student, std::size_t(rng.between(0, int(bed_ids.size()) - 1)), start, end, false, false);
    }
    db.exec("UPDATE student SET status = 'Active' WHERE student_id IN (SELECT student_id FROM allocation WHERE "
            "allocation_status = 'Active')");
    db.exec("UPDATE student SET status = 'Checked out' WHERE student_id IN (SELECT student_id FROM allocation WHERE "
            "allocation_status = 'Checked Out') AND status <> 'Active'");
    db.exec("UPDATE bed SET status = 'Occupied' WHERE bed_id IN (SELECT bed_id FROM allocation WHERE "
            "allocation_status = 'Active')");

    // Fee rows with their payments: the first row of each stay, then one "Monthly Rent" row a due date.
    SQLite::Statement mfee(db, "INSERT INTO monthly_fees (student_id, month, year, room_id, amount, type, due_date, "
                               "status) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    SQLite::Statement dfee(db, "INSERT INTO daily_fees (student_id, start_date, end_date, room_id, amount, type, "
                               "due_date, status) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    SQLite::Statement pay(db, "INSERT INTO payment (allocation_id, payment_type, payment_cycle, total_amount, "
                              "bill_month, payment_method, discount_percentage, amount_with_discount, status, "
                              "invoice_number, created_date, monthly_fee_id, daily_fee_id) VALUES "
                              "(?, ?, ?, ?, ?, ?, 0, ?, 'Paid', ?, ?, ?, ?)");
    long long invoices = 0;
    auto add_payment = [&](const Stay& s, const std::string& type, double amount, const std::string& label,
                           const Date& on, long long fee_id, bool daily) {
        pay.bind(1, static_cast<int64_t>(s.allocation_id));
        pay.bind(2, type);
        pay.bind(3, daily ? "Daily" : "Monthly");
        pay.bind(4, amount);
        pay.bind(5, label);
        pay.bind(6, rng.chance(0.7) ? "Cash" : "Bank Transfer");
        pay.bind(7, amount);
        pay.bind(8, invoice_for(on, ++invoices));
        pay.bind(9, on.str() + " 11:00:00");
        if (daily) {
            pay.bind(10);
            pay.bind(11, static_cast<int64_t>(fee_id));
        } else {
            pay.bind(10, static_cast<int64_t>(fee_id));
            pay.bind(11);
        }
        pay.exec();
        pay.reset();
    };
    long long fee_rows = 0;
    for (const auto& s : stays) {
        if (s.daily) {
            Date expected = today.add_days(30);
            double amount = s.rent * double(s.start.days_until(expected) + 1);
            dfee.bind(1, static_cast<int64_t>(s.student_id));
            dfee.bind(2, s.start.str());
            dfee.bind(3, expected.str());
            dfee.bind(4, static_cast<int64_t>(s.room_id));
            dfee.bind(5, amount);
            dfee.bind(6, "Rent & Security Deposit");
            dfee.bind(7, s.start.str());
            bool paid = rng.chance(0.6);
            dfee.bind(8, paid ? "paid" : "unpaid");
            dfee.exec();
            dfee.reset();
            ++fee_rows;
            if (paid) add_payment(s, "Rent & Security Deposit", amount, s.start.str(), s.start, db.getLastInsertRowid(), true);
            continue;
        }
        Date due = s.start;
        bool first = true;
        while (due <= s.end) {
            bool recent = s.active && due.add_months(2) > today;
            bool paid = !recent || rng.chance(0.3);
            double amount = first ? s.rent + 5000.0 : s.rent;
            std::string month = MONTHS[due.month() - 1];
            mfee.bind(1, static_cast<int64_t>(s.student_id));
            mfee.bind(2, month);
            mfee.bind(3, due.year());
            mfee.bind(4, static_cast<int64_t>(s.room_id));
            mfee.bind(5, amount);
            mfee.bind(6, first ? "Rent & Security Deposit" : "Monthly Rent");
            mfee.bind(7, due.str());
            mfee.bind(8, paid ? "paid" : "unpaid");
            mfee.exec();
            mfee.reset();
            ++fee_rows;
            if (paid)
                add_payment(s, first ? "Rent & Security Deposit" : "Monthly Rent", amount,
                            month + " " + std::to_string(due.year()), due.add_days(rng.between(0, 5)),
                            db.getLastInsertRowid(), false);
            first = false;
            due = due.add_months(1);
        }
    }

    // Charge types and assignments with their monthly bills.
    {
        SQLite::Statement ct(db, "INSERT INTO charge_types (name, billing_type, default_amount, unit_label, "
                                 "description, is_active, is_mandatory, mandatory_cycle, auto_generate, created_date) "
                                 "VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?)");
        for (int i = 0; i < 20; ++i) {
            bool per_unit = i % 4 == 1;
            ct.bind(1, (per_unit ? "Metered Service " : "Service ") + std::to_string(i + 1));
            ct.bind(2, per_unit ? "per_unit" : "fixed");
            ct.bind(3, per_unit ? 25.0 : 500.0 + 100.0 * i);
            ct.bind(4, per_unit ? "unit" : "month");
            ct.bind(5, "Extra service");
            ct.bind(6, i == 0 ? 1 : 0);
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
        SQLite::Statement bill(db, "INSERT INTO charge_bills (student_charge_id, allocation_id, month, year, "
                                   "units_used, amount, status, due_date, created_date, monthly_fee_id, payment_id) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const int assignments = 1500 * scale;
        int made = 0;
        for (std::size_t i = 0; made < assignments && i < stays.size() * 2; ++i) {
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
                double units = per_unit ? rng.between(20, 200) : 0;
                double amount = per_unit ? units * per : per;
                std::string month = MONTHS[m.month() - 1];
                Date due(m.year(), m.month(), 28);
                bool paid = m.add_months(2) <= today;
                mfee.bind(1, static_cast<int64_t>(s.student_id));
                mfee.bind(2, month);
                mfee.bind(3, m.year());
                mfee.bind(4, static_cast<int64_t>(s.room_id));
                mfee.bind(5, amount);
                mfee.bind(6, (per_unit ? "Metered Service " : "Service ") + std::to_string(type + 1));
                mfee.bind(7, due.str());
                mfee.bind(8, paid ? "paid" : "unpaid");
                mfee.exec();
                mfee.reset();
                long long fee_id = db.getLastInsertRowid();
                long long payment_id = 0;
                if (paid) {
                    add_payment(s, "Charge Payment", amount, month + " " + std::to_string(m.year()), due, fee_id, false);
                    payment_id = db.getLastInsertRowid();
                }
                bill.bind(1, static_cast<int64_t>(charge_id));
                bill.bind(2, static_cast<int64_t>(s.allocation_id));
                bill.bind(3, month);
                bill.bind(4, m.year());
                bill.bind(5, units);
                bill.bind(6, amount);
                bill.bind(7, paid ? "paid" : "unpaid");
                bill.bind(8, due.str());
                bill.bind(9, m.str() + " 10:00:00");
                bill.bind(10, static_cast<int64_t>(fee_id));
                if (payment_id) bill.bind(11, static_cast<int64_t>(payment_id));
                else bill.bind(11);
                bill.exec();
                bill.reset();
            }
        }
    }

    // Expenses over three years.
    {
        const char* types[] = {"Utilities", "Maintenance", "Groceries", "Salaries", "Cleaning", "Internet"};
        SQLite::Statement e(db, "INSERT INTO expenses (user_id, expense_type, expense_category, expense_description, "
                                "price, created_date) VALUES (1, ?, ?, ?, ?, ?)");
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

    HostelSummary summary{rooms, int(bed_ids.size()), students, int(stays.size()), active, fee_rows, invoices};
    std::cout << "Wrote " << rooms << " rooms, " << bed_ids.size() << " beds, " << students << " students, "
              << stays.size() << " stays (" << active << " active), " << fee_rows << " rent rows, " << invoices
              << " payments to " << util::main_db_path().string() << std::endl;
    return summary;
}

}  // namespace bunkhold::bench
