#pragma once

#include <string>
#include <vector>

namespace bunkhold::students {

// One row of the students list (NULL columns read as empty text).
struct StudentRow {
    long long student_id = 0;
    std::string full_name;
    std::string father_name;
    std::string photo;
    std::string phone;
    std::string email;
    std::string status;
};

// The status filter's entries in the order listed: "All", then the student statuses, among them three booking
// words that no part of the system writes (filtering on them lists only students stored so).
std::vector<std::string> status_filters();
inline constexpr const char* SORT_CUSTOM = "Status (custom sequence)";
inline constexpr const char* SORT_FIELDS[] = {SORT_CUSTOM, "Full Name", "Father Name", "Phone",
                                              "Email",     "Status",    "Student ID"};
inline constexpr const char* SORT_ASCENDING = "Ascending";
inline constexpr const char* SORT_DESCENDING = "Descending";
inline constexpr const char* INITIAL_SEQUENCE = "Active, Inactive, Checked out";
inline constexpr const char* RESET_SEQUENCE =
    "Active, Booked, Pre Booked, Confirm Booked, Paid Booked, Inactive, Checked out";

struct FilterSort {
    std::string status_filter = "All";
    std::string sort_field = SORT_CUSTOM;
    std::string sort_order = SORT_ASCENDING;
    std::string sequence = INITIAL_SEQUENCE;
};

// Every student, highest id first, in one query.
std::vector<StudentRow> load_student_rows();

// Students whose full name, father name, phone or e-mail contains the keyword as typed (SQL LIKE, so
// "%" and "_" act as wildcards), lowest id first.
std::vector<StudentRow> search_student_rows(const std::string& keyword);

// Keeps the rows of the chosen status and sorts them; rows with equal keys keep their order.
std::vector<StudentRow> apply_filter_sort(std::vector<StudentRow> rows, const FilterSort& options);

}  // namespace bunkhold::students
