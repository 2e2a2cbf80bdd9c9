#pragma once

#include <QString>

#include <optional>
#include <string>

#include "checkout/checked_out.h"
#include "documents/maker.h"
#include "students/student_profile.h"

// The student profile document: an A4 PDF with the hostel's letterhead and QR code, the student's details,
// the latest stay and the emergency contact, under a "CONFIDENTIAL" watermark and a footer on every page.
namespace bunkhold::documents {

// What the checked-out students page adds: the remarks typed at check-out and the fee history.
struct CheckedOutSections {
    std::string remarks, checkout_date, payment_cycle;
    checkout::FeeHistory history;
};

// The nine lines the letterhead's QR code carries, the last "powered by " and the maker's address, without
// the direction marks a stored name may hold: a scanner reads them as data.
QString profile_qr_text(const students::StudentProfile& profile, const std::string& created_by);

// Writes the document to `path`. `created_by` goes into the QR code and the footer. With `checked_out` it
// writes the checked-out variant. The file appears only complete: the document is written beside the
// target and renamed over it at the end, so a failure (a full disk included) leaves an earlier file there as
// it was. A stored photo is shown only from inside the program's folder and only when it reads as an image;
// otherwise its box stays empty. Throws std::runtime_error when the file cannot be written.
void write_student_profile_pdf(const QString& path, const students::StudentProfile& profile,
                               const std::string& created_by,
                               const std::optional<CheckedOutSections>& checked_out = std::nullopt);

}  // namespace bunkhold::documents
