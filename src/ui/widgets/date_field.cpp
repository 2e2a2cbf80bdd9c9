#include "ui/widgets/date_field.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace bunkhold::ui {

namespace {
const char* const FORMAT = "yyyy-MM-dd";
}

QDate DateField::today() {
    const util::Date d = util::Date::today();
    return QDate(d.year(), int(d.month()), int(d.day()));
}

DateField::DateField(QWidget* parent, bool allow_empty) : QDateEdit(parent), allow_empty_(allow_empty) {
    setCalendarPopup(true);
    setDisplayFormat(FORMAT);
    // An empty field holds today too, so its calendar opens at this month.
    internal_change_ = true;
    setDate(today());
    internal_change_ = false;
    // Any date set from outside (code or the calendar) is a date shown.
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!internal_change_ && empty_) leave_empty();
    });
    if (allow_empty_) {
        empty_ = true;
        // Picking the date the empty field already holds changes nothing, so the pick itself counts.
        connect(calendarWidget(), &QCalendarWidget::clicked, this, [this] { leave_empty(); });
        connect(calendarWidget(), &QCalendarWidget::activated, this, [this] { leave_empty(); });
        lineEdit()->setClearButtonEnabled(true);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
            if (t.isEmpty()) clear_date();
        });
        show_state();
    }
}

QString DateField::text() const {
    return empty_ ? QString() : date().toString(FORMAT);
}

QString DateField::textFromDateTime(const QDateTime& date_time) const {
    return empty_ ? QString() : QDateEdit::textFromDateTime(date_time);
}

void DateField::set_text(const QString& text) {
    QDate d = QDate::fromString(text.trimmed().left(10), FORMAT);
    if (d.isValid())
        set_date(d);
    else if (allow_empty_)
        clear_date();
}

void DateField::set_date(const QDate& d) {
    if (!d.isValid()) return;
    empty_ = false;
    setDate(d);
    show_state();
}

void DateField::set_date(const util::Date& d) {
    set_date(QDate(d.year(), int(d.month()), int(d.day())));
}

void DateField::clear_date() {
    if (!allow_empty_) return;
    empty_ = true;
    internal_change_ = true;
    setDate(today());
    internal_change_ = false;
    show_state();
}

void DateField::leave_empty() {
    if (!empty_) return;
    empty_ = false;
    show_state();
}

void DateField::show_state() {
    // Redraws the text (blank or the date) for a state change that left the date as it was.
    setDisplayFormat(FORMAT);
}

void DateField::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (allow_empty_ && !empty_ && (key == Qt::Key_Delete || key == Qt::Key_Backspace) &&
        lineEdit()->selectedText() == lineEdit()->text()) {
        clear_date();
        return;
    }
    if (empty_) {
        // Stepping an empty field first shows the date it holds; typing starts from it.
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            leave_empty();
            return;
        }
        if (!event->text().trimmed().isEmpty()) leave_empty();
    }
    QDateEdit::keyPressEvent(event);
}

void DateField::stepBy(int steps) {
    if (empty_) {
        leave_empty();  // the first step shows today; the next ones move from it
        return;
    }
    QDateEdit::stepBy(steps);
}

}  // namespace bunkhold::ui
