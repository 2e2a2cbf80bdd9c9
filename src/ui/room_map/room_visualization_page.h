#pragma once

#include <QFrame>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "room_map/room_map.h"
#include "store/db.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/navigator.h"

class QDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWheelEvent;

namespace bunkhold::ui {

class RoomGrid;

// "Rooms & Beds Overview": every room as a card of bed tiles coloured by status, the figures, filter chips
// and a search box, and at the right the bed panel from which a bed is booked, allocated, fulfilled, taken
// out of service or back, or its student opened at the tab the task needs.
//
// Every load reads the whole map in one core call and redraws the grid, the figures and the panel of the
// bed shown (so the panel never offers an action on what the bed was). A status change by hand applies
// only while the bed still has the status the panel showed. Every window it opens calls back to refresh();
// a call-back that arrives after the page has gone does nothing. The page reads and writes through its own
// connection; the windows it opens belong to the main window, outlive it and open their own.
//
// Object names: "refreshButton", "addStudentButton", "bulkBookingButton", "fulfillTokenButton",
// "figureTotalRooms", "figureOccupied", "figureAvailable", "figureOutOfOrder", the chips "filterAll",
// "filterAvailable", "filterOccupied", "filterOutOfOrder", "searchEntry", the grid "roomGrid" (its cards and
// tiles are items of one view, see RoomGrid) with "emptyGridLabel", and the panel "bedPanel" with
// "panelTitle", "panelBadge",
// "value_{row label}", "noBookingLabel" and the action rows (see _render_detail).
class RoomVisualizationPage : public QFrame {
    Q_OBJECT
public:
    // "Edit booking" asks the navigator for the bookings page; without one it says where that page is.
    explicit RoomVisualizationPage(QWidget* parent, const QString& username = {},
                                   Navigator* navigator = nullptr);

    // Reads the map again and redraws the grid, the figures and the panel. Never throws.
    void refresh();

    const room_map::RoomMap& map() const { return map_; }
    room_map::Filter filter() const { return filter_; }
    std::optional<std::int64_t> selected_bed() const { return selected_; }

    void _set_filter(room_map::Filter filter, bool reload = true);
    // Highlights the bed's tile and draws the panel for it from the last load.
    void _on_bed_click(std::int64_t bed_id);

    void add_student();
    void _open_bulk_booking();
    void _open_fulfill_dialog(const QString& preset = {});
    void _open_allocation_popup(std::int64_t bed_id);
    // `tab` is a StudentDetailWindow tab key; empty opens the first tab.
    void _open_student_at_tab(std::int64_t student_id, const QString& tab = {});
    void _fulfill_student_booking(std::int64_t student_id);
    void _mark_out_of_order(std::int64_t bed_id);
    void _mark_available(std::int64_t bed_id);
    void _nav_bookings();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Located {
        const room_map::MapRoom* room = nullptr;
        const room_map::MapBed* bed = nullptr;
    };
    Located locate(std::int64_t bed_id) const;

    void _build_ui();
    QWidget* _build_topbar();
    QWidget* _build_filter_row();
    QWidget* _build_body();
    void draw_grid();
    void _render_empty_detail();
    void _render_detail(const room_map::MapBed& bed, const room_map::MapRoom& room);
    // A fresh, empty panel body; the old one is deleted later, as its button may be the one that asked.
    QWidget* _clear_detail();
    QPushButton* _action_btn(QWidget* parent, const QString& name, const QString& text, const QString& icon,
                             ButtonRole role, std::function<void()> command);
    // A modal pop-up over the main window holding the form `form` builds; the form calls the handed
    // call-back after a save, which closes the pop-up and redraws the map.
    void open_form_popup(const char* name, const QString& title, int width, int height,
                         const std::function<QWidget*(QDialog*, std::function<void()>)>& form);
    void change_status(std::int64_t bed_id, util::BedStatus new_status, const QString& title);
    void open_token_window(const room_map::TokenLookup& lookup);
    // Redraws the map from a window's call-back, if the page is still there.
    std::function<void()> refresher();

    QString username_;
    store::PageConnection db_;
    Navigator* navigator_ = nullptr;
    room_map::RoomMap map_;
    room_map::Filter filter_ = room_map::Filter::All;
    std::optional<std::int64_t> selected_;
    std::map<room_map::Filter, QPushButton*> chips_;
    QLabel* total_rooms_ = nullptr;
    QLabel* occupied_ = nullptr;
    QLabel* available_ = nullptr;
    QLabel* out_of_order_ = nullptr;
    QLineEdit* search_ = nullptr;
    // The map's rooms and names the search field was last made tall enough for.
    QString searched_;
    RoomGrid* grid_ = nullptr;
    QScrollArea* panel_ = nullptr;
    QWidget* panel_body_ = nullptr;
};

}  // namespace bunkhold::ui
