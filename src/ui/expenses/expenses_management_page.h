#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

#include "ui/widgets/catalogue_page.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace bunkhold::ui {

class DateField;
class EntryDialog;

// What the hostel spends: list, search, add, edit and delete. "Staff" sees only a restriction notice.
// Log entries carry the logged-in user; new expenses belong to the user named by `username`.
class ExpensesManagementPage : public CataloguePage {
    Q_OBJECT
public:
    explicit ExpensesManagementPage(QWidget* parent, const QString& username = {});

    void load_expenses();
    void search_expenses();
    void add_expense_window();
    void edit_expense_window();
    void delete_expense();

    // The fields of an add or edit dialog.
    struct Fields {
        QComboBox* type;
        QComboBox* category;
        QLabel* custom_label;
        QLineEdit* custom_category;
        QLineEdit* description;
        QLineEdit* price;
        DateField* date;
    };

protected:
    void search() override { search_expenses(); }
    void reload() override { load_expenses(); }

private:
    EntryDialog* open_dialog(const QString& object_name, const QString& title, const QString& heading,
                             Fields& f);
    void log_user(const std::string& action, const std::string& details) const;

    std::optional<std::int64_t> user_id_;
};

}  // namespace bunkhold::ui
