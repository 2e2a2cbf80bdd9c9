/*
 * Shows the expenses in a table and carries out adding, editing and deleting from it. The
 * constructor looks up the owner id, turns Staff away with a notice, and otherwise builds the
 * table and loads it. Rows travel as text cells in one fixed column order, and the edit and delete
 * actions read the selected row back by those positions. Add and edit share one dialog builder,
 * whose widgets reach the save handlers through a copied Fields. After a write the whole list is
 * loaded again.
 */
#include "ui/expenses/expenses_management_page.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "activity/log_store.h"
#include "expenses/expenses.h"
#include "session/state.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/access_restricted.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/entry_dialog.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/table_columns.h"
#include "ui/widgets/theme.h"
#include "util/real_text.h"

namespace bunkhold::ui {

namespace {

// The added choice, the rule that shows the custom field, the edit preselection and input_of all
// use this one text, so it is changed here and nowhere else.
const char* const OTHER = "Other";
constexpr int DESCRIPTION_COLUMN = 3;
// The description's designed width, which no text widens.
constexpr int DESCRIPTION_WIDTH = 150;

QStringList listed(const std::vector<std::string>& items) {
    QStringList out;
    for (const auto& i : items) out << qs(i);
    return out;
}

// Decides whether a stored category can be picked directly in the edit dialog. The comparison is
// exact, so a difference in letter case makes it custom text.
bool fixed_category(const std::string& category) {
    const auto& c = expenses::EXPENSE_CATEGORIES;
    return std::find(c.begin(), c.end(), category) != c.end();
}

std::vector<QStringList> cells(const std::vector<expenses::ExpenseRow>& rows) {
    std::vector<QStringList> out;
    out.reserve(rows.size());
    for (const auto& e : rows) {
        // The order must match the headings given to build and the positions read by
        // edit_expense_window: 0 id, 1 type, 2 category, 3 description, 4 price, 5 date.
        out.push_back({QString::number(e.expense_id), qs(e.expense_type), qs(e.expense_category),
                       qs(e.expense_description), qs(util::real_text(e.price)), qs(e.created_date)});
    }
    return out;
}

// The dialog's fields as typed; the category is the custom text when "Other" is chosen.
expenses::ExpenseInput input_of(const ExpensesManagementPage::Fields& f) {
    // With "Other" chosen and "Roof paint" typed, the category becomes "Roof paint"; with a listed
    // category chosen, text left in the hidden custom field is ignored.
    const QString choice = f.category->currentText();
    return {ss(f.type->currentText()), ss(choice == OTHER ? f.custom_category->text() : choice),
            ss(f.description->text()), ss(f.price->text()), ss(f.date->text())};
}

}  // namespace

ExpensesManagementPage::ExpensesManagementPage(QWidget* parent, const QString& username)
    : CataloguePage(parent, username) {
    setObjectName("expensesManagementPage");
    // user_id_ stays empty unless this lookup fills it; add_expense_window passes it on as it
    // stands.
    guarded_quiet([&] { user_id_ = expenses::find_user_id(ss(username)); });
    if (role() == session::ROLE_STAFF) {
        log_user("Access Denied", "Attempted to access Expenses Management page");
        auto* notice = access_restricted_label(this);
        notice->setAlignment(Qt::AlignCenter);
        page_layout()->addWidget(notice, 1);
        // Staff leave here before the table and its actions are made and before the first load.
        return;
    }
    log_user("Open Expenses Management", "Expenses management page opened");
    build({QStringLiteral("💸 Expenses Management"),
           TextRole::Title,
           "Search Expenses:",
           {"Expense_Id", "Type", "Category", "Description", "Price", "Date"},
           Qt::AlignLeft,
           DESCRIPTION_COLUMN});
    // The description, a free text of any length, takes the width the other columns leave and is elided
    // there with its tooltip: the columns keep their widths whatever expense is added.
    TableColumns::of(tree())->fix_width(DESCRIPTION_COLUMN, DESCRIPTION_WIDTH);
    add_change_actions(
        "Expense", [this] { add_expense_window(); }, [this] { edit_expense_window(); },
        [this] { delete_expense(); });
    run([this] { load_expenses(); });
}

void ExpensesManagementPage::log_user(const std::string& action, const std::string& details) const {
    activity::log_action(session::current_user(), action, details);
}

void ExpensesManagementPage::load_expenses() {
    const auto rows = expenses::list_expenses();
    show_rows(cells(rows));
    log_user("Load Expenses", "Loaded " + std::to_string(rows.size()) + " expense records");
}

void ExpensesManagementPage::search_expenses() {
    const std::string keyword = search_text();
    // Logged before the query, so the keyword is recorded even when the search throws.
    log_user("Search Expenses", "Search keyword: '" + keyword + "'");
    show_rows(cells(expenses::search_expenses(keyword)));
}

EntryDialog* ExpensesManagementPage::open_dialog(const QString& object_name, const QString& title,
                                                 const QString& heading, Fields& f) {
    auto* dialog = new EntryDialog(this, object_name, title, heading, QSize(420, 500));
    f.type = dialog->add_choice("Expense Type:", "typeChoice", listed(expenses::EXPENSE_TYPES));
    f.category = dialog->add_choice("Expense Category:", "categoryChoice",
                                    listed(expenses::EXPENSE_CATEGORIES) << OTHER);
    f.custom_category = new QLineEdit(dialog);
    f.custom_category->setObjectName("customCategoryEntry");
    f.custom_category->setFixedWidth(platform::char_width(f.custom_category, 30));
    f.custom_label = dialog->add_field("Custom Category:", f.custom_category);
    // Hidden by hand because the handler below reacts only to later changes of the category, not
    // to the choices filled in above.
    f.custom_label->hide();
    f.custom_category->hide();
    f.description = dialog->add_entry("Description:", "descriptionEntry");
    f.price = dialog->add_entry("Price:", "priceEntry");
    f.date = new DateField(dialog);
    f.date->setObjectName("dateField");
    dialog->add_field("Expense Date:", f.date);

    QLabel* label = f.custom_label;
    QLineEdit* custom = f.custom_category;
    QComboBox* category = f.category;
    // Captures the two widget pointers by value because f refers to a local of the caller that is
    // gone by the time the user changes the choice. The dialog as context ends the connection when
    // it is destroyed. Edit relies on the connection being made before it preselects "Other".
    connect(category, &QComboBox::currentTextChanged, dialog, [label, custom](const QString& text) {
        label->setVisible(text == OTHER);
        custom->setVisible(text == OTHER);
    });
    return dialog;
}

void ExpensesManagementPage::add_expense_window() {
    log_user("Open Add Expense Window", "Add expense form opened");
    Fields f{};
    auto* dialog = open_dialog("addExpenseDialog", "Add Expense", "Add New Expense", f);
    dialog->set_button("Save Expense", "saveButton", ButtonRole::Success, [this, f, dialog] {
        if (f.type->currentText().isEmpty() || f.category->currentText().isEmpty() ||
            f.price->text().isEmpty()) {
            // Both failed checks return with the dialog open, so the typed values stay for
            // correction.
            platform::show_warning(dialog, "Missing Data", "Type, Category and Price are required!");
            return;
        }
        if (!dates_are_valid(dialog)) return;
        const auto in = input_of(f);
        // The attempt is logged ahead of the write and the result after it; if add_expense throws,
        // only the attempt is recorded, the dialog is not closed and the list is not reloaded.
        log_user("Add Expense Attempt", "Type: " + in.expense_type + " | Category: " + in.expense_category +
                                            " | Amount: " + in.price + " | Date: " + in.created_date);
        expenses::add_expense(user_id_, in);
        log_user("Expense Added", "Type: " + in.expense_type + " | Category: " + in.expense_category +
                                      " | Amount: " + in.price);
        dialog->close();
        load_expenses();
    });
    dialog->open_centred();
}

void ExpensesManagementPage::edit_expense_window() {
    const auto row = selected_row();
    if (!row) {
        platform::show_warning(this, "Warning", "Select an expense to edit");
        return;
    }
    const std::int64_t id = row->at(0).toLongLong();
    const std::string id_text = std::to_string(id);
    log_user("Open Edit Expense", "Expense ID " + id_text + " selected for editing");
    Fields f{};
    auto* dialog = open_dialog("editExpenseDialog", "Edit Expense", "Edit Expense", f);
    f.type->setCurrentIndex(f.type->findText(row->at(1)));
    const std::string category = ss(row->at(2));
    if (fixed_category(category)) {
        f.category->setCurrentIndex(f.category->findText(row->at(2)));
    } else {
        // Selecting "Other" fires the handler set in open_dialog, which reveals the custom field.
        // Saving without a change gives the same category back, because input_of then reads the
        // custom text.
        f.category->setCurrentIndex(f.category->findText(OTHER));
        f.custom_category->setText(row->at(2));
    }
    f.description->setText(row->at(3));
    f.price->setText(row->at(4));
    f.date->set_text(row->at(5));
    dialog->set_button(
        "Update Expense", "updateButton", ButtonRole::Warning, [this, id_text, id, f, dialog] {
            if (!dates_are_valid(dialog)) return;
            const auto in = input_of(f);
            log_user("Update Expense Attempt", "Expense ID " + id_text + " | New Type: " + in.expense_type +
                                                   " | New Category: " + in.expense_category +
                                                   " | New Amount: " + in.price);
            // The id was taken when the dialog opened, so the update goes to that expense even if
            // another row is selected by now.
            expenses::update_expense(id, in);
            log_user("Expense Updated", "Expense ID " + id_text + " updated successfully");
            dialog->close();
            load_expenses();
        });
    dialog->open_centred();
}

void ExpensesManagementPage::delete_expense() {
    const auto row = selected_row();
    if (!row) {
        platform::show_warning(this, "Warning", "Select an expense to delete");
        return;
    }
    // Nothing is logged or deleted until the user agrees. The missing selection is dealt with
    // first, so the question is not asked without a row.
    if (!platform::ask_yes_no(this, "Confirm", "Delete this expense?")) return;
    const std::string id = ss(row->at(0));
    log_user("Delete Expense Attempt", "Expense ID " + id);
    expenses::delete_expense(row->at(0).toLongLong());
    log_user("Expense Deleted", "Expense ID " + id + " permanently removed");
    load_expenses();
}

}  // namespace bunkhold::ui
