#pragma once

#include <QString>

namespace bunkhold::ui {

// The product and its maker, as the about page, the policies and the policy dialog name them.
inline const QString VERSION = QStringLiteral("v1.0 (April 2026)");
inline const QString PRODUCT = QStringLiteral("Bunkhold Hostel Management System (BHMS)");
inline const QString MAKER = QStringLiteral("Quenmark");
inline const QString DEVELOPER = QStringLiteral("Bunkhold Team | Quenmark");
inline const QString WEBSITE = QStringLiteral("https://quenmark.example");
inline const QString EMAIL = QStringLiteral("support@quenmark.example");
inline const QString PHONE = QStringLiteral("+1 555 0100");

// The rule that opens each section of the about and policy texts.
QString section_rule();

// The fixed policy text shown by the policies page and the policy dialog at login and registration.
QString policy_text();

// The about page's text (without the logo).
QString about_text();

}  // namespace bunkhold::ui
