#pragma once

#include <QString>

#include <cstdint>

#include "ui/widgets/catalogue_page.h"

class QLineEdit;

namespace bunkhold::ui {

class EntryDialog;

// The room types with their daily and monthly prices: list, search, and for "Admin" and "Manager"
// add, edit and delete.
class RoomTypeManagementPage : public CataloguePage {
    Q_OBJECT
public:
    explicit RoomTypeManagementPage(QWidget* parent, const QString& username = {});

    void load_room_types();
    void search_room_types();
    void add_room_type_window();
    void edit_room_type_window();
    void delete_room_type();

    // The fields of an add or edit dialog.
    struct Fields {
        QLineEdit* name;
        QLineEdit* daily_price;
        QLineEdit* monthly_price;
        QLineEdit* description;
    };
    void save_room_type(const Fields& fields, EntryDialog* dialog);
    void update_room_type(std::int64_t room_type_id, const Fields& fields, EntryDialog* dialog);

protected:
    void search() override { search_room_types(); }
    void reload() override { load_room_types(); }

private:
    EntryDialog* open_dialog(const QString& object_name, const QString& title, const QStringList& values,
                             Fields& fields);
};

}  // namespace bunkhold::ui
