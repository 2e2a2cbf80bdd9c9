/*
 * Closes a modal window so that its callback runs at most once. The button, Escape and the window
 * frame all reach finish, where closing_ turns a second pass into nothing.
 */
#include "ui/bookings/booking_popup.h"

#include <QCloseEvent>
#include <QTimer>

#include "ui/widgets/guard.h"

namespace bunkhold::ui {

BookingPopup::BookingPopup(QWidget* parent, const QString& object_name, std::function<void()> on_close)
    : QDialog(parent), on_close_(std::move(on_close)) {
    setObjectName(object_name);
    setModal(true);
    setAttribute(Qt::WA_StyledBackground, true);
}

void BookingPopup::finish() {
    if (closing_) return;
    closing_ = true;
    // The connection goes first, so the opener's callback runs with this window's connection
    // already closed.
    db_.reset();
    if (on_close_) guarded_quiet([this] { on_close_(); }, [](const QString&) {});
}

void BookingPopup::_close() {
    finish();
    close();
}

void BookingPopup::reject() {
    _close();
}

void BookingPopup::close_silently_soon() {
    // Setting the flag here makes the later finish skip the callback.
    closing_ = true;
    QTimer::singleShot(50, this, [this] { close(); });
}

void BookingPopup::closeEvent(QCloseEvent* event) {
    finish();
    QDialog::closeEvent(event);
    deleteLater();
}

}  // namespace bunkhold::ui
