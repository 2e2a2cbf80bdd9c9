#pragma once

#include <QString>
#include <QWidget>

#include "settings/hostel_record.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace bunkhold::ui {

// The hostel record, the country and its currency.
class GeneralSettingsTab : public QWidget {
    Q_OBJECT
public:
    // `record` is the hostel record as read when the page was built; `read_error` is set when it could
    // not be read.
    GeneralSettingsTab(QWidget* parent, const settings::HostelRecord& record, const QString& read_error = {});

    void save_general_settings();
    void on_country_changed();

private:
    QLineEdit* line(const char* name, const std::string& value);
    QPlainTextEdit* area(const char* name, const std::string& value);
    settings::HostelRecord typed() const;

    QLineEdit* hostel_name_ = nullptr;
    QComboBox* hostel_type_ = nullptr;
    QLineEdit* established_year_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QLineEdit* owner_name_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QLineEdit* email_ = nullptr;
    QPlainTextEdit* address_ = nullptr;
    QLineEdit* city_ = nullptr;
    QLineEdit* area_ = nullptr;
    QLineEdit* postal_code_ = nullptr;
    QComboBox* country_ = nullptr;
    QLabel* currency_label_ = nullptr;
};

}  // namespace bunkhold::ui
