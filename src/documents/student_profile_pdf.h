#pragma once

#include <QString>

#include <optional>
#include <string>

#include "checkout/checked_out.h"
#include "students/student_profile.h"

// The student profile document: an A4 PDF with the hostel's letterhead and QR code, the student's details,
// the latest stay and the emergency contact, under a "CONFIDENTIAL" watermark and a footer on every page.
namespace bunkhold::documents {

// What the checked-out students page adds: the remarks typed at check-out and the fee history.
struct CheckedOutSections {
    std::string remarks, checkout_date, payment_cycle;
    checkout::FeeHistory history;
};

// Writes the document to `path`, replacing a file there. `created_by` goes into the QR code and the footer.
// With `checked_out` it writes the checked-out variant. Throws std::runtime_error when the file cannot be
// written or a stored photo cannot be read.
void write_student_profile_pdf(const QString& path, const students::StudentProfile& profile,
                               const std::string& created_by,
                               const std::optional<CheckedOutSections>& checked_out = std::nullopt);

}  // namespace bunkhold::documents
