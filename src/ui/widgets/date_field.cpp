#include "ui/widgets/date_field.h"

#include <QCalendarWidget>
#include <QEvent>

namespace bunkhold::ui {

namespace {
const char* const FORMAT = "yyyy-MM-dd";
}

DateField::DateField(QWidget* parent, bool allow_empty) : QDateEdit(parent), allow_empty_(allow_empty) {
    setCalendarPopup(true);
    setDisplayFormat(FORMAT);
    if (allow_empty_) {
        // The minimum date stands for "no date": it is shown as blank text.
        setMinimumDate(sentinel());
        setSpecialValueText(" ");
        setDate(sentinel());
        // Opening the calendar on an empty field shows today's month, not the sentinel's.
        calendarWidget()->installEventFilter(this);
    } else {
        set_date(util::Date::today());
    }
}

QDate DateField::sentinel() const {
    return QDate(1900, 1, 1);
}

QString DateField::text() const {
    return is_empty() ? QString() : date().toString(FORMAT);
}

void DateField::set_text(const QString& text) {
    QDate d = QDate::fromString(text.trimmed().left(10), FORMAT);
    if (d.isValid())
        set_date(d);
    else if (allow_empty_)
        clear_date();
}

void DateField::set_date(const QDate& d) {
    setDate(d);
}

void DateField::set_date(const util::Date& d) {
    setDate(QDate(d.year(), int(d.month()), int(d.day())));
}

void DateField::clear_date() {
    if (allow_empty_) setDate(sentinel());
}

bool DateField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == calendarWidget() && event->type() == QEvent::Show && is_empty()) {
        const util::Date today = util::Date::today();
        calendarWidget()->setCurrentPage(today.year(), int(today.month()));
    }
    return QDateEdit::eventFilter(watched, event);
}

bool DateField::is_empty() const {
    return allow_empty_ && date() == sentinel();
}

}  // namespace bunkhold::ui
