#pragma once

#include <QString>

#include <cstdint>

#include "ui/widgets/catalogue_page.h"

class QComboBox;
class QLineEdit;

namespace bunkhold::ui {

class EntryDialog;

// The rooms with their bed counts: list, search, and for "Admin" and "Manager" add (with its beds),
// edit (adding or trimming beds) and delete (with its beds).
class RoomPage : public CataloguePage {
    Q_OBJECT
public:
    explicit RoomPage(QWidget* parent, const QString& username = {});

    void load_rooms_tab();
    void search_rooms();
    void add_room_window();
    void edit_room_window();
    void delete_room();

    struct Fields {
        QLineEdit* room_number;
        QComboBox* room_type;  // entries "{id} - {name}"
        QLineEdit* beds;
    };
    void save_room(const Fields& fields, EntryDialog* dialog);
    void update_room(std::int64_t room_id, const Fields& fields, EntryDialog* dialog);

protected:
    void search() override { search_rooms(); }
    void reload() override { load_rooms_tab(); }

private:
    EntryDialog* open_dialog(const QString& object_name, const QString& title, const QString& heading,
                             Fields& fields);
};

}  // namespace bunkhold::ui
