#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>

// What the student profile document prints: the student's row, the hostel record and the latest stay.
namespace bunkhold::students {

struct ProfileStudent {
    std::int64_t student_id = 0;
    std::string full_name, father_name, photo, dob, age, gender, national_id, phone, email;
    std::string emergency_name, emergency_relation, emergency_number;
    std::string college, year, roll_number, status;  // each as stored; empty for NULL
};

struct ProfileHostel {
    std::string name = "Bunkhold";
    std::string phone = "-", address = "-", city = "-", area = "-", postal_code = "-", email = "-";
};

struct ProfileAllocation {
    std::string allocation_date, expected_checkout, checkout_date;
    std::string room_number, bed_number, meal_type;
    std::string rent_amount, security_deposit;  // stored numbers as the lists show them (500.0)
    std::string payment_cycle;
};

struct StudentProfile {
    ProfileStudent student;
    ProfileHostel hostel;
    std::optional<ProfileAllocation> allocation;  // the latest by allocation date, any status
};

// Nothing when the student is gone.
std::optional<StudentProfile> load_student_profile(SQLite::Database& db, std::int64_t student_id);

// "STUD-0007"
std::string document_id(std::int64_t student_id);
// "Student_Profile_Sara_Khan.pdf"
std::string profile_file_name(const std::string& full_name);

}  // namespace bunkhold::students
