/*
 * Declares the form page whose inputs are read together on save and whose currency line follows
 * the chosen country.
 */
#pragma once

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace bunkhold::ui {

// Hostel registration.
class AddHostelPage : public QWidget {
    Q_OBJECT
public:
    // on_success runs after a hostel has been added, and may be empty.
    AddHostelPage(QWidget* parent, std::function<void()> on_success);

    void save_hostel();

private:
    void show_currency();

    std::function<void()> on_success_;
    // Child widgets created in the constructor; Qt's parent ownership deletes them.
    QLineEdit* name_ = nullptr;
    QComboBox* type_ = nullptr;
    QLineEdit* owner_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLineEdit* year_ = nullptr;
    QComboBox* country_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QPlainTextEdit* address_ = nullptr;
    QLineEdit* city_ = nullptr;
    QLineEdit* area_ = nullptr;
    QLineEdit* postal_code_ = nullptr;
    QLabel* currency_ = nullptr;
    QPushButton* add_button_ = nullptr;
};

}  // namespace bunkhold::ui
