#pragma once

#include <QDate>
#include <QDateEdit>
#include <QString>

#include "util/date.h"

namespace bunkhold::ui {

// A date picker with a calendar pop-up that shows and returns yyyy-MM-dd. With `allow_empty` it also
// has an empty state (text() returns ""), for dates that may be left blank.
class DateField : public QDateEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr, bool allow_empty = false);

    // "yyyy-MM-dd", or "" when empty.
    QString text() const;
    // Sets from "yyyy-MM-dd"; an empty or invalid text empties the field (or, without an empty state,
    // leaves today).
    void set_text(const QString& text);
    void set_date(const QDate& date);
    void set_date(const util::Date& date);
    void clear_date();
    bool is_empty() const;
    bool allows_empty() const { return allow_empty_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDate sentinel() const;
    bool allow_empty_;
};

}  // namespace bunkhold::ui
