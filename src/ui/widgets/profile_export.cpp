/*
 * Asks where to save a student's profile and writes the PDF there, passing on the session's
 * current user; an error from the writer goes through to the caller.
 */
#include "ui/widgets/profile_export.h"

#include "session/state.h"
#include "ui/platform/dialogs.h"
#include "ui/widgets/qt_text.h"

namespace bunkhold::ui {

QString export_student_profile(QWidget* parent, const students::StudentProfile& profile,
                               const std::optional<documents::CheckedOutSections>& checked_out) {
    const QString path = platform::get_save_file_name(
        parent, "Save Student Profile", qs(students::profile_file_name(profile.student.full_name)),
        "PDF (*.pdf)");
    if (path.isEmpty()) return path;
    documents::write_student_profile_pdf(path, profile, session::current_user(), checked_out);
    return path;
}

}  // namespace bunkhold::ui
