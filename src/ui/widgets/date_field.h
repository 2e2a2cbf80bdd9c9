#pragma once

#include <QDate>
#include <QDateEdit>
#include <QString>

#include <initializer_list>

#include "util/date.h"

class QKeyEvent;
class QLineEdit;

namespace bunkhold::ui {

// A date picker with a calendar pop-up that shows and returns yyyy-MM-dd, starting at the program's today
// (util/clock.h). With `allow_empty` it also has an empty state, for dates that may be left blank: it
// starts empty, shows no text and returns "", and a picked date can be cleared again (the field's clear
// button, or Delete with the whole date selected). Every date, 1900-01-01 included, is a real date.
//
// Typed text is the field's own: QDateEdit keeps only the section under the cursor and drops the rest of a
// date typed over a selection. Typing over the whole text starts a new date ("2004-05-10" or "20040510");
// typing into one section after a click replaces that section. The date follows as soon as the text is a
// whole date; a text that is no date (2025-02-30, 2004-1) stays on show and makes the field invalid until
// it is corrected, so that a form can refuse it (`dates_are_valid`) instead of saving another date.
class DateField : public QDateEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr, bool allow_empty = false);

    // "yyyy-MM-dd", "" when empty, or the typed text while it is no date.
    QString text() const;
    // False while the typed text is no date.
    bool is_valid() const;
    // Sets from "yyyy-MM-dd"; an empty or invalid text empties the field (or, without an empty state,
    // leaves the date as it is).
    void set_text(const QString& text);
    void set_date(const QDate& date);
    void set_date(const util::Date& date);
    void clear_date();
    bool is_empty() const { return empty_ && !typing_; }
    bool allows_empty() const { return allow_empty_; }
    // The date an empty field holds: its calendar opens there and the first step starts from it (today
    // unless set; a birth date starts some years back).
    void set_empty_date(const QDate& date);

    // The program's today as a QDate.
    static QDate today();

protected:
    QString textFromDateTime(const QDateTime& date_time) const override;
    QValidator::State validate(QString& input, int& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void stepBy(int steps) override;

private:
    // Follows the calendar pop-up's picks, making the pop-up at the first call.
    void follow_calendar();
    // The user starts changing an empty field: it shows the date it holds from now on.
    void leave_empty();
    void show_state();

    // Typed-text editing. A key that types returns true when it was taken.
    bool type_key(QKeyEvent* event);
    void show_typed(const QString& text, int cursor, bool overwrite_next);
    void put_text(const QString& text, int cursor);
    // Takes the typed text as the date when it is one (also with a one-digit month or day); returns false
    // when it is no date and stays on show.
    bool finish_typing();
    void drop_typing();
    void hold_date(const QDate& date);

    bool allow_empty_;
    bool empty_ = false;
    bool internal_change_ = false;
    bool calendar_followed_ = false;
    QDate empty_date_;

    bool typing_ = false;         // the line shows the user's typed text
    QString typed_text_;          // that text as last set by the field
    int typed_cursor_ = 0;        // and the cursor after it
    bool overwrite_next_ = false; // the next digit replaces the section at the cursor
};

// Shows the form's warning for the first visible date field of `form` whose typed text is no date, puts the
// focus there and returns false; true when every date field holds a date (or is empty where it may be).
bool dates_are_valid(QWidget* form);
// As above, for the given fields only: those the action at hand reads.
bool dates_are_valid(QWidget* form, std::initializer_list<DateField*> fields);
// The same rule for a date typed into a plain text box; an empty box passes when `allow_empty`.
bool typed_date_is_valid(QWidget* form, QLineEdit* box, bool allow_empty);

}  // namespace bunkhold::ui
