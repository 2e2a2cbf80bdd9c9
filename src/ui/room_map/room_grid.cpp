/*
 * Shows rooms as a grid of cards with bed tiles inside, all drawn by one list view instead of a
 * widget per bed. show_rooms turns the rooms into cards_ and the flat list rows_, where a card's
 * row is followed by the rows of its beds; lay_out then fills rects_, which has one rectangle for
 * each row, in the coordinates of the whole content. Painting, hit testing, keyboard moves and
 * scrolling all work from these two parallel lists and subtract or add the scroll offset. The
 * model keeps no data and reads the grid's lists directly, so they may change only inside
 * Model::reset.
 */
#include "ui/room_map/room_grid.h"

#include <QAbstractListModel>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>

#include "ui/platform/fonts.h"
#include "ui/room_map/room_map_palette.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/text_picture.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

namespace pal = room_map_palette;
using room_map::MapBed;
using room_map::MapRoom;

namespace {

// The grid's spacing, in pixels: a margin at the right for the scroll bar's side, the gap between cards;
// a card's band, its side inset, the gap between its lines and its bottom margin; the gap between tiles; a
// tile's ring and its padding.
constexpr int GRID_RIGHT = 4;
constexpr int GRID_GAP = 8;
// The heights and gaps from here on are added up separately in card_height, lay_out and
// paint_card; a new line or gap in a card has to go into all three, or the tiles slide out of the
// frame or over the text.
constexpr int HEADER = 26;
constexpr int CARD_BORDER = 1;
constexpr int INSET = 8;
constexpr int LINE_GAP = 4;
constexpr int CARD_BOTTOM = 8;
constexpr int COUNT_GAP = 10;
constexpr int TILE_GAP = 6;
constexpr int RING = 2;
constexpr int PAD = 4;
constexpr int SCROLL_STEP = 20;

const QString CARD_ICON = QStringLiteral("🚪");

QFont italic(QFont f) {
    f.setItalic(true);
    return f;
}

// Members are initialised in the order they are declared, and tile_bold and icon copy tile, so
// tile has to stay first.
struct Fonts {
    QFont tile = platform::font("Arial", 9);
    QFont tile_bold = [this] {
        QFont f = tile;
        f.setBold(true);
        return f;
    }();
    QFont icon = [this] {
        QFont f = tile;
        f.setPointSize(f.pointSize() + 3);
        return f;
    }();
    QFont title = platform::font("Arial", 10, true);
    QFont type = italic(platform::font("Arial", 9));
    QFont count = platform::font("Arial", 8, true);
    QFont note = italic(platform::font("Arial", 9));
};

// Built at the first call and not as a global, because fonts need the application object, which
// does not exist yet during static initialisation.
const Fonts& fonts() {
    static const Fonts f;
    return f;
}

// paint_tile takes 2 * (RING + PAD / 2) = 8 pixels off this height for the ring and padding, while
// 2 * RING + PAD + 2 = 10 are added here; the two left over give each text line one spare pixel.
int tile_height() {
    static const int h =
        QFontMetrics(fonts().icon).height() + 2 * QFontMetrics(fonts().tile).height() + 2 * RING + PAD + 2;
    return h;
}

// A line's height as a label shows it, measured once by a label (its own measure differs from the font's).
int label_height(const QFont& font, const QString& text) {
    QLabel label(text);
    // Plain text, so that characters that look like markup are measured as they will be drawn.
    label.setTextFormat(Qt::PlainText);
    label.setFont(font);
    return label.sizeHint().height();
}

// A label's width for a short text, as a label measures it; measured once a text (there are a few room
// types and counts).
int label_width(const QFont& font, const QString& text) {
    static QHash<QString, int> widths;
    // The separator keeps the end of the font's key and the start of the text apart, so two
    // different pairs cannot run together into one key. Entries stay for the life of the program.
    const QString key = font.key() + QChar(0x1f) + text;
    if (auto it = widths.constFind(key); it != widths.constEnd()) return *it;
    QLabel label(text);
    label.setTextFormat(Qt::PlainText);
    label.setFont(font);
    return *widths.insert(key, label.sizeHint().width());
}

int count_height() {
    // A sample text stands for all count lines, which share one font, so a card's height does not
    // depend on its numbers.
    static const int h = label_height(fonts().count, QStringLiteral("● 0 occupied"));
    return h;
}

int note_height() {
    static const int h = label_height(fonts().note, QStringLiteral("No beds configured"));
    return h;
}

// Adds up the band, the line of counts if at least one is shown, then either the note or the rows
// of tiles, and the bottom margin. lay_out places the tiles by the same sums.
int card_height(const RoomGrid::Card& card) {
    int h = HEADER;
    if (std::any_of(card.counts.begin(), card.counts.end(), [](const QString& c) { return !c.isEmpty(); }))
        h += LINE_GAP + count_height();
    if (card.beds.empty()) {
        h += LINE_GAP + note_height();
    } else {
        // Rounds up to whole rows: if BEDS_PER_ROW were 4, 9 beds would give (9 + 3) / 4 = 3 rows
        // with two gaps between them.
        const int rows = int(card.beds.size() + pal::BEDS_PER_ROW - 1) / pal::BEDS_PER_ROW;
        h += LINE_GAP + rows * tile_height() + (rows - 1) * TILE_GAP;
    }
    return h + CARD_BOTTOM;
}

// `total` shared out into `n` equal parts, as a grid layout of equal stretches shares it (in 1/256ths of a
// pixel, each part rounded and the rest carried on), the first `filled` parts `gap` apart: a grid layout
// leaves no gap before an empty column. Each part's left edge and width.
std::vector<std::pair<int, int>> columns(int left, int total, int n, int filled, int gap) {
    std::vector<std::pair<int, int>> out;
    // `filled` may be larger than `n`, as lay_out passes the number of all cards or beds, or zero;
    // the gaps therefore stay between 0 and n - 1. Two cards in four columns reserve one gap.
    const int gaps = std::max(std::min(filled, n) - 1, 0);
    const long long space = std::max(total - gap * gaps, 0) * 256LL;
    long long carried = 0;
    int x = left;
    for (int i = 0; i < n; ++i) {
        // Sharing 100 pixels among 3 parts without gaps adds 8533 units a part. The first holds 33
        // pixels and 85 units and gets 33; the second reaches 8618, whose remainder of 170 rounds
        // up to 34; the debt of 86 makes the third 33. The widths add up to 100 again.
        carried += space / n;
        const int w = int(carried / 256 + (carried % 256 < 128 ? 0 : 1));
        carried -= w * 256LL;
        out.emplace_back(x, w);
        x += w + (i + 1 < filled ? gap : 0);
    }
    return out;
}

}  // namespace

