#pragma once

#include <QString>
#include <QWidget>

#include <SQLiteCpp/SQLiteCpp.h>

class QAbstractSpinBox;
class QLineEdit;

namespace bunkhold::ui {

// The bookings page's "⚙ Settings": the token length and the default advance, read when the tab is built.
// Uses the page's connection while it lives. Both fields take any typed text; saving cleans it.
//
// Object names: "tokenLengthSpin", "defaultAdvanceEntry", "saveSettingsButton".
class BookingSettingsTab : public QWidget {
    Q_OBJECT
public:
    BookingSettingsTab(QWidget* parent, SQLite::Database& db, const QString& username);

    void _save_booking_settings();

private:
    SQLite::Database& db_;
    QString username_;
    QAbstractSpinBox* length_ = nullptr;
    QLineEdit* advance_ = nullptr;
};

}  // namespace bunkhold::ui
