#pragma once

#include <QString>

#include <string>

// The one conversion between Qt's strings and the UTF-8 std::string of core, for every page.
namespace bunkhold::ui {

inline QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

inline std::string ss(const QString& s) {
    return s.toStdString();
}

}  // namespace bunkhold::ui
