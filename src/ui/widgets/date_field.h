#pragma once

#include <QDate>
#include <QDateEdit>
#include <QString>

#include "util/date.h"

class QKeyEvent;

namespace bunkhold::ui {

// A date picker with a calendar pop-up that shows and returns yyyy-MM-dd, starting at the program's today
// (util/clock.h). With `allow_empty` it also has an empty state, for dates that may be left blank: it
// starts empty, shows no text and returns "", and a picked date can be cleared again (the field's clear
// button, or Delete with the whole date selected). Every date, 1900-01-01 included, is a real date.
class DateField : public QDateEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr, bool allow_empty = false);

    // "yyyy-MM-dd", or "" when empty.
    QString text() const;
    // Sets from "yyyy-MM-dd"; an empty or invalid text empties the field (or, without an empty state,
    // leaves the date as it is).
    void set_text(const QString& text);
    void set_date(const QDate& date);
    void set_date(const util::Date& date);
    void clear_date();
    bool is_empty() const { return empty_; }
    bool allows_empty() const { return allow_empty_; }

    // The program's today as a QDate.
    static QDate today();

protected:
    QString textFromDateTime(const QDateTime& date_time) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void stepBy(int steps) override;

private:
    // The user starts changing an empty field: it shows the date it holds (today) from now on.
    void leave_empty();
    void show_state();

    bool allow_empty_;
    bool empty_ = false;
    bool internal_change_ = false;
};

}  // namespace bunkhold::ui
