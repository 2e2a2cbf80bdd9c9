#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;

namespace bunkhold::ui {

// "Add New User": a modal window that saves the account itself and then calls on_saved.
class AddUserDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddUserDialog(QWidget* parent);
    std::function<void()> on_saved;

    void save_user();

private:
    QLineEdit* username_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* email_ = nullptr;
    QComboBox* role_ = nullptr;
    QLineEdit* recovery_word_ = nullptr;
};

// "Edit User": e-mail, role and an optional new password of one account.
class EditUserDialog : public QDialog {
    Q_OBJECT
public:
    EditUserDialog(QWidget* parent, long long user_id, const QString& username, const QString& email,
                   const QString& role);
    std::function<void()> on_saved;

    void save_changes();

private:
    long long user_id_;
    QLineEdit* email_ = nullptr;
    QComboBox* role_ = nullptr;
    QLineEdit* password_ = nullptr;
};

}  // namespace bunkhold::ui
