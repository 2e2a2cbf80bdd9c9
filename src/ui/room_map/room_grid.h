#pragma once

#include <QListView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "room_map/room_map.h"

class QLabel;

namespace bunkhold::ui {

// The room map's grid, drawn by one view: three room cards to a row, each a white card with a dark band
// holding the room's emoji and number and its type, a line of bed counts and two bed tiles to a row. A
// tile is a two-pixel ring in the status's ring colour (the selection's when it is the bed shown) around
// the status's colour, with the status icon, "Bed {number}" in bold and a caption. A large hostel has
// hundreds of rooms and over a thousand beds, which as widgets would cost most of the page's build.
//
// Each card and each tile is an item of the view's model, so assistive technologies read them; the keyboard
// moves from tile to tile (Tab, the arrows) and Space or Enter chooses one, as a click does.
//
// Object names: the view is "roomGrid"; "emptyGridLabel" says why no card is drawn.
class RoomGrid : public QListView {
    Q_OBJECT
public:
    struct Bed {
        std::int64_t bed_id = 0;
        std::int64_t bed_number = 0;
        QString status;
        QString caption;
        bool caption_bold = false;
        bool pending = false;
        QString title() const;
        QString accessible_name() const;
    };
    struct Card {
        std::int64_t room_id = 0;
        QString title;  // "🚪  Room {number}"
        QString type;   // empty when the room has none
        // "● {n} occupied", "● {n} free", "● {n} OOO"; empty where n is 0.
        std::array<QString, 3> counts;
        QString note;  // "No beds configured", or empty
        std::vector<Bed> beds;
        QString accessible_name() const;
    };

    explicit RoomGrid(QWidget* parent);
    ~RoomGrid() override;

    // Shows `rooms` in their order, or, when there are none, `empty_text` (nothing when that is empty).
    void show_rooms(const std::vector<const room_map::MapRoom*>& rooms, const QString& empty_text);
    // Rings the bed's tile as the one shown, and makes it the keyboard's place.
    void set_highlighted(std::optional<std::int64_t> bed_id);
    std::optional<std::int64_t> highlighted() const { return highlighted_; }

    const std::vector<Card>& cards() const { return cards_; }
    const Card* card(std::int64_t room_id) const;
    const Bed* bed(std::int64_t bed_id) const;
    // Where a card or a tile is drawn, in the viewport's coordinates; empty when it is not shown.
    QRect card_rect(std::int64_t room_id) const;
    QRect bed_rect(std::int64_t bed_id) const;
    // The ring colour a tile shows now: its status's, or the selection's.
    QString ring(std::int64_t bed_id) const;

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

signals:
    void bed_clicked(std::int64_t bed_id);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    class Model;
    class Painter;
    friend class Painter;

    // One model row: a card, or one of its card's beds.
    struct Row {
        int card = 0;
        int bed = -1;  // -1 for the card itself
    };
    void lay_out();
    const Bed& bed_of(const Row& row) const {
        return cards_[std::size_t(row.card)].beds[std::size_t(row.bed)];
    }
    int row_of_bed(std::int64_t bed_id) const;

    std::vector<Card> cards_;
    std::vector<Row> rows_;
    std::vector<QRect> rects_;  // by row, in the grid's coordinates
    int content_height_ = 0;
    int laid_out_width_ = -1;
    std::optional<std::int64_t> highlighted_;
    Model* model_;
    QLabel* empty_ = nullptr;
};

}  // namespace bunkhold::ui
