/*
 * Fills a database with one hostel whose texts are hard to lay out: long names, several scripts
 * and words without a break. The seeding runs from parents to children: hostel and users, room
 * types and meals, rooms and beds, charge types, then the students with their stays, fees and
 * charges, and last the checked-out student, the bookings, expenses and log entries. Ids returned
 * by the insert helpers link one step to the next, and those a test may need are handed back.
 * Positions in the lists of names, rooms and beds decide most of the variation, so reordering a
 * list changes what is seeded.
 */
#include "support/hostile_hostel.h"

#include "support/booking_seed.h"
#include "support/dashboard_seed.h"
#include "support/seed_accounts.h"
#include "support/seed_rows.h"

namespace bunkhold::test {

namespace {

// One word of 120 characters: nothing can wrap it.
std::string long_word() {
    std::string word;
    while (word.size() < 120) word += "Bartholomew";
    // The loop adds 11 letters at a time and stops at 121, so one letter is cut off. substr()
    // counts bytes, which are characters here because the word is plain ASCII.
    return word.substr(0, 120);
}

const std::vector<std::string> ROOMS = {
    "S-101",
    "S-102",
    "S-103",
    "B-12",
    "B-13",
    "B-14",
    "Annex-Floor3-Room7",
    "Annex-Floor3-Room8",
    "104-Dormitory-East",
    "105-Dormitory-East",
    "Dorm-401A",
    "Dorm-401B",
    "Dorm-402A",
    "G-1",
    "G-2",
    "G-3",
    "T-201",
    "T-202",
    "T-203",
    "T-204",
    "Annex-Floor1-Room1",
    "Annex-Floor2-Room4",
};

// Runs one statement that returns no rows, with `values` bound in order to its placeholders. Each
// value is bound as text, numbers and ids too, so the column's affinity decides what is stored.
// More values than placeholders make bind() throw; a placeholder left without a value is NULL. An
// empty list runs the statement as it stands.
void exec(SQLite::Database& db, const std::string& sql, const std::vector<std::string>& values) {
    SQLite::Statement q(db, sql);
    for (std::size_t i = 0; i < values.size(); ++i) q.bind(int(i) + 1, values[i]);
    q.exec();
}

}  // namespace

const std::vector<std::string>& hostile_names() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // good. The order matters to seed_hostile_hostel(): the last two names get no active stay, and
    // names[10] is also the walk-in guest's, so new active names belong before the last two and
    // after that one.
    static const std::vector<std::string> names = {
        "अनिरुद्ध प्रकाश श्रीवास्तव",
        "יְהוֹשֻׁעַ בֶּן־אַבְרָהָם הַלֵּוִי",
        "Αλέξανδρος Κωνσταντίνου Παπαδόπουλος",
        "สมศักดิ์ ผู้ใหญ่ยิ่ง ศรีสุวรรณ์",
        "Nguyễn Thị Ngọc Ấnh Trần Ưởng",
        "مُحَمَّد عَبْدُ الرَّحْمٰنِ الْهَاشِمِيّ",
        "Zoë Hélène Ångström",
        // 62 to 80 characters.
        "Muhammad Abdullah Rahman Siddiqui Chaudhry of Gujranwala District",
        "Maximiliano Alejandro Fernández de la Peña y Ortega-Villalobos Núñez",
        "Κωνσταντίνος Αλέξανδρος Παπαδόπουλος-Χατζηγεωργίου του Δημητρίου Αθηναίος",
        "สมเด็จพระเจ้าลูกยาเธอ เจ้าฟ้าสิรินธร ศรีสุวรรณ์ ผู้ใหญ่ยิ่ง มหาวิทยาลัยเชียงใหม่",
        long_word(),
        "Ali Khan",
        "Sara Ahmed",
        "Bilal Hassan",
        "Hamza Qureshi",
        "Zainab Noor",
        "Ayesha Siddiqa",
        // Not placed: the checked-out student and a student with a booking.
        "Trần Thị Thu Hường Nguyễn",
        "عَبْدُ اللّٰهِ بْنُ عُمَرَ الْفَارُوقِيّ",
    };
    return names;
}

