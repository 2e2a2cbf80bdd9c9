#pragma once

#include <QString>

#include <string>

namespace bunkhold::documents {

inline constexpr const char* PROFILE_MAKER_URL = "https://quenmark.example";
inline constexpr const char* PROFILE_FOOTER_NAME = "Bunkhold Hostel Management System (BHMS)";
inline constexpr const char* PROFILE_FOOTER_PHONE = "+1 555 0100";
inline constexpr const char* PROFILE_FOOTER_EMAIL = "support@quenmark.example";

// "STUD-0007" for id 7; five or more digits stay as they are.
std::string profile_document_id(const std::string& student_id);

// "Student_Profile_Sara_Khan.pdf"
QString profile_file_name(const std::string& full_name);

// Writes the one-page A4 student profile of the student to `path` (letterhead with QR code, name block with
// photo, student information, latest allocation, emergency contact, confidentiality notice, watermark and
// footer). The file appears only complete: it is written beside the target and renamed over it at the end.
// Throws bunkhold::Error("Student not found") or the failure that stopped it.
void write_student_profile(const QString& path, const std::string& student_id);

}  // namespace bunkhold::documents
