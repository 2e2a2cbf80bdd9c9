#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace bunkhold::ui {

// Runs a slot's body so that no exception leaves it: an error is shown in a box titled `title`.
// Returns false when the body threw.
bool guarded(QWidget* parent, const QString& title, const std::function<void()>& body);

// As guarded, but the error text is handed to `on_error` instead of a box (for steps that log).
bool guarded_quiet(const std::function<void()>& body, const std::function<void(const QString&)>& on_error = {});

}  // namespace bunkhold::ui
