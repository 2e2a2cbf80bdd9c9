#pragma once

#include <QString>

#include <optional>

#include "documents/student_profile_pdf.h"
#include "students/student_profile.h"

class QWidget;

namespace bunkhold::ui {

// Saves a student's profile document where the user chooses (from the student window and from the list of
// checked-out students): the save dialog "Save Student Profile" with
// the default name "Student_Profile_{full name}.pdf", then the document, with the checked-out sections
// when they are given. Returns the path written, or an empty text when the user cancelled. Throws when the
// document cannot be written; nothing is then left at the path.
QString export_student_profile(
    QWidget* parent, const students::StudentProfile& profile,
    const std::optional<documents::CheckedOutSections>& checked_out = std::nullopt);

}  // namespace bunkhold::ui