QString RoomGrid::Bed::title() const {
    return QString("Bed %1").arg(bed_number);
}

// Holds the whole caption, also where the painted tile has to elide it.
QString RoomGrid::Bed::accessible_name() const {
    return title() + ", " + (status.isEmpty() ? QStringLiteral("no status") : status) + ", " + caption +
           (pending ? QStringLiteral(", payment pending") : QString());
}

QString RoomGrid::Card::accessible_name() const {
    // Drops the door emoji, which takes two UTF-16 units, and the two spaces after it, so "Room
    // 12" is left of the title. The counts below lose their bullet and space in the same way: "● 3
    // free" is read as "3 free".
    QString out = title.mid(CARD_ICON.size() + 2);
    if (!type.isEmpty()) out += ", " + type;
    for (const QString& c : counts)
        if (!c.isEmpty()) out += ", " + c.mid(2);
    if (!note.isEmpty()) out += ", " + note;
    return out;
}

// The cards and tiles as a model: what the view lays out and what assistive technologies read.
class RoomGrid::Model : public QAbstractListModel {
public:
    explicit Model(RoomGrid* grid) : QAbstractListModel(grid), grid_(grid) {}

    // The list is flat: cards and tiles are all top-level rows, and no row has children.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(grid_->rows_.size());
    }

    // Both roles give the spoken name; the painter does not ask the model for data but takes the
    // card or bed from the grid.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount({})) return {};
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
        const Row& row = grid_->rows_[std::size_t(index.row())];
        // A negative bed index marks the row of the card itself.
        if (row.bed < 0) return grid_->cards_[std::size_t(row.card)].accessible_name();
        return grid_->bed_of(row).accessible_name();
    }

    // Enabled but not selectable; which bed is chosen is kept in highlighted_, outside the view's
    // selection.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    // `change` has to run between the two calls, as rowCount and data read the grid's lists live.
    // The reset also makes old indexes invalid, so the keyboard's current tile is forgotten.
    void reset(const std::function<void()>& change) {
        beginResetModel();
        change();
        endResetModel();
    }

