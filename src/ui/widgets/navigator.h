#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace bunkhold::ui {

class Navigator;

// Builds one page of the main window as Page(parent, username, navigator); a page that never asks the main
// window for anything is built as Page(parent, username).
using PageFactory = std::function<QWidget*(QWidget* parent, const QString& username, Navigator* navigator)>;

// What a page may ask of the main window it is shown in. The main window implements it and the page
// registry hands it to the pages it builds, so that a page asks, the main window does it, and no page
// knows the main window. A page built without one (alone, as tests build pages) falls back to what it does
// outside the main window.
//
// The page that asks is replaced: it is deleted later, once the handler that asked has returned, so that
// handler uses nothing of the page after the call.
class Navigator {
public:
    // Shows the page of a sidebar entry ("Bookings", "Payments", ...) in place of the page shown.
    virtual void open_entry(const QString& entry) = 0;
    // Shows a page that is not a sidebar entry in place of the page shown.
    virtual void show_page(const PageFactory& page) = 0;
    // After the database file was replaced or wiped: brings the program back to its first screen. False when
    // there is none to go to (the main window outside the program's root window).
    virtual bool return_to_first_screen() = 0;

protected:
    ~Navigator() = default;
};

}  // namespace bunkhold::ui
