#include "ui/widgets/date_field.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringList>

#include <optional>

#include "ui/platform/dialogs.h"
#include "ui/widgets/qt_text.h"

namespace bunkhold::ui {

namespace {
const char* const FORMAT = "yyyy-MM-dd";

// The typed text as a date: four-digit year, month and day joined by dashes, the month and day with two
// digits (`strict`) or with one or two.
std::optional<QDate> typed_date(const QString& text, bool strict, const QDate& min, const QDate& max) {
    const QStringList parts = text.split('-');
    if (parts.size() != 3) return std::nullopt;
    int value[3] = {};
    for (int i = 0; i < 3; ++i) {
        const QString& part = parts[i];
        const int width = i == 0 ? 4 : 2;
        if (part.isEmpty() || part.size() > width || ((strict || i == 0) && part.size() != width))
            return std::nullopt;
        for (const QChar ch : part)
            if (ch < '0' || ch > '9') return std::nullopt;
        value[i] = part.toInt();
    }
    const QDate date(value[0], value[1], value[2]);
    if (!date.isValid() || date < min || date > max) return std::nullopt;
    return date;
}

// One of the three dash-separated sections of a typed text: the one holding position `cursor`.
struct TypedSection {
    int index;
    int start;
    int end;
    int width() const { return index == 0 ? 4 : 2; }
    int size() const { return end - start; }
};

TypedSection section_at(const QString& text, int cursor) {
    TypedSection s{0, 0, 0};
    for (int i = 0; i < cursor && i < text.size(); ++i)
        if (text[i] == '-') {
            ++s.index;
            s.start = i + 1;
        }
    s.end = text.indexOf('-', s.start);
    if (s.end < 0) s.end = int(text.size());
    return s;
}
QDate as_qdate(const util::Date& d) {
    return QDate(d.year(), int(d.month()), int(d.day()));
}
}  // namespace

QDate DateField::today() {
    return as_qdate(util::Date::today());
}

DateField::DateField(QWidget* parent, bool allow_empty)
    : QDateEdit(parent), allow_empty_(allow_empty), empty_date_(today()) {
    setCalendarPopup(true);
    setDisplayFormat(FORMAT);
    // The range of the one date rule, which plain text boxes and the core apply too.
    setDateRange(as_qdate(util::earliest_typed_date()), as_qdate(util::latest_typed_date()));
    // The field reads its typed text itself; the spin box only sees whole dates.
    setKeyboardTracking(false);
    // An empty field holds today too, so its calendar opens at this month.
    internal_change_ = true;
    setDate(empty_date_);
    internal_change_ = false;
    // Any date set from outside (code or the calendar) is a date shown.
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!internal_change_ && empty_) leave_empty();
    });
    if (allow_empty_) {
        empty_ = true;
        lineEdit()->setClearButtonEnabled(true);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
            if (t.isEmpty()) {
                typing_ = false;
                clear_date();
            }
        });
        show_state();
    }
}

QString DateField::text() const {
    if (typing_) {
        if (auto d = typed_date(typed_text_, false, minimumDate(), maximumDate())) return d->toString(FORMAT);
        if (!typed_text_.isEmpty()) return typed_text_;
    }
    return empty_ ? QString() : date().toString(FORMAT);
}

bool DateField::is_valid() const {
    return !typing_ || typed_text_.isEmpty() ||
           typed_date(typed_text_, false, minimumDate(), maximumDate()).has_value();
}

QString DateField::textFromDateTime(const QDateTime& date_time) const {
    return empty_ ? QString() : QDateEdit::textFromDateTime(date_time);
}

QValidator::State DateField::validate(QString& input, int& pos) const {
    // Typed text is judged when typing ends, never rewritten by the spin box while it is typed.
    if (typing_) return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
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
    typing_ = false;
    empty_ = false;
    setDate(d);
    show_state();
}

void DateField::set_date(const util::Date& d) {
    set_date(QDate(d.year(), int(d.month()), int(d.day())));
}

void DateField::clear_date() {
    if (!allow_empty_) return;
    typing_ = false;
    empty_ = true;
    internal_change_ = true;
    setDate(empty_date_);
    internal_change_ = false;
    show_state();
}

