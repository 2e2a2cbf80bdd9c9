#pragma once

#include <QString>

namespace bunkhold::ui {

// The user a page acts and logs as: the name it was built with; for a page built without one (opened on
// its own, outside a login) `fallback` when given (the logged-in user, for the pages that act as them),
// else "Admin".
inline QString acting_user(const QString& username, const QString& fallback = {}) {
    if (!username.isEmpty()) return username;
    return fallback.isEmpty() ? QStringLiteral("Admin") : fallback;
}

}  // namespace bunkhold::ui
