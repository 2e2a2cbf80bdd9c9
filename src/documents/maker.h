#pragma once

// Who made the program, as the printed documents name it in their footers.
namespace bunkhold::documents {

inline constexpr const char* PROFILE_MAKER_URL = "https://quenmark.example";
inline constexpr const char* PROFILE_FOOTER_NAME = "Bunkhold Hostel Management System (BHMS)";
inline constexpr const char* PROFILE_FOOTER_PHONE = "+1 555 0100";
inline constexpr const char* PROFILE_FOOTER_EMAIL = "support@quenmark.example";

}  // namespace bunkhold::documents
