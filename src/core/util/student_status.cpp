/*
 * Converts between a student's status and its stored text. The words stand only in
 * student_status_text, and both readers compare against them for each entry of ALL, so a status
 * missing from ALL could be written but not read back.
 */
#include "util/student_status.h"

#include "util/text.h"

namespace bunkhold::util {

namespace {

constexpr StudentStatus ALL[] = {StudentStatus::Inactive, StudentStatus::Booked, StudentStatus::Active,
                                 StudentStatus::CheckedOut};

}  // namespace

std::optional<StudentStatus> parse_student_status(const std::string& stored) {
    for (StudentStatus status : ALL)
        if (stored == student_status_text(status)) return status;
    return std::nullopt;
}

std::optional<StudentStatus> read_student_status(const std::string& stored) {
    for (StudentStatus status : ALL)
        if (iequals(stored, student_status_text(status))) return status;
    return std::nullopt;
}

const char* student_status_text(StudentStatus status) {
    switch (status) {
        case StudentStatus::Inactive:
            return "Inactive";
        case StudentStatus::Booked:
            return "Booked";
        case StudentStatus::Active:
            return "Active";
        case StudentStatus::CheckedOut:
            return "Checked out";
    }
    // Reached only by a value outside the enum, since the switch covers all its names.
    return "";
}

}  // namespace bunkhold::util
