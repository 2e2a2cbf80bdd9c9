#pragma once

#include <QFrame>
#include <QMap>
#include <QString>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>

class QTabWidget;

namespace bunkhold::ui {

class BookingSettingsTab;
class QuickBookingsTab;
class StudentBookingsTab;

// The page behind the sidebar entry "Bookings": walk-in tokens ("📌 Bookings"), the booking settings
// ("⚙ Settings") and the student bookings ("🎓 Student Bookings"). It opens one connection when it is built
// and its tabs use it while the page lives; the windows it opens have their own.
//
// Object names: "pageTitle", "bookingTabs", and the tabs' own (see their classes).
class BookingManagementPage : public QFrame {
    Q_OBJECT
public:
    BookingManagementPage(QWidget* parent, const QString& username = {},
                          std::optional<std::int64_t> focus_student_id = std::nullopt);
    ~BookingManagementPage() override;

    void add_tab(const QString& key, const QString& title, QWidget* widget);
    void show_tab(const QString& key);
    QWidget* tab(const QString& key) const { return tabs_.value(key); }

    void load_quick_bookings();
    // Reloads the token list and the student bookings; the walk-in window's `on_close`.
    void _refresh_all();

    QuickBookingsTab* quick_tab() const { return quick_; }
    StudentBookingsTab* student_tab() const { return students_; }
    BookingSettingsTab* settings_tab() const { return settings_; }

private:
    QString username_;
    std::optional<SQLite::Database> db_;
    QTabWidget* notebook_ = nullptr;
    QMap<QString, QWidget*> tabs_;
    QuickBookingsTab* quick_ = nullptr;
    StudentBookingsTab* students_ = nullptr;
    BookingSettingsTab* settings_ = nullptr;
};

}  // namespace bunkhold::ui