private:
    RoomGrid* grid_;
};

// Draws a card as its frame and labels would look, and a tile as a button painted in the status's colours.
class RoomGrid::Painter : public QStyledItemDelegate {
public:
    explicit Painter(RoomGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    // Reads the rectangle lay_out stored, so the layout has to be up to date with the rows.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return grid_->rects_[std::size_t(index.row())].size();
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const Row& row = grid_->rows_[std::size_t(index.row())];
        // One painter serves all rows of a paint event; without save and restore the font and pen
        // of one row would carry over to the next.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (row.bed < 0)
            paint_card(p, option.rect, grid_->cards_[std::size_t(row.card)]);
        else
            paint_tile(p, option, grid_->bed_of(row));
        p->restore();
    }

private:
    void paint_card(QPainter* p, const QRect& rect, const Card& card) const {
        const Fonts& f = fonts();
        const QRectF outer = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath frame;
        frame.addRoundedRect(outer, 4, 4);
        p->fillPath(frame, QColor(theme::SURFACE));
        p->save();
        // The clip limits the second fill to the band, which so keeps the frame's round upper
        // corners and ends in a straight line. It is lifted again before the border is drawn
        // around the whole card.
        p->setClipRect(QRectF(rect.left(), rect.top(), rect.width(), HEADER));
        p->fillPath(frame, QColor(theme::HEADER_BAND));
        p->restore();
        p->setPen(QPen(QColor(theme::BORDER), 1));
        p->drawPath(frame);

        const int left = rect.left() + CARD_BORDER + INSET;
        // QRect::right() is the last pixel inside, hence the + 1. A card 200 wide at 0 has its
        // content from 9 to 191, the same 182 pixels lay_out shares out among the tiles.
        const int right = rect.right() + 1 - CARD_BORDER - INSET;
        const QRect band(left, rect.top(), right - left, HEADER);
        p->setFont(f.title);
        p->setPen(QColor(theme::ON_FILL));
        p->drawText(band, Qt::AlignLeft | Qt::AlignVCenter, card.title);
        if (!card.type.isEmpty()) {
            const int w = label_width(f.type, card.type);
            p->setFont(f.type);
            p->setPen(QColor(theme::SUBTLE_TEXT));
            p->drawText(QRect(band.right() + 1 - w, band.top(), w, HEADER), Qt::AlignLeft | Qt::AlignVCenter,
                        card.type);
        }

        int y = rect.top() + HEADER;
        // In the order in which show_rooms fills card.counts: occupied, free, out of order.
        const char* const count_colours[] = {theme::DANGER_STRONG, theme::SUCCESS_STRONG, theme::MUTED};
        bool counted = false;
        int x = left;
        for (std::size_t i = 0; i < card.counts.size(); ++i) {
            if (card.counts[i].isEmpty()) continue;
            // The gap above the line is added once, with the first count that is shown, just as
            // card_height reckons it. Empty counts take no width, so the later ones move up to the
            // left.
            if (!counted) y += LINE_GAP;
            counted = true;
            const int w = label_width(f.count, card.counts[i]);
            p->setFont(f.count);
            p->setPen(QColor(count_colours[i]));
            p->drawText(QRect(x, y, w, count_height()), Qt::AlignLeft | Qt::AlignVCenter, card.counts[i]);
            x += w + COUNT_GAP;
        }
        if (counted) y += count_height();
        if (!card.note.isEmpty()) {
            p->setFont(f.note);
            p->setPen(QColor(theme::MUTED));
            p->drawText(QRect(left, y + LINE_GAP, right - left, note_height()),
                        Qt::AlignLeft | Qt::AlignVCenter, card.note);
        }
    }