void DateField::set_empty_date(const QDate& d) {
    if (!d.isValid()) return;
    empty_date_ = d;
    if (!empty_) return;
    internal_change_ = true;
    setDate(d);
    internal_change_ = false;
    show_state();
}

void DateField::follow_calendar() {
    // Asking for the calendar makes it: a form's date fields are made with the form, and each calendar
    // widget costs more than the rest of its field, so it waits for the first press, before which the
    // pop-up cannot open.
    if (calendar_followed_) return;
    calendar_followed_ = true;
    // A date picked in the calendar replaces whatever was typed.
    const auto picked = [this] {
        typing_ = false;
        leave_empty();
    };
    connect(calendarWidget(), &QCalendarWidget::clicked, this, picked);
    connect(calendarWidget(), &QCalendarWidget::activated, this, picked);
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

void DateField::hold_date(const QDate& d) {
    // The date follows a whole typed date at once, so live figures of the form follow the typing.
    empty_ = false;
    setDate(d);
    put_text(typed_text_, typed_cursor_);
}

void DateField::put_text(const QString& text, int cursor) {
    // Unseen by the spin box, which would read the text by its own sections and put its date back.
    QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(cursor);
}

void DateField::show_typed(const QString& text, int cursor, bool overwrite_next) {
    typing_ = true;
    typed_text_ = text;
    typed_cursor_ = cursor;
    overwrite_next_ = overwrite_next;
    put_text(text, cursor);
    if (auto d = typed_date(text, true, minimumDate(), maximumDate())) hold_date(*d);
}

bool DateField::finish_typing() {
    if (!typing_) return true;
    if (typed_text_.isEmpty()) {
        drop_typing();  // an emptied required date keeps the date it had
        return true;
    }
    if (auto d = typed_date(typed_text_, false, minimumDate(), maximumDate())) {
        set_date(*d);
        return true;
    }
    return false;
}

void DateField::drop_typing() {
    if (!typing_) return;
    typing_ = false;
    typed_text_.clear();
    show_state();
}

bool DateField::type_key(QKeyEvent* event) {
    QLineEdit* edit = lineEdit();
    const QString shown = edit->text();
    const bool whole = shown.isEmpty() || (edit->hasSelectedText() && edit->selectedText() == shown);

    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        if (!event->matches(QKeySequence::Paste)) return false;
        if (whole) {
            const QString pasted = QGuiApplication::clipboard()->text().trimmed().left(10);
            show_typed(pasted, int(pasted.size()), false);
        }
        return true;
    }
    const int key = event->key();
    const bool erase = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    const QString typed = event->text();
    if (!erase && (typed.size() != 1 || !typed[0].isPrint())) return false;

    const bool continuing = typing_ && shown == typed_text_ && edit->cursorPosition() == typed_cursor_ &&
                            !edit->hasSelectedText();
    QString t = whole ? QString() : shown;
    int c = whole ? 0 : (edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition());
    // After a click or a cursor move the first digit replaces the section at the cursor.
    const bool overwrite = !whole && (!continuing || overwrite_next_);

    if (erase) {
        if (!whole && edit->hasSelectedText()) {
            const int end = c + int(edit->selectedText().size());
            for (int i = end - 1; i >= c; --i)
                if (t[i] != '-') t.remove(i, 1);
        } else if (!whole && key == Qt::Key_Backspace) {
            if (c > 0 && t[c - 1] == '-') {
                --c;
                if (c == t.size() - 1) t.remove(c, 1);  // a trailing dash goes by itself
                else if (c > 0 && t[c - 1] != '-') t.remove(--c, 1);
            } else if (c > 0) {
                t.remove(--c, 1);
            }
        } else if (!whole) {
            if (c < t.size() && t[c] == '-') {
                if (c == t.size() - 1) t.remove(c, 1);
                else ++c;
            }
            if (c < t.size() && t[c] != '-') t.remove(c, 1);
        }
        if (t.isEmpty() && allow_empty_) {
            clear_date();
            return true;
        }
        show_typed(t, c, false);
        return true;
    }

    const QChar ch = typed[0];
    bool next_overwrites = false;
    if (ch >= '0' && ch <= '9') {
        const TypedSection s = section_at(t, c);
        if (overwrite) {
            t.replace(s.start, s.size(), ch);
            c = s.start + 1;
        } else if (s.size() >= s.width()) {
            if (c != s.end || s.index == 2) return true;  // a full last section takes no more
            if (s.end < t.size()) {
                const TypedSection next = section_at(t, s.end + 1);
                t.replace(next.start, next.size(), ch);
                c = next.start + 1;
            } else {
                t += '-';
                t += ch;
                c = int(t.size());
            }
        } else {
            t.insert(c, ch);
            ++c;
        }
        // A filled section hands the typing to the next one.
        const TypedSection now = section_at(t, c);
        if (c == now.end && now.size() == now.width() && now.end < t.size()) {
            c = now.end + 1;
            next_overwrites = true;
        }
    } else if (ch == '-' || ch == '/' || ch == '.') {
        TypedSection s = section_at(t, c);
        // The dash after the last section, before any digit, or one the field has just passed adds nothing.
        if (s.index == 2 || s.size() == 0) return true;
        if (s.index > 0 && s.size() == 1) {
            t.insert(s.start, '0');
            ++s.end;
        }
        if (s.end < t.size()) {
            c = s.end + 1;
            next_overwrites = true;
        } else {
            t += '-';
            c = int(t.size());
        }
    } else {
        return true;  // other characters are no part of a date
    }
    show_typed(t, c, next_overwrites);
    return true;
}

