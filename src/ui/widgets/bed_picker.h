#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "allocation/booking_helpers.h"

class QButtonGroup;
class QGridLayout;

namespace bunkhold::ui {

// The beds of one room as a grid of coloured tiles. Beds held by a reservation for the requested date,
// or by another student's booking, are labels; the others are toggle tiles sharing one choice.
class BedPicker : public QWidget {
    Q_OBJECT
public:
    explicit BedPicker(QWidget* parent = nullptr);

    // Redraws the tiles (4 a row) and returns what each bed's tile is. Database errors propagate.
    std::map<std::int64_t, allocation::BedMeta> render_bed_buttons(
        SQLite::Database& db, const std::vector<allocation::BedRow>& beds,
        const allocation::TileOptions& options, int beds_per_row = 4);
    void clear();
    // Forgets the chosen bed; the tiles stay.
    void clear_choice();

    // The chosen bed; nothing when none is chosen.
    std::optional<std::int64_t> bed_var() const { return bed_var_; }
    // Chooses a bed when its tile is selectable; returns whether it was.
    bool select_bed(std::int64_t bed_id);

    // Called when the user clicks a selectable tile.
    std::function<void()> on_select;

    const std::map<std::int64_t, allocation::BedMeta>& bed_meta() const { return meta_; }

private:
    QGridLayout* grid_ = nullptr;
    QButtonGroup* group_ = nullptr;
    std::optional<std::int64_t> bed_var_;
    std::map<std::int64_t, allocation::BedMeta> meta_;
};

}  // namespace bunkhold::ui