    // Uses the same measures and order of painting as BedTile::paintEvent, so a change to the look
    // of a tile concerns both places.
    void paint_tile(QPainter* p, const QStyleOptionViewItem& option, const Bed& bed) const {
        const Fonts& f = fonts();
        const auto& c = pal::_color(bed.status);
        const QRect rect = option.rect;
        const QRectF outer = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath outline;
        outline.addRoundedRect(outer, 5, 5);
        // With no bed highlighted the optional is empty and equals no id, so the status's ring is
        // used.
        p->fillPath(outline, QColor(grid_->highlighted_ == bed.bed_id ? pal::SELECTED_RING : c.ring));
        QPainterPath inner;
        inner.addRoundedRect(outer.adjusted(RING, RING, -RING, -RING), 4, 4);
        p->fillPath(inner, QColor(c.tile_bg));
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(QColor(c.tile_fg), 1, Qt::DotLine));
            p->drawRoundedRect(outer.adjusted(RING + 2, RING + 2, -RING - 2, -RING - 2), 3, 3);
        }

        const QRect area = rect.adjusted(RING + PAD, RING + PAD / 2, -RING - PAD, -RING - PAD / 2);
        const int icon_line = QFontMetrics(f.icon).height();
        // What the icon leaves of the area is halved between the title and the caption.
        const int line = (area.height() - icon_line) / 2;
        const QRect icon_rect(area.left(), area.top(), area.width(), icon_line);
        p->drawPixmap(icon_rect.topLeft(),
                      text_picture(QString::fromUtf8(c.icon), f.icon, QColor(c.tile_fg), icon_rect.size(),
                                   Qt::AlignCenter, p->device()->devicePixelRatioF()));
        p->setPen(QColor(c.tile_fg));
        p->setFont(f.tile_bold);
        p->drawText(QRect(area.left(), area.top() + icon_line, area.width(), line), Qt::AlignCenter,
                    bed.title());
        const QFont& caption_font = bed.caption_bold ? f.tile_bold : f.tile;
        p->setFont(caption_font);
        const QRect caption_rect(area.left(), area.top() + icon_line + line, area.width(), line);
        p->drawText(caption_rect, Qt::AlignCenter,
                    QFontMetrics(caption_font).elidedText(bed.caption, Qt::ElideRight, caption_rect.width()));
        // Drawn into the icon's line at the right, with the plain font because the caption may
        // have set the bold one.
        if (bed.pending) {
            p->setFont(f.tile);
            p->drawText(icon_rect, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("⚠"));
        }
    }

    RoomGrid* grid_;
};

RoomGrid::RoomGrid(QWidget* parent) : QListView(parent), model_(new Model(this)) {
    setObjectName("roomGrid");
    setModel(model_);
    setItemDelegate(new Painter(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The columns are worked out to fit the viewport's width, so there is nothing to scroll to
    // sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Tab and Shift+Tab step from tile to tile through moveCursor.
    setTabKeyNavigation(true);
    // Without tracking, mouseMoveEvent would come only while a button is held, and the hand cursor
    // would not follow the pointer.
    setMouseTracking(true);
    verticalScrollBar()->setSingleStep(SCROLL_STEP);
    // The background a scroll area shows under its content, not a list's.
    viewport()->setBackgroundRole(QPalette::NoRole);

    empty_ = text_label(viewport());
    empty_->setObjectName("emptyGridLabel");
    QPalette lp = empty_->palette();
    lp.setColor(QPalette::WindowText, QColor(theme::MUTED));
    empty_->setPalette(lp);
    empty_->setFont(italic(platform::font("Arial", 11)));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->hide();

    // A click on a card outside its tiles is ignored. On a tile the signal is all that happens
    // here; the ring moves when set_highlighted is called.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && rows_[std::size_t(index.row())].bed >= 0)
            emit bed_clicked(bed_of(rows_[std::size_t(index.row())]).bed_id);
    });
}

RoomGrid::~RoomGrid() = default;

