#pragma once

#include <QString>
#include <QStringList>

#include "ui/widgets/catalogue_page.h"

class QComboBox;

namespace bunkhold::ui {

class EntryDialog;

// Every bed of every room with its status; "Admin" and "Manager" may take a bed out of service or put it
// back by hand. Occupied beds are never changed here.
class BedManagementPage : public CataloguePage {
    Q_OBJECT
public:
    // The statuses a user may choose, in the order offered.
    static const QStringList STATUS_OPTIONS;

    explicit BedManagementPage(QWidget* parent, const QString& username = {});

    void load_beds();
    void search_beds();
    void edit_status_window();

protected:
    void search() override { search_beds(); }
    void reload() override { load_beds(); }

private:
    // A list row as it was shown when the dialog opened.
    struct Shown {
        std::int64_t bed_id;
        std::string room_number;
        std::string bed_number;
        std::string status;
    };
    void update_status(const Shown& bed, QComboBox* choice, EntryDialog* dialog);
};

}  // namespace bunkhold::ui