// Expects tables without rows of its own kind, since later steps count on positions and on a fixed
// user id. It opens no transaction itself: when a statement throws, the rows written before it
// stay unless the caller holds a transaction to roll back.
HostileHostel seed_hostile_hostel(SQLite::Database& db) {
    HostileHostel h;
    const std::string hostel = "Résidence Universitaire Internationale des Étudiants de Montréal";  // 64
    const std::string city = "Saint-Jean-sur-Richelieu-de-la-Vallée-du-Haut-Québec";                // 52
    exec(db,
         "INSERT INTO hostel (hostel_name, hostel_type, owner_name, phone_number, email, address, city) "
         "VALUES (?, 'Boys', 'Owner', '0300-1234567', 'warden@hostel.example', 'Street 1', ?)",
         {hostel, city});
    // The expenses further down name user_id 1 outright, so \"warden\" has to stay the first user
    // inserted, into an empty table.
    db.exec(
        "INSERT INTO user (username, password, role, email, recovery_word, created_date, policy_accepted) "
        "VALUES ('warden', 'x', 'Admin', 'warden@hostel.example', 'x', '2026-01-01 09:00:00', 1), "
        "('clerk', 'x', 'Staff', 'clerk.with.a.long.address@hostel.example', 'x', '2026-01-02 09:00:00', 1), "
        "('keeper', 'x', 'Manager', 'keeper@hostel.example', 'x', '2026-01-03 09:00:00', 1)");

    const Id single =
        insert_room_type(db, {.name = "Single Room", .daily_price = 500, .monthly_price = 12000});
    const Id dorm = insert_room_type(db, {.name = "Dormitory Shared Hall",
                                          .daily_price = 350,
                                          .monthly_price = 18150,
                                          .description = "Eight beds, lockers and a shared bath"});
    h.meal = insert_meal(db, {.meal_type = "Full Package - 1 Month", .price = 500});
    insert_meal(db, {.meal_type = "None", .price = 0});

    // Two parallel lists with one entry for each bed: rooms[n] is the room that beds[n] stands in,
    // so a room's id is repeated for each of its beds. beds[4], for example, is bed 1 of S-102,
    // because S-101 takes entries 0 to 3.
    std::vector<Id> beds;
    std::vector<Id> rooms;
    for (std::size_t i = 0; i < ROOMS.size(); ++i) {
        // Rooms 0, 3, 6 and so on get four beds, the others two: 8 x 4 + 14 x 2 = 60 beds for the
        // 22 rooms. The fixed bed positions used below depend on this pattern.
        const int count = i % 3 == 0 ? 4 : 2;
        const Id room = insert_room(
            db, {.room_type_id = i % 2 ? single : dorm, .room_number = ROOMS[i], .number_of_beds = count});
        for (int b = 1; b <= count; ++b) {
            beds.push_back(insert_bed(db, {.room_id = room, .bed_number = b}));
            rooms.push_back(room);
        }
    }

    const Id wifi = insert_charge_type(db, {.name = "Wi-Fi", .default_amount = 1500});
    const Id power = insert_charge_type(db, {.name = "Electricity Metered",
                                             .billing_type = "per_unit",
                                             .default_amount = 65,
                                             .unit_label = "kWh"});
    insert_charge_type(db, {.name = "Laundry Service (weekly)", .default_amount = 2250});

    const auto& names = hostile_names();
    // 20 names less the last two leave 18 students with an active stay. They take the even bed
    // positions 0 to 34, well within the 60 beds, and leave the odd ones for the checked-out
    // student and the bookings.
    const std::size_t placed = names.size() - 2;
    const char* months[] = {"January", "February", "March"};
    for (std::size_t i = 0; i < placed; ++i) {
        // The father's name is taken three places further on and wraps around within the placed
        // names: student 8 gets the 120-character word as father's name, student 17 gets names[2].
        const Id student = insert_student(db, {.full_name = names[i],
                                               .father_name = names[(i + 3) % placed],
                                               .gender = i % 2 ? "Female" : "Male",
                                               .national_id = "35202-" + std::to_string(1000000 + i) + "-1",
                                               .phone = "0300-" + std::to_string(1234500 + i),
                                               .status = "Active",
                                               .created_date = "2026-01-02 09:00:00"});
        exec(db,
             "UPDATE student SET email = ?, roll_number = ?, college = ? WHERE student_id = " +
                 std::to_string(student),
             {"student" + std::to_string(i) + ".with.a.long.address@university.example",
              "R-2026-" + std::to_string(100 + i),
              "Universidad Complutense de Madrid, Facultad de Económicas"});
        h.students.push_back(student);
        const std::size_t bed = i * 2;  // every other bed, so free beds remain in most rooms
        // Each student pays another rent, from 13000 for the first to 17250 for the eighteenth, so
        // that amounts can be told apart.
        const double rent = 13000 + 250.0 * double(i);
        // The day stays a single digit (1 to 9), which the \"2026-01-0\" prefix needs. Every
        // fourth stay, from the first on, is due to end on 2026-03-20, five days after
        // HOSTILE_TODAY; students 4, 9 and 14 have the daily cycle.
        const Id stay = insert_allocation(db, {.student_id = student,
                                               .room_id = rooms[bed],
                                               .bed_id = beds[bed],
                                               .meal_id = h.meal,
                                               .allocation_date = "2026-01-0" + std::to_string(1 + i % 9),
                                               .expected_checkout_date = i % 4 ? "2026-12-31" : "2026-03-20",
                                               .rent_amount = rent,
                                               .security_deposit = 5000,
                                               .payment_cycle = i % 5 == 4 ? "Daily" : "Monthly"});
        // Keeps the bed's own status in step with the stay just inserted.
        db.exec("UPDATE bed SET status = 'Occupied' WHERE bed_id = " + std::to_string(beds[bed]));
        for (int m = 0; m < 3; ++m) {
            // January is paid by all, February by the odd positions only and March by none.
            // Student 0 therefore owes two months and student 1 owes one.
            const bool paid = m == 0 || (m == 1 && i % 2);
            // The fee is the rent plus the 500 of the meal package: 13500 for student 0. A paid
            // month gets a payment of the same amount, dated two days after the fee fell due.
            const Id fee =
                insert_monthly_fee(db, {.student_id = student,
                                        .month = months[m],
                                        .year = 2026,
                                        .room_id = rooms[bed],
                                        .amount = rent + 500,
                                        .type = m == 0 ? "Rent & Security Deposit" : "Monthly Rent",
                                        .due_date = "2026-0" + std::to_string(m + 1) + "-05",
                                        .status = paid ? "paid" : "unpaid"});
            if (paid)
                insert_history_payment(db,
                                       {.allocation_id = stay,
                                        .total_amount = rent + 500,
                                        .bill_month = std::string(months[m]) + " 2026",
                                        .payment_method = i % 3 ? "Bank Transfer" : "Cash",
                                        .created_date = "2026-0" + std::to_string(m + 1) + "-07 10:00:00"});
            if (m == 2) {
                // Done in the March pass because the bill is tied to March's fee through `fee`.
                // The 1500 stands in the bill alone and is not added to the fee's amount.
                const Id charge = insert_student_charge(db, {.allocation_id = stay,
                                                             .charge_type_id = wifi,
                                                             .amount_per_unit = 1500,
                                                             .start_date = "2026-01-01",
                                                             .notes = "Router on the landing"});
                exec(db,
                     "INSERT INTO charge_bills (student_charge_id, allocation_id, month, year, units_used, "
                     "amount, status, due_date, created_date, monthly_fee_id) VALUES (" +
                         std::to_string(charge) + ", " + std::to_string(stay) +
                         ", 'March', 2026, 0, 1500, 'unpaid', '2026-03-05', '2026-03-01 09:00:00', " +
                         std::to_string(fee) + ")",
                     {});
            }
        }
        // Metered units wait to be billed for March, the one-word name's among them, so that the list of
        // bills to generate holds the longest name.
        if (i % 2 == 0 || names[i] == long_word()) {
            // Only the units are stored, with no row in charge_bills, so this charge stays
            // unbilled. Nine even positions and the long word at position 11 make ten such
            // charges; 127.5 units at 65 each come to 8287.50.
            const Id metered = insert_student_charge(db, {.allocation_id = stay,
                                                          .charge_type_id = power,
                                                          .amount_per_unit = 65,
                                                          .start_date = "2026-01-01"});
            db.exec("INSERT INTO pending_charge_units (student_charge_id, month, year, units) VALUES (" +
                    std::to_string(metered) + ", 'March', 2026, 127.5)");
        }
        exec(
            db,
            "INSERT INTO student_history (student_id, event_type, event_description, created_by, created_at) "
            "VALUES (?, 'allocation', ?, 'warden', '2026-01-02 10:00:00')",
            {std::to_string(student), "Allocated to " + ROOMS[bed / 2 % ROOMS.size()] + " for " + names[i]});
    }

    // A checked-out student with a paid fee history.
    h.checked_out = insert_student(db, {.full_name = names[placed], .status = "Checked out"});
    // An odd position, so no active stay shares the bed. It is the second bed of S-101, and its
    // status is left alone because this stay is over.
    const std::size_t left_bed = 1;
    insert_allocation(db, {.student_id = h.checked_out,
                           .room_id = rooms[left_bed],
                           .bed_id = beds[left_bed],
                           .meal_id = h.meal,
                           .allocation_date = "2026-01-01",
                           .expected_checkout_date = "2026-02-28",
                           .checkout_date = "2026-03-01",
                           .status = "Checked Out"});
    for (const char* month : {"January", "February"})
        insert_monthly_fee(db, {.student_id = h.checked_out,
                                .month = month,
                                .year = 2026,
                                .room_id = rooms[left_bed],
                                .amount = 13000,
                                .status = "paid"});

    // A student with a booking of a free bed, and a walk-in token on three free beds.
    h.booked = insert_student(db, {.full_name = names[placed + 1], .status = "Inactive"});
    // The fourth bed of S-101, also odd and so not taken by a stay. The total of 23150 is the rent
    // of 18150 plus the deposit of 5000; the advance of 2000 is not taken off it.
    const std::size_t booked_bed = 3;
    h.booking = insert_booking(db, {.student_id = h.booked,
                                    .room_id = rooms[booked_bed],
                                    .bed_id = beds[booked_bed],
                                    .meal_id = h.meal,
                                    .allocation_date = "2026-03-20",
                                    .expected_checkout = "2026-09-20",
                                    .rent_amount = 18150,
                                    .security_deposit = 5000,
                                    .advance_paid = 2000,
                                    .total_amount = 23150});
    db.exec("UPDATE booking SET booking_token = '775533' WHERE booking_id = " + std::to_string(h.booking));
    db.exec("UPDATE bed SET status = 'Booked' WHERE bed_id = " + std::to_string(beds[booked_bed]));
    h.token = "482913";
    // The token keeps its beds as one comma-separated text of ids. Positions 5, 7 and 9 are free
    // beds in three different rooms: S-102, S-103 and B-12. This list, the bed_count of 3 and the
    // loop that marks the beds Booked must name the same beds.
    const std::string bed_ids =
        std::to_string(beds[5]) + "," + std::to_string(beds[7]) + "," + std::to_string(beds[9]);
    h.quick_booking = insert_quick_booking(db, h.token, "Active", 3000, "2026-03-10");
    exec(db,
         "UPDATE quick_booking SET guest_name = ?, guest_cnic = '35202-7654321-1', guest_phone = "
         "'0300-7654321', "
         "bed_ids = ?, bed_count = 3, booked_date = '2026-03-10', notes = ? WHERE quick_booking_id = " +
             std::to_string(h.quick_booking),
         {names[10], bed_ids, "Arriving with two cousins after the Eid holidays, late in the evening"});
    for (const std::size_t b : {5, 7, 9})
        db.exec("UPDATE bed SET status = 'Booked' WHERE bed_id = " + std::to_string(beds[b]));
    // A cancelled token beside the active one; no bed is marked for it.
    insert_quick_booking(db, "119922", "Cancelled", 0, "2026-02-10");

    // The day is \"1\" followed by `e`, so the loop must stay below ten rounds. Months cycle
    // through January to March, and the latest date is 2026-03-15 (e = 5), so no expense lies
    // after HOSTILE_TODAY. Prices rise from 1250 to 10875, and round 3 carries the unbroken word
    // as its description.
    for (int e = 0; e < 8; ++e) {
        exec(db,
             "INSERT INTO expenses (user_id, expense_type, expense_category, expense_description, price, "
             "created_date) VALUES (1, ?, ?, ?, ?, ?)",
             {e % 2 ? "Repair" : "Utility Bill", e % 3 ? "Maintenance" : "Electricity and Gas",
              e == 3 ? long_word() : "Replaced the water heater on the third floor of the annex, east wing",
              std::to_string(1250 + 1375 * e),
              "2026-0" + std::to_string(1 + e % 3) + "-1" + std::to_string(e)});
    }
    // Days run from 10 to 14 and hours from 10 to 19, which puts the newest entry at 2026-03-14
    // 19:00, before HOSTILE_TODAY. Entries 10 and 11 repeat the times of entries 0 and 1, so time
    // alone does not order the log. Unlike the other steps, seed_log() is not handed `db`.
    for (int l = 0; l < 12; ++l)
        seed_log(
            l % 2 ? "warden" : "clerk", l % 3 ? "Payment Recorded" : "Allocate Student",
            "Student " + names[std::size_t(l) % placed] + " in room " + ROOMS[std::size_t(l) % ROOMS.size()],
            "2026-03-1" + std::to_string(l % 5) + " 1" + std::to_string(l % 10) + ":00:00");
    return h;
}

}  // namespace bunkhold::test