// Replaces the whole content. The rooms are copied into cards, so the pointers, none of which may
// be null, are needed only during the call. highlighted_ is left alone: a bed that is still shown
// keeps its ring.
void RoomGrid::show_rooms(const std::vector<const MapRoom*>& rooms, const QString& empty_text) {
    model_->reset([&] {
        cards_.clear();
        rows_.clear();
        cards_.reserve(rooms.size());
        for (const MapRoom* room : rooms) {
            Card card;
            card.room_id = room->room_id;
            card.title = CARD_ICON + QStringLiteral("  Room %1").arg(qs(room->room_number));
            card.type = qs(room->room_type);
            const auto counts = room_map::count_beds(*room);
            const std::pair<std::size_t, const char*> shown[] = {
                {counts.occupied, "occupied"}, {counts.available, "free"}, {counts.out_of_order, "OOO"}};
            // A count of zero stays an empty string, which the layout, the painting and the spoken
            // name skip. With 2 occupied, 0 free and 1 out of order, the first and third entries
            // are filled.
            for (std::size_t i = 0; i < 3; ++i)
                if (shown[i].first > 0)
                    card.counts[i] = QStringLiteral("● %1 %2").arg(shown[i].first).arg(shown[i].second);
            // The note goes together with an empty bed list: card_height reserves its line by the
            // missing beds, and paint_card draws it by its text.
            if (room->beds.empty()) card.note = QStringLiteral("No beds configured");
            const int index = int(cards_.size());
            // The card's row comes before those of its beds: a first room with two beds gives {0,
            // -1}, {0, 0}, {0, 1}, and the next room starts at {1, -1}. lay_out counts on this
            // order, painting puts the tiles over the card by it, and indexAt finds them first.
            rows_.push_back({index, -1});
            for (const MapBed& b : room->beds) {
                rows_.push_back({index, int(card.beds.size())});
                card.beds.push_back({b.bed_id, b.bed_number, qs(b.status_text), qs(room_map::tile_caption(b)),
                                     room_map::caption_is_token(b), b.pending});
            }
            cards_.push_back(std::move(card));
        }
        laid_out_width_ = -1;
        // Inside the reset, so the rectangles already match the new rows when the view reacts to
        // its end.
        lay_out();
    });
    empty_->setText(empty_text);
    empty_->setVisible(rooms.empty() && !empty_text.isEmpty());
    // isVisibleTo also holds while the grid itself has not been shown yet, when isVisible would be
    // false and the label would be left without its place.
    if (empty_->isVisibleTo(this))
        empty_->setGeometry(0, 0, std::max(viewport()->width() - GRID_RIGHT, 0), empty_->sizeHint().height());
    updateGeometries();
    viewport()->update();
}

// Walks the cards and their beds in the order of rows_ and gives each row its rectangle,
// unscrolled, with the content's top at 0. `r` has to advance once for each row, or all later
// rectangles would belong to the wrong card or tile.
void RoomGrid::lay_out() {
    const int width = viewport()->width();
    laid_out_width_ = width;
    rects_.assign(rows_.size(), QRect());
    const auto cols = columns(0, width - GRID_RIGHT, pal::GRID_COLS, int(cards_.size()), GRID_GAP);
    int y = 0;
    int row_height = 0;
    std::size_t r = 0;
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        const Card& card = cards_[i];
        const int col = int(i) % pal::GRID_COLS;
        // A new row of cards starts below the tallest card of the row before: cards 100 and 140
        // high at y 0 put the next row at 148. Shorter cards keep their own height.
        if (col == 0 && i > 0) {
            y += row_height + GRID_GAP;
            row_height = 0;
        }
        const int h = card_height(card);
        row_height = std::max(row_height, h);
        const QRect card_rect(cols[std::size_t(col)].first, y, cols[std::size_t(col)].second, h);
        rects_[r++] = card_rect;
        if (card.beds.empty()) continue;
        // The tiles start below the band and, if there is one, the line of counts, the same way
        // card_height has made room for them.
        int top = card_rect.top() + HEADER + LINE_GAP;
        if (std::any_of(card.counts.begin(), card.counts.end(),
                        [](const QString& c) { return !c.isEmpty(); }))
            top += count_height() + LINE_GAP;
        const int inset = CARD_BORDER + INSET;
        // The columns are worked out once for the card and used for all its lines of tiles. With
        // fewer beds than columns the gaps are fewer too, but each tile still gets one column's
        // width.
        const auto tiles = columns(card_rect.left() + inset, card_rect.width() - 2 * inset, pal::BEDS_PER_ROW,
                                   int(card.beds.size()), TILE_GAP);
        for (std::size_t b = 0; b < card.beds.size(); ++b) {
            const auto& [x, w] = tiles[b % pal::BEDS_PER_ROW];
            const int line = int(b) / pal::BEDS_PER_ROW;
            rects_[r++] = QRect(x, top + line * (tile_height() + TILE_GAP), w, tile_height());
        }
    }
    // The last row has no gap after it, so scrolling ends right at its tallest card.
    content_height_ = cards_.empty() ? 0 : y + row_height;
}

