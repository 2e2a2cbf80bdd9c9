#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace bunkhold::ui::help {

inline const QString PRODUCT = QStringLiteral("Bunkhold Hostel Management System (BHMS)");
inline const QString COMPANYA = QStringLiteral("Quenmark");
inline const QString COMPANY = QStringLiteral("Bunkhold | Quenmark");
inline const QString EFFECTIVE = QStringLiteral("April 2026");
inline const QString WEBSITE = QStringLiteral("https://quenmark.example");
inline const QString EMAIL = QStringLiteral("support@quenmark.example");
inline const QString PHONE = QStringLiteral("+1 555 0100");

// How one line of a topic is drawn.
enum class Style { Plain, H1, H2, Bullet, Step, Note, Warn, Muted };

struct HelpLine {
    QString text;
    Style style = Style::Plain;
};

// Title and lines of each topic, in the sidebar's order.
using HelpTopics = std::vector<std::pair<QString, std::vector<HelpLine>>>;
HelpTopics build_topics();

}  // namespace bunkhold::ui::help
