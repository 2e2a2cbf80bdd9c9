/*
 * Shows one token booking or one full booking as a dialog of titled sections. Each window does its
 * work in its constructor: it shows itself, reads the record under guarded, and then either fills
 * body() and calls finish_layout or hands over to not_found, which soon closes it. The database is
 * used only during that time; afterwards the widgets hold their own text. The shared base supplies
 * the outer layout, the Close button and the deletion on close.
 */
#include "ui/bookings/booking_detail_windows.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "bookings/quick_bookings.h"
#include "bookings/student_bookings.h"
#include "ui/bookings/booking_style.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/guard.h"

namespace bunkhold::ui {

using namespace booking_style;

BookingDetailBase::BookingDetailBase(QWidget* parent, const QString& object_name, const QString& title,
                                     QSize size, std::function<void()> on_close)
    : QDialog(parent), on_close_(std::move(on_close)) {
    setObjectName(object_name);
    setWindowTitle(title);
    resize(size);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    // The sections go into a nested layout, so the button row that finish_layout adds to the outer
    // one stays below them.
    body_ = new QVBoxLayout();
    layout->addLayout(body_, 1);
}

// Call it once, after the last section: the stretch pushes the sections to the top, and anything
// added to body() later would land beneath it.
void BookingDetailBase::finish_layout() {
    body_->addStretch(1);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(12, 0, 12, 0);
    row->addStretch(1);
    auto* close_button = booking_style::button(this, "Close", "closeButton", ButtonRole::Detail);
    row->addWidget(close_button);
    // The cast holds because the constructor installed a QVBoxLayout; layout() returns the plain
    // QLayout type, which has no addLayout.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    connect(close_button, &QPushButton::clicked, this, [this] {
        // The callback runs while the window is still open, and its failure goes to an empty
        // handler so that close() follows anyway. closeEvent does not run it, so closing by the
        // window frame or from not_found skips it.
        if (on_close_) guarded_quiet([this] { on_close_(); }, [](const QString&) {});
        close();
    });
}

void BookingDetailBase::not_found(const QString& text) {
    found_ = false;
    // An empty text means that the failure has already been reported and only the closing is left
    // to do.
    if (!text.isEmpty()) platform::show_error(this, "Not found", text);
    // Derived constructors call this, so closing waits for the event loop and the constructor can
    // return first. With this as the timer's context, nothing fires if the window is destroyed
    // before then.
    QTimer::singleShot(50, this, [this] { close(); });
}

void BookingDetailBase::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // Deletion is deferred because Qt still uses the window after this handler returns. The opener
    // must create it with new and must not count on the pointer after it closes.
    deleteLater();
}

QuickBookingDetailWindow::QuickBookingDetailWindow(QWidget* parent, SQLite::Database& db,
                                                   const QString& /*username*/, std::int64_t quick_id,
                                                   std::function<void()> on_close)
    : BookingDetailBase(parent, "quickBookingDetailWindow",
                        QString("Token Booking #%1 — Details").arg(quick_id), QSize(680, 560),
                        std::move(on_close)) {
    // Shown before the read, so that an error message raised below has a visible window as its
    // parent.
    show();
    std::optional<bookings::QuickBookingDetail> detail;
    // The result separates two cases: false means the read failed and guarded dealt with the
    // error, while true with an empty detail means there is no such booking. Only the second
    // passes a text to not_found.
    const bool read =
        guarded(this, "Error", [&] { detail = bookings::load_quick_booking_detail(db, quick_id); });
    if (!read || !detail) {
        not_found(read ? qs(bookings::TOKEN_NOT_FOUND) : QString());
        return;
    }
    const auto& r = detail->row;
    body()->addWidget(header_band(this, qs("🎫 Token " + r.token + " — " + r.status_text), theme::BOOKING));
    auto* content = new QVBoxLayout();
    content->setContentsMargins(12, 8, 12, 0);
    body()->addLayout(content);
    content->addWidget(section(this, "Guest",
                               {{"Guest Name", or_dash(r.guest_name)},
                                {"CNIC", or_dash(r.guest_cnic)},
                                {"Phone", or_dash(r.guest_phone)},
                                {"Created By", or_dash(r.created_by)},
                                {"Created", or_dash(r.created_date)}},
                               3, "guest"));
    content->addWidget(section(this, "Financials",
                               {{"Status", or_dash(r.status_text)},
                                {"Bed Count", QString::number(r.bed_count)},
                                {"Total Advance", money(r.advance)},
                                {"Per-Bed Share", money(bookings::per_bed_share(r.advance, r.bed_count))}},
                               2, "financials"));
    QStringList lines;
    for (const auto& b : detail->beds)
        lines << qs("• Room " + b.room_number + " / Bed " + std::to_string(b.bed_number) + "  (" +
                    b.room_type + ")  — " + b.status);
    auto* beds_box = new QGroupBox("Beds", this);
    auto* beds_layout = new QVBoxLayout(beds_box);
    auto* beds = new QLabel(lines.isEmpty() ? QStringLiteral("(no beds)") : lines.join('\n'), beds_box);
    beds->setObjectName("bedsList");
    // The lines are built from stored values. As plain text, a room type such as "<b>A</b>"
    // appears letter for letter instead of being rendered as markup.
    beds->setTextFormat(Qt::PlainText);
    beds_layout->addWidget(beds);
    content->addWidget(beds_box);
    // A booking without notes gets no box at all, whereas an empty bed list keeps its box and says
    // "(no beds)".
    if (!r.notes.empty()) {
        auto* notes_box = new QGroupBox("Notes", this);
        auto* notes_layout = new QVBoxLayout(notes_box);
        auto* notes = new QLabel(qs(r.notes), notes_box);
        notes->setObjectName("notesLabel");
        notes->setTextFormat(Qt::PlainText);
        notes->setWordWrap(true);
        // The limit stays below the window's initial width of 680, so long notes wrap onto more
        // lines instead of widening it.
        notes->setMaximumWidth(620);
        notes_layout->addWidget(notes);
        content->addWidget(notes_box);
    }
    finish_layout();
}

