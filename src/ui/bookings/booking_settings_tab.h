#pragma once

#include <QString>
#include <QWidget>

#include <SQLiteCpp/SQLiteCpp.h>

class QLineEdit;
class QSpinBox;

namespace bunkhold::ui {

// The bookings page's "⚙ Settings": the token length and the default advance, read when the tab is built.
// Uses the page's connection while it lives.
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
    QSpinBox* length_ = nullptr;
    QLineEdit* advance_ = nullptr;
};

}  // namespace bunkhold::ui
