#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QTableWidget;

namespace bunkhold::ui {

// The page user's own profile and password, and (for an administrator account) the user accounts.
class UserManagementTab : public QWidget {
    Q_OBJECT
public:
    UserManagementTab(QWidget* parent, const QString& username);

    void change_password();
    void add_user();
    void edit_user();
    void delete_user();
    void load_users();

private:
    // The selected account's row values (id, username, role, email), or an empty id.
    struct Selected {
        long long id = 0;
        QString username, role, email;
    };
    Selected selected() const;

    QString username_;
    QLineEdit* current_password_ = nullptr;
    QLineEdit* new_password_ = nullptr;
    QLineEdit* confirm_password_ = nullptr;
    QTableWidget* users_ = nullptr;
};

}  // namespace bunkhold::ui