void DateField::keyPressEvent(QKeyEvent* event) {
    follow_calendar();
    const int key = event->key();
    if (allow_empty_ && !is_empty() && (key == Qt::Key_Delete || key == Qt::Key_Backspace) &&
        lineEdit()->selectedText() == lineEdit()->text()) {
        clear_date();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        finish_typing();
        QDateEdit::keyPressEvent(event);
        return;
    }
    if (type_key(event)) {
        event->accept();
        return;
    }
    if (empty_ && !typing_ &&
        (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
        leave_empty();  // stepping an empty field first shows the date it holds
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateField::focusInEvent(QFocusEvent* event) {
    QDateEdit::focusInEvent(event);
    if (typing_ && lineEdit()->text() != typed_text_) {
        put_text(typed_text_, int(typed_text_.size()));
        lineEdit()->selectAll();
    }
}

void DateField::focusOutEvent(QFocusEvent* event) {
    const bool keep = !finish_typing();
    QDateEdit::focusOutEvent(event);
    // A text that is no date stays on show, so the user sees what the form will refuse.
    if (keep && lineEdit()->text() != typed_text_) put_text(typed_text_, int(typed_text_.size()));
    typed_cursor_ = lineEdit()->cursorPosition();
}

void DateField::mousePressEvent(QMouseEvent* event) {
    // The calendar opens on the typed date.
    follow_calendar();
    finish_typing();
    QDateEdit::mousePressEvent(event);
}

void DateField::stepBy(int steps) {
    if (!finish_typing()) drop_typing();
    if (empty_) {
        leave_empty();  // the first step shows the date an empty field holds; the next ones move from it
        return;
    }
    QDateEdit::stepBy(steps);
}

namespace {
bool refuse_date(QWidget* form, QWidget* field, const QString& text) {
    platform::show_warning(form, "Invalid Date", qs(util::not_a_date_text(ss(text))));
    field->setFocus();
    return false;
}

template <typename Fields>
bool fields_hold_dates(QWidget* form, const Fields& fields) {
    for (DateField* field : fields)
        if (field && field->isEnabled() && !field->is_valid()) return refuse_date(form, field, field->text());
    return true;
}
}  // namespace

bool dates_are_valid(QWidget* form) {
    return fields_hold_dates(form, form->findChildren<DateField*>());
}

bool dates_are_valid(QWidget* form, std::initializer_list<DateField*> fields) {
    return fields_hold_dates(form, fields);
}

bool typed_date_is_valid(QWidget* form, QLineEdit* box, bool allow_empty) {
    const QString text = box->text().trimmed();
    if (text.isEmpty() ? allow_empty : util::is_typed_date(ss(text))) return true;
    return refuse_date(form, box, text);
}

}  // namespace bunkhold::ui
