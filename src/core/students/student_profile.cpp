/*
 * Gathers what a student's profile document prints, over a connection the caller owns, in three
 * separate queries: the student, the first hostel record and the student's latest allocation. A
 * missing student ends the load with nothing, while a missing hostel or allocation row still gives
 * a profile. The two functions after it build the document's id and file name from plain values
 * and need no database.
 */
#include "students/student_profile.h"

#include <algorithm>

#include "store/columns.h"
#include "util/real_text.h"

namespace bunkhold::students {

using store::text_or_empty;

namespace {
// Goes through double for integers and reals alike, so 500 and 500.0 come out as the same text. A
// cell holding text is passed on as it is, and NULL becomes empty.
std::string number_text(SQLite::Statement& q, int index) {
    const SQLite::Column c = q.getColumn(index);
    if (c.isNull()) return "";
    if (c.isFloat() || c.isInteger()) return util::real_text(c.getDouble());
    return c.getString();
}
}  // namespace

std::optional<StudentProfile> load_student_profile(SQLite::Database& db, std::int64_t student_id) {
    SQLite::Statement s(
        db,
        "SELECT student_id, full_name, father_name, photo, dob, age, gender, national_id, phone, "
        "email, emergency_contact_name, emergency_contact_relation, emergency_contact_number, "
        "college, year, roll_number, status FROM student WHERE student_id = ?");
    s.bind(1, student_id);
    if (!s.executeStep()) return std::nullopt;
    StudentProfile p;
    auto& st = p.student;
    st.student_id = s.getColumn(0).getInt64();
    // Listed in SELECT order: entry i takes column i + 1, since column 0 is the id. A change to
    // the query has to be matched here and in the loop's 16.
    std::string* fields[] = {&st.full_name,
                             &st.father_name,
                             &st.photo,
                             &st.dob,
                             &st.age,
                             &st.gender,
                             &st.national_id,
                             &st.phone,
                             &st.email,
                             &st.emergency_name,
                             &st.emergency_relation,
                             &st.emergency_number,
                             &st.college,
                             &st.year,
                             &st.roll_number,
                             &st.status};
    for (int i = 0; i < 16; ++i) *fields[i] = text_or_empty(s, i + 1);

    SQLite::Statement h(
        db,
        "SELECT hostel_name, phone_number, address, city, area, postal_code, email FROM hostel "
        "ORDER BY hostel_id LIMIT 1");
    // The "-" defaults survive only when there is no hostel row; a NULL column in an existing row
    // replaces its default with empty text.
    if (h.executeStep()) {
        std::string* hf[] = {&p.hostel.name, &p.hostel.phone,       &p.hostel.address, &p.hostel.city,
                             &p.hostel.area, &p.hostel.postal_code, &p.hostel.email};
        for (int i = 0; i < 7; ++i) *hf[i] = text_or_empty(h, i);
    }

    // The LEFT JOINs keep the stay when its room, bed or meal row is missing, and of two stays
    // with the same date the higher allocation_id wins.
    SQLite::Statement a(
        db,
        "SELECT a.allocation_date, a.expected_checkout_date, a.checkout_date, r.room_number, "
        "b.bed_number, m.meal_type, a.rent_amount, a.security_deposit, a.payment_cycle "
        "FROM allocation a LEFT JOIN room r ON r.room_id = a.room_id LEFT JOIN bed b ON "
        "b.bed_id = a.bed_id LEFT JOIN meal m ON m.meal_id = a.meal_id WHERE a.student_id = ? "
        "ORDER BY a.allocation_date DESC, a.allocation_id DESC LIMIT 1");
    a.bind(1, student_id);
    if (a.executeStep()) {
        ProfileAllocation al;
        al.allocation_date = text_or_empty(a, 0);
        al.expected_checkout = text_or_empty(a, 1);
        al.checkout_date = text_or_empty(a, 2);
        al.room_number = text_or_empty(a, 3);
        al.bed_number = text_or_empty(a, 4);
        al.meal_type = text_or_empty(a, 5);
        al.rent_amount = number_text(a, 6);
        al.security_deposit = number_text(a, 7);
        al.payment_cycle = text_or_empty(a, 8);
        p.allocation = al;
    }
    return p;
}

std::string document_id(std::int64_t student_id) {
    std::string digits = std::to_string(student_id);
    // Pads to at least four digits and never cuts: 7 gives STUD-0007, 12345 gives STUD-12345.
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return "STUD-" + digits;
}

std::string profile_file_name(const std::string& full_name) {
    std::string name = full_name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return "Student_Profile_" + name + ".pdf";
}

}  // namespace bunkhold::students
