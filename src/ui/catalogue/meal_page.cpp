/*
 * Lists meals with their prices and lets permitted users add, edit or delete them. Adding and
 * editing share open_dialog for the two entries and differ in the button they attach. Each change
 * follows the same order: store it, log it, close the dialog if there is one, then reload the
 * list. A store call that throws therefore leaves no log entry.
 */
#include "ui/catalogue/meal_page.h"

#include <QLineEdit>

#include "catalogue/meals.h"
#include "ui/platform/dialogs.h"
#include "ui/widgets/entry_dialog.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/theme.h"
#include "util/real_text.h"

namespace bunkhold::ui {

namespace {

// The order matches the headings given to build. edit_meal_window puts cells 1 and 2 into its
// entries, so the price text made here is also the text the user starts editing from.
std::vector<QStringList> cells(const std::vector<catalogue::MealRow>& meals) {
    std::vector<QStringList> rows;
    for (const auto& m : meals)
        rows.push_back({QString::number(m.meal_id), qs(m.meal_type), qs(util::real_text(m.price))});
    return rows;
}

}  // namespace

MealPage::MealPage(QWidget* parent, const QString& username) : CataloguePage(parent, username) {
    setObjectName("mealPage");
    build({QStringLiteral("🍽 Meal Management"),
           TextRole::Title,
           "Search Meals:",
           {"Meal_Id", "Meal_Type", "Price"},
           Qt::AlignLeft});
    if (may_change()) {
        add_change_actions(
            "Meal", [this] { add_meal_window(); }, [this] { edit_meal_window(); }, [this] { delete_meal(); });
    }
    run([this] { load_meals(); });
}

void MealPage::load_meals() {
    show_rows(cells(catalogue::list_meals()));
    log("View Meals", "Meal list loaded");
}

void MealPage::search_meals() {
    const std::string keyword = search_text();
    show_rows(cells(catalogue::search_meals(keyword)));
    log("Search Meals", "Searched meals with keyword '" + keyword + "'");
}

// Makes the dialog with its two entries and hands these back through the reference parameters. It
// is returned without a button and unopened: the caller adds the button first and then calls
// open_centred.
EntryDialog* MealPage::open_dialog(const QString& object_name, const QString& title, const QString& name,
                                   const QString& price, QLineEdit*& name_entry, QLineEdit*& price_entry) {
    auto* dialog = new EntryDialog(this, object_name, title, title, QSize(420, 300));
    name_entry = dialog->add_entry("Meal Type:", "mealTypeEntry", name);
    price_entry = dialog->add_entry("Price:", "priceEntry", price);
    return dialog;
}

void MealPage::add_meal_window() {
    QLineEdit* name = nullptr;
    QLineEdit* price = nullptr;
    auto* dialog = open_dialog("addMealDialog", "Add Meal", {}, {}, name, price);
    // The entry pointers are captured by value, so open_dialog must have set them before this
    // callback is made.
    dialog->set_button("Save Meal", "saveButton", ButtonRole::Success, [this, name, price, dialog] {
        const std::string n = ss(name->text());
        const std::string p = ss(price->text());
        // Either entry being empty stops the save and keeps the dialog open with its text: "Lunch"
        // without a price is not stored.
        if (n.empty() || p.empty()) {
            platform::show_warning(dialog, "Missing Data", "Meal Type and Price are required!");
            return;
        }
        const auto id = catalogue::add_meal(n, p);
        log("Add Meal", "Meal added | ID: " + std::to_string(id) + ", Type: '" + n + "', Price: " + p);
        dialog->close();
        load_meals();
    });
    dialog->open_centred();
}

// Edits the selected meal. The id is taken when the dialog opens and kept by the callback, so
// selecting another row later does not redirect the update.
void MealPage::edit_meal_window() {
    const auto row = selected_row();
    if (!row) {
        platform::show_warning(this, "Warning", "Please select a meal to edit!");
        return;
    }
    const std::int64_t id = row->at(0).toLongLong();
    QLineEdit* name = nullptr;
    QLineEdit* price = nullptr;
    auto* dialog = open_dialog("editMealDialog", "Edit Meal", row->at(1), row->at(2), name, price);
    dialog->set_button("Update Meal", "updateButton", ButtonRole::Warning, [this, id, name, price, dialog] {
        const std::string n = ss(name->text());
        const std::string p = ss(price->text());
        // If this throws, the lines below are skipped and the dialog is not closed, so the typed
        // text is still there.
        catalogue::update_meal(id, n, p);
        log("Edit Meal",
            "Meal updated | ID: " + std::to_string(id) + ", New Type: '" + n + "', New Price: " + p);
        dialog->close();
        load_meals();
    });
    dialog->open_centred();
}

// Deletes the selected meal after a question. The log entry takes type and price from the row read
// at the start, as the stored meal is gone by then.
void MealPage::delete_meal() {
    const auto row = selected_row();
    if (!row) {
        platform::show_warning(this, "Warning", "Please select a meal to delete!");
        return;
    }
    if (!platform::ask_yes_no(this, "Confirm Delete", "Are you sure you want to delete this meal?")) return;
    catalogue::delete_meal(row->at(0).toLongLong());
    log("Delete Meal", "Meal deleted | ID: " + ss(row->at(0)) + ", Type: '" + ss(row->at(1)) +
                           "', Price: " + ss(row->at(2)));
    load_meals();
}

}  // namespace bunkhold::ui
