#pragma once

#include <QString>

#include <cstdint>

#include "ui/widgets/catalogue_page.h"

class QLineEdit;

namespace bunkhold::ui {

class EntryDialog;

// The meal plans (name and price): list, search, and for "Admin" and "Manager" add, edit and delete.
class MealPage : public CataloguePage {
    Q_OBJECT
public:
    explicit MealPage(QWidget* parent, const QString& username = {});

    void load_meals();
    void search_meals();
    void add_meal_window();
    void edit_meal_window();
    void delete_meal();

protected:
    void search() override { search_meals(); }
    void reload() override { load_meals(); }

private:
    EntryDialog* open_dialog(const QString& object_name, const QString& title, const QString& name,
                             const QString& price, QLineEdit*& name_entry, QLineEdit*& price_entry);
};

}  // namespace bunkhold::ui
