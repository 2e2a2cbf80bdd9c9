#pragma once

#include <optional>
#include <string>

namespace bunkhold::util {

// Where a student stands; stored in `student.status` as "Inactive" (new or released), "Booked", "Active"
// or "Checked out".
enum class StudentStatus { Inactive, Booked, Active, CheckedOut };

// The stored text exactly; nothing for any other text.
std::optional<StudentStatus> parse_student_status(const std::string& stored);
// A stored status read leniently, as the student window and the profile read it: letter case ignored
// (blanks count; callers that ignore them trim first). Nothing for any other text.
std::optional<StudentStatus> read_student_status(const std::string& stored);
// The stored text.
const char* student_status_text(StudentStatus status);

}  // namespace bunkhold::util
