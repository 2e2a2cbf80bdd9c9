/*
 * Runs a callback inside a try block and turns anything it throws into an error box or a call to
 * the error handler, so callers get a plain true or false.
 */
#include "ui/widgets/guard.h"

#include <iostream>

#include "ui/platform/dialogs.h"

namespace bunkhold::ui {

bool guarded(QWidget* parent, const QString& title, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        platform::show_error(parent, title, QString::fromStdString(e.what()));
    } catch (...) {
        platform::show_error(parent, title, QStringLiteral("Unexpected error"));
    }
    return false;
}

bool guarded_quiet(const std::function<void()>& body, const std::function<void(const QString&)>& on_error) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        // The handler defaults to an empty std::function, and calling that would throw
        // std::bad_function_call out of this catch block.
        if (on_error) on_error(QString::fromStdString(e.what()));
        else std::cout << e.what() << std::endl;
    } catch (...) {
        if (on_error) on_error(QStringLiteral("Unexpected error"));
    }
    return false;
}

}  // namespace bunkhold::ui