void RoomGrid::doItemsLayout() {
    // The rows are laid out here, not by the list's own layout.
    lay_out();
    QAbstractItemView::doItemsLayout();
}

// The range is what does not fit: content 1000 high in a viewport of 600 can scroll by 400, and
// shorter content by 0.
void RoomGrid::updateGeometries() {
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(content_height_ - viewport()->height(), 0));
    QAbstractItemView::updateGeometries();
}

void RoomGrid::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
    // The cards' places depend on the width alone; a change of height needs just the new scroll
    // range set below.
    if (viewport()->width() != laid_out_width_) {
        lay_out();
        if (empty_->isVisibleTo(this))
            empty_->setGeometry(0, 0, std::max(viewport()->width() - GRID_RIGHT, 0),
                                empty_->sizeHint().height());
    }
    updateGeometries();
}

void RoomGrid::scrollContentsBy(int dx, int dy) {
    // Past the list's own scrolling, which moves the rows of its own layout.
    QAbstractItemView::scrollContentsBy(dx, dy);
}

int RoomGrid::horizontalOffset() const {
    return 0;
}

int RoomGrid::verticalOffset() const {
    return verticalScrollBar()->value();
}

bool RoomGrid::isIndexHidden(const QModelIndex&) const {
    return false;
}

// From content to viewport coordinates: a tile at y 500 is at 380 after scrolling by 120. An index
// of another model, or a row that has no rectangle yet, gives an empty one.
QRect RoomGrid::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model_ || std::size_t(index.row()) >= rects_.size()) return {};
    return rects_[std::size_t(index.row())].translated(0, -verticalOffset());
}

QModelIndex RoomGrid::indexAt(const QPoint& point) const {
    // The way back from visualRect: the scroll offset is added to the viewport's point. A point in
    // a gap between cards gives an invalid index.
    const QPoint at = point + QPoint(0, verticalOffset());
    // A tile lies over its card, so the last row that holds the point is the one under it.
    for (std::size_t r = rects_.size(); r-- > 0;)
        if (rects_[r].contains(at)) return model_->index(int(r), 0);
    return {};
}

// Moves no further than the hint asks; a tile in full view stays put under EnsureVisible. With a
// viewport of 600, a tile whose last pixel is at 649 scrolls on by 649 + 1 - 600 = 50. The scroll
// bar itself keeps the value within its range.
void RoomGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const QRect rect = visualRect(index);
    if (rect.isEmpty()) return;
    QScrollBar* bar = verticalScrollBar();
    const int height = viewport()->height();
    if (hint == PositionAtTop || (hint == EnsureVisible && rect.top() < 0))
        bar->setValue(bar->value() + rect.top());
    else if (hint == PositionAtBottom || (hint == EnsureVisible && rect.bottom() >= height))
        bar->setValue(bar->value() + rect.bottom() + 1 - height);
    else if (hint == PositionAtCenter)
        bar->setValue(bar->value() + rect.center().y() - height / 2);
}

QModelIndex RoomGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    // The keyboard moves over the tiles only; the cards are read, not chosen.
    const int count = int(rows_.size());
    // Without a current tile the search starts at -1, just before the first row, so a step forward
    // finds the first tile.
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    const auto is_bed = [&](int r) { return r >= 0 && r < count && rows_[std::size_t(r)].bed >= 0; };
    // Passes over the cards' rows in between. At either end it returns an invalid index, which
    // tells the view there is nowhere to go.
    const auto step = [&](int from, int dir) {
        for (int r = from + dir; r >= 0 && r < count; r += dir)
            if (is_bed(r)) return model_->index(r, 0);
        return QModelIndex();
    };
    switch (action) {
        case MoveNext:
        case MoveRight:
        case MoveDown:
            return step(current, 1);
        case MovePrevious:
        case MoveLeft:
        case MoveUp:
            // Going back without a current tile starts past the end and finds the last one; from
            // -1 it would find none.
            return current < 0 ? step(count, -1) : step(current, -1);
        case MoveHome:
        case MovePageUp:
            return step(-1, 1);
        case MoveEnd:
        case MovePageDown:
            return step(count, -1);
    }
    return {};
}

