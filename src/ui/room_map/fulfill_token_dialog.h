#pragma once

#include <QDialog>
#include <QString>

#include <functional>

#include "room_map/room_map.h"

class QLabel;
class QLineEdit;

namespace bunkhold::ui {

// "Fulfill Token": asks for a token and looks it up among the walk-in tokens, then the student bookings.
// A token that cannot be fulfilled is explained on the red message line and the dialog stays; an "Active"
// one closes the dialog and is handed to `on_found`, which opens the window that fulfils it. Modal, fixed
// in size; it deletes itself when closed.
//
// Object names: "fulfillTokenDialog", "tokenEntry", "tokenMessage", "lookUpButton".
class FulfillTokenDialog : public QDialog {
    Q_OBJECT
public:
    FulfillTokenDialog(QWidget* parent, const QString& preset,
                       std::function<void(const room_map::TokenLookup&)> on_found);

    void look_up();

private:
    std::function<void(const room_map::TokenLookup&)> on_found_;
    QLineEdit* entry_ = nullptr;
    QLabel* message_ = nullptr;
};

}  // namespace bunkhold::ui