BookingDetailWindow::BookingDetailWindow(QWidget* parent, SQLite::Database& db, const QString& /*username*/,
                                         std::int64_t booking_id, std::function<void()> on_close)
    : BookingDetailBase(parent, "bookingDetailWindow", QString("Booking #%1 — Details").arg(booking_id),
                        QSize(760, 620), std::move(on_close)) {
    show();
    std::optional<bookings::BookingDetail> d;
    // An exception leaves d empty, and so does a missing booking. Both return early, which is why
    // the code below can dereference d without further checks.
    const bool read = guarded(this, "Error", [&] { d = bookings::load_booking_detail(db, booking_id); });
    if (!read || !d) {
        not_found(read ? qs(bookings::BOOKING_NOT_FOUND) : QString());
        return;
    }
    // An amount that was not stored becomes an empty text, so it stays distinct from a stored 0.0,
    // which goes through money().
    auto amount = [](const std::optional<double>& v) { return v ? money(*v) : QString(); };
    body()->addWidget(
        header_band(this, qs("📚 Booking #" + std::to_string(d->booking_id) + " — " + d->status), theme::SECONDARY_TEXT));
    auto* content = new QVBoxLayout();
    content->setContentsMargins(12, 8, 12, 0);
    body()->addLayout(content);
    content->addWidget(section(this, "Student",
                               {{"Name", qs(d->full_name)},
                                {"College", or_dash(d->college)},
                                {"Roll No", or_dash(d->roll_number)},
                                {"Phone", or_dash(d->phone)},
                                {"Email", or_dash(d->email)}},
                               3, "student"));
    content->addWidget(section(this, "Room / Meal",
                               {{"Room", qs(d->room_number)},
                                {"Bed", QString::number(d->bed_number)},
                                {"Meal Plan", qs(d->meal_plan)},
                                {"Booking Type", qs(d->booking_type)},
                                {"Cycle", qs(d->payment_cycle)},
                                {"Stay Days", QString::number(d->stay_days)}},
                               3, "room"));
    content->addWidget(section(this, "Dates",
                               {{"Booking Date", qs(d->booked_on)},
                                {"Allocation Date", qs(d->allocation_date)},
                                {"Expected Checkout", qs(d->expected_checkout)},
                                {"Created", qs(d->created_date)},
                                {"Cancelled", or_dash(d->cancelled_date)}},
                               3, "dates"));
    content->addWidget(section(this, "Financials",
                               {{"Rent", amount(d->rent)},
                                {"Security Deposit", amount(d->deposit)},
                                {"Advance Paid", amount(d->advance)},
                                {"Total Amount", amount(d->total)},
                                {"Payment Method", or_dash(d->payment_method)}},
                               3, "financials"));
    // Reached only when a record was read. A window without one gets no Close button and relies on
    // the timer in not_found.
    finish_layout();
}

}  // namespace bunkhold::ui