// Nothing is ever selected in this view, so a request to select an area has no effect.
void RoomGrid::setSelection(const QRect&, QItemSelectionModel::SelectionFlags) {}

QRegion RoomGrid::visualRegionForSelection(const QItemSelection&) const {
    return {};
}

void RoomGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus();
    // Goes through the rows in order, so a card is painted before the tiles that lie on it; the
    // other way round its fill would cover them. Rows outside the area to repaint are skipped.
    for (std::size_t r = 0; r < rects_.size(); ++r) {
        const QRect rect = rects_[r].translated(0, -verticalOffset());
        if (!rect.intersects(event->rect())) continue;
        const QModelIndex index = model_->index(int(r), 0);
        option.rect = rect;
        // Set afresh for each row, or the focus mark would stay on for the rows after the current
        // one.
        option.state = QStyle::State_Enabled;
        if (focused && index == current) option.state |= QStyle::State_HasFocus;
        itemDelegate()->paint(&painter, option, index);
    }
}

// Space, Return, Enter and Select on a tile do what a click does. Other keys go on to the list
// view, which asks moveCursor for the arrows, and so does a key pressed while a card or nothing is
// current.
void RoomGrid::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    const bool on_bed = current.isValid() && rows_[std::size_t(current.row())].bed >= 0;
    if (on_bed && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                   event->key() == Qt::Key_Enter || event->key() == Qt::Key_Select)) {
        emit bed_clicked(bed_of(rows_[std::size_t(current.row())]).bed_id);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void RoomGrid::mouseMoveEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool on_bed = index.isValid() && rows_[std::size_t(index.row())].bed >= 0;
    // Set on the viewport, the widget that lies under the pointer.
    viewport()->setCursor(on_bed ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QListView::mouseMoveEvent(event);
}

// Searches all rows and gives -1 for a bed that is not on the map.
int RoomGrid::row_of_bed(std::int64_t bed_id) const {
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].bed >= 0 && bed_of(rows_[r]).bed_id == bed_id) return int(r);
    return -1;
}

// Remembers the id even when no row has it, so the ring appears once show_rooms brings that bed.
// Without an id, or with an unknown one, the keyboard's current tile stays where it was.
void RoomGrid::set_highlighted(std::optional<std::int64_t> bed_id) {
    highlighted_ = bed_id;
    const int row = bed_id ? row_of_bed(*bed_id) : -1;
    // The grid stays where the user scrolled it: only the keyboard's moves scroll to the tile.
    if (row >= 0) {
        const bool scrolls = hasAutoScroll();
        setAutoScroll(false);
        // Makes the tile the starting point of the next arrow key without selecting it. The view
        // would scroll to a new current index by itself, which is why automatic scrolling is off
        // for this call and then put back as it was.
        selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
        setAutoScroll(scrolls);
    }
    viewport()->update();
}

// The pointer leads into cards_, so it holds until the next show_rooms; null when the room is not
// shown. bed() follows the same rule.
const RoomGrid::Card* RoomGrid::card(std::int64_t room_id) const {
    for (const Card& c : cards_)
        if (c.room_id == room_id) return &c;
    return nullptr;
}

const RoomGrid::Bed* RoomGrid::bed(std::int64_t bed_id) const {
    const int row = row_of_bed(bed_id);
    return row < 0 ? nullptr : &bed_of(rows_[std::size_t(row)]);
}

// In viewport coordinates, so it can lie above or below the visible part when the card is scrolled
// away; empty for a room that is not shown.
QRect RoomGrid::card_rect(std::int64_t room_id) const {
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].bed < 0 && cards_[std::size_t(rows_[r].card)].room_id == room_id)
            return visualRect(model_->index(int(r), 0));
    return {};
}

QRect RoomGrid::bed_rect(std::int64_t bed_id) const {
    const int row = row_of_bed(bed_id);
    return row < 0 ? QRect() : visualRect(model_->index(row, 0));
}

// The highlight comes first, as in paint_tile. A bed that is not on the map gets the ring the
// palette gives for an empty status.
QString RoomGrid::ring(std::int64_t bed_id) const {
    if (highlighted_ == bed_id) return QString(pal::SELECTED_RING);
    const Bed* b = bed(bed_id);
    return QString(pal::_color(b ? b->status : QString()).ring);
}

}  // namespace bunkhold::ui
