/*
 * Shows beds as a grid of coloured tiles, of which the clickable ones can be chosen one at a time.
 * Rendering classifies the beds, clears the old grid and makes a checkable button or a plain label
 * for each bed. A click or select_bed stores the bed id in bed_var_, and the button group keeps a
 * single tile checked. The classification is kept in meta_, so select_bed can refuse a bed that is
 * not selectable.
 */
#include "ui/widgets/bed_picker.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "ui/platform/fonts.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

using allocation::TileKind;

namespace {
// A tile's border and its side padding, in pixels.
constexpr int TILE_BORDER = 2;
constexpr int TILE_PADDING = 4;

struct TileStyle {
    const char* background;
    const char* foreground;
    const char* pressed;
    const char* chosen;
};

// Blocked and booked tiles have empty pressed and chosen colours, which are read only for
// clickable tiles. `blocking` may be empty, so it is tested before its source is compared.
TileStyle style_for(const allocation::BedMeta& m) {
    switch (m.status) {
        case TileKind::Blocked:
            return m.blocking && m.blocking->source == "quick"
                       ? TileStyle{theme::TOKEN_TILE, theme::TOKEN_TILE_TEXT, "", ""}
                       : TileStyle{theme::DANGER, theme::ON_FILL, "", ""};
        case TileKind::Booked:
            return {theme::DANGER, theme::ON_FILL, "", ""};
        case TileKind::Current:
            return {theme::CURRENT_TILE, theme::ACCENT_PRESSED, theme::CURRENT_TILE_PRESSED, theme::ACCENT};
        case TileKind::Available:
            return {theme::FREE_TILE, theme::FREE_TILE_TEXT, theme::FREE_TILE_PRESSED, theme::SUCCESS};
    }
    // Reached only by a status outside the listed kinds, which then looks like an available bed.
    return {theme::FREE_TILE, theme::FREE_TILE_TEXT, theme::FREE_TILE_PRESSED, theme::SUCCESS};
}
}  // namespace

BedPicker::BedPicker(QWidget* parent) : QWidget(parent) {
    setObjectName("bedPicker");
    grid_ = new QGridLayout(this);
    grid_->setHorizontalSpacing(8);
    grid_->setVerticalSpacing(4);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
}

void BedPicker::clear() {
    bed_var_.reset();
    meta_.clear();
    for (auto* b : group_->buttons()) group_->removeButton(b);
    // takeAt hands over the layout item but not its widget, so the two are disposed of separately.
    while (auto* item = grid_->takeAt(0)) {
        if (auto* w = item->widget()) {
            // Deleted later (a tile may be the sender of the click being handled); until then it must not
            // be found in place of the tile that replaces it.
            w->setObjectName(QString());
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

void BedPicker::clear_choice() {
    bed_var_.reset();
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for the loop.
    group_->setExclusive(false);
    for (auto* b : group_->buttons()) b->setChecked(false);
    group_->setExclusive(true);
}

std::map<std::int64_t, allocation::BedMeta> BedPicker::render_bed_buttons(
    SQLite::Database& db, const std::vector<allocation::BedRow>& beds, const allocation::TileOptions& options,
    int beds_per_row) {
    // Classified before the grid is cleared, so an exception here leaves the tiles on show as they
    // were.
    auto meta = allocation::classify_beds(db, beds, options);
    clear();
    meta_ = meta;
    for (int c = 0; c < beds_per_row; ++c) grid_->setColumnStretch(c, 1);

    for (std::size_t i = 0; i < beds.size(); ++i) {
        const auto& bed = beds[i];
        // Throws if a bed has no classification, so `meta_` must hold each id in `beds`.
        const auto& m = meta_.at(bed.bed_id);
        const TileStyle st = style_for(m);
        const QString text = QString::fromStdString(allocation::tile_text(bed, m));
        const bool selectable = m.clickable;
        QWidget* tile = nullptr;
        QString css = QString((QString("background: %1; color: %2; border: %4px %3 ") + theme::MUTED +
                               "; padding: 2px %5px;"))
                          .arg(st.background, st.foreground, selectable ? "outset" : "ridge")
                          .arg(TILE_BORDER)
                          .arg(TILE_PADDING);
        if (selectable) {
            auto* button = new QPushButton(text, this);
            button->setCheckable(true);
            button->setStyleSheet(QString("QPushButton { %1 } QPushButton:pressed { background: %2; } "
                                          "QPushButton:checked { background: %3; color: %4; }")
                                      .arg(css, st.pressed, st.chosen, theme::ON_FILL));
            button->setFont(platform::font("Arial", 9, m.status == TileKind::Current));
            const std::int64_t id = bed.bed_id;
            group_->addButton(button);
            connect(button, &QPushButton::clicked, this, [this, id] {
                // Stored before the callback, so that on_select already finds the new choice.
                bed_var_ = id;
                if (on_select) on_select();
            });
            tile = button;
        } else {
            auto* label = new QLabel(text, this);
            label->setAlignment(Qt::AlignCenter);
            label->setWordWrap(true);
            label->setTextFormat(Qt::PlainText);
            label->setStyleSheet(css);
            label->setFont(platform::font("Arial", 8, true));
            tile = label;
        }
        tile->setObjectName(QString("bedTile_%1").arg(bed.bed_id));
        tile->setProperty("tileKind", allocation::tile_kind_name(m.status));
        // Eighteen characters wide where the column allows it; a narrower screen narrows the tiles, so that
        // four always fit in the column, but never below the widest line of the tile's text (its padding
        // and border included), which would cut the text at both ends.
        const int whole = tile->fontMetrics().size(0, text).width() + 2 * (TILE_PADDING + TILE_BORDER);
        const int least = std::max(platform::char_width(tile, 9), whole);
        tile->setMinimumWidth(least);
        // Including `least` keeps the maximum from falling below the minimum: with a line of 160
        // pixels `least` is at least 172, and so is the maximum.
        tile->setMaximumWidth(std::max({platform::char_width(tile, 18), 130 + 16, least}));
        tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tile->setMinimumHeight(tile->fontMetrics().height() * 4 + 8);
        // With four beds per row, the bed at index 5 lands in row 1, column 1. `beds_per_row` must
        // not be 0.
        grid_->addWidget(tile, int(i) / beds_per_row, int(i) % beds_per_row);
    }
    return meta_;
}

// An unknown or unselectable bed returns false and leaves the earlier choice alone. Checking the
// button from code does not emit clicked, so on_select is not called and bed_var_ is set by hand.
bool BedPicker::select_bed(std::int64_t bed_id) {
    auto it = meta_.find(bed_id);
    if (it == meta_.end() || !it->second.clickable) return false;
    if (auto* b = findChild<QPushButton*>(QString("bedTile_%1").arg(bed_id))) b->setChecked(true);
    bed_var_ = bed_id;
    return true;
}

}  // namespace bunkhold::ui
