/*
 * Draws the pieces of the room map: a bed's tile and a room card's frame are painted by hand,
 * while the card's title is a label whose size is measured beforehand. A tile gets its bed, status
 * and caption in the constructor; later set_highlighted changes the ring and asks for a repaint,
 * and paintEvent looks the colours up from the status again. The size hints and the painting rest
 * on the same constants, so the lines of text fit the height the tile asks for.
 */
#include "ui/room_map/bed_tile.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include "ui/platform/fonts.h"
#include "ui/room_map/room_map_palette.h"
#include "ui/widgets/text_picture.h"

namespace bunkhold::ui {

namespace pal = room_map_palette;

namespace {
constexpr int RING = 2;
constexpr int PAD = 4;
}  // namespace

BedTile::BedTile(QWidget* parent, std::int64_t bed_id, std::int64_t bed_number, const QString& status,
                 const QString& caption, bool caption_bold, bool pending)
    : QAbstractButton(parent),
      bed_id_(bed_id),
      bed_number_(bed_number),
      status_(status),
      caption_(caption),
      caption_bold_(caption_bold),
      pending_(pending) {
    setObjectName(QString("bedTile_%1").arg(bed_id));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Made at the first tile and shared by the later ones, so building a large map does not look
    // the font up for each bed.
    static const QFont tile_font = platform::font("Arial", 9);
    setFont(tile_font);
    setText(title());
    // Bed 3 with an empty status, the caption "Ana" and a pending payment is read out as "Bed 3,
    // no status, Ana, payment pending".
    setAccessibleName(title() + ", " + (status.isEmpty() ? QStringLiteral("no status") : status) + ", " +
                      caption + (pending ? QStringLiteral(", payment pending") : QString()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString BedTile::title() const {
    return QString("Bed %1").arg(bed_number_);
}

QString BedTile::ring() const {
    return highlighted_ ? QString(pal::SELECTED_RING) : QString(pal::_color(status_).ring);
}

void BedTile::set_highlighted(bool on) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    update();
}

QFont BedTile::icon_font() const {
    QFont f = font();
    f.setPointSize(f.pointSize() + 3);
    return f;
}

QSize BedTile::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(QStringLiteral("M")) * 12,
            QFontMetrics(icon_font()).height() + 2 * fm.height() + 2 * RING + PAD + 2};
}

// The height equals the hint's, so a narrow map squeezes a tile in width alone; a caption that no
// longer fits is elided by paintEvent.
QSize BedTile::minimumSizeHint() const {
    return {60, sizeHint().height()};
}

void BedTile::paintEvent(QPaintEvent*) {
    const auto& c = pal::_color(status_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(outer, 5, 5);
    // The ring is what stays visible of this full-size fill once the inner shape, RING pixels
    // smaller on each side, has been painted over it.
    p.fillPath(outline, QColor(ring()));
    QPainterPath inner;
    inner.addRoundedRect(outer.adjusted(RING, RING, -RING, -RING), 4, 4);
    p.fillPath(inner, QColor(c.tile_bg));
    if (hasFocus()) {
        p.setPen(QPen(QColor(c.tile_fg), 1, Qt::DotLine));
        p.drawRoundedRect(outer.adjusted(RING + 2, RING + 2, -RING - 2, -RING - 2), 3, 3);
    }

    const QRect area = rect().adjusted(RING + PAD, RING + PAD / 2, -RING - PAD, -RING - PAD / 2);
    const QFont icon = icon_font();
    const int icon_line = QFontMetrics(icon).height();
    // At the hinted height, 10 pixels above the icon and two text lines, the area loses 2 * (2 +
    // 2) = 8 of them, so each text line gets one pixel more than its font needs.
    const int line = (area.height() - icon_line) / 2;
    const QRect icon_rect(area.left(), area.top(), area.width(), icon_line);
    p.drawPixmap(icon_rect.topLeft(), text_picture(QString::fromUtf8(c.icon), icon, QColor(c.tile_fg),
                                                   icon_rect.size(), Qt::AlignCenter, devicePixelRatioF()));
    p.setPen(QColor(c.tile_fg));
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(QRect(area.left(), area.top() + icon_line, area.width(), line), Qt::AlignCenter, title());
    const QFont caption_font = caption_bold_ ? bold : font();
    p.setFont(caption_font);
    const QRect caption_rect(area.left(), area.top() + icon_line + line, area.width(), line);
    p.drawText(caption_rect, Qt::AlignCenter,
               QFontMetrics(caption_font).elidedText(caption_, Qt::ElideRight, caption_rect.width()));
    // Shares the icon's line at its right end, so the sign takes no room from the caption. The
    // plain font is set again because the caption may have left the bold one.
    if (pending_) {
        p.setFont(font());
        p.drawText(icon_rect, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("⚠"));
    }
}

CardTitle::CardTitle(QWidget* parent, const QString& icon, const QString& text, const QFont& font)
    : QLabel(icon + QStringLiteral("  ") + text, parent) {
    setFont(font);
    // The line's height is the emoji's, the same for every card.
    static QHash<QString, int> heights;
    // The height depends on both font and emoji, so both make up the key.
    const QString key = font.key() + icon;
    auto height = heights.constFind(key);
    if (height == heights.constEnd())
        height =
            heights.insert(key, QFontMetrics(font).boundingRect(QRect(0, 0, 2000, 2000), 0, icon).height());
    // Worked out here and nowhere else: a later setText or setFont would not change the size the
    // label reports.
    size_ = QSize(
        text_advance(icon + QStringLiteral("  "), font) + QFontMetrics(font).horizontalAdvance(text) + 1,
        *height);
}

QSize CardTitle::sizeHint() const {
    return size_.grownBy(contentsMargins());
}

QSize CardTitle::minimumSizeHint() const {
    return sizeHint();
}

RoomCardFrame::RoomCardFrame(QWidget* parent) : QWidget(parent) {}

void RoomCardFrame::set_header_height(int height) {
    header_height_ = height;
    update();
}

void RoomCardFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath card;
    card.addRoundedRect(outer, 4, 4);
    p.fillPath(card, QColor(theme::SURFACE));
    if (header_height_ > 0) {
        // The same rounded path is filled a second time, clipped to the band, which gives the band
        // the card's round top corners and a straight lower edge. restore() lifts the clip, or the
        // border below would be cut off at the band.
        p.save();
        p.setClipRect(QRectF(0, 0, width(), header_height_));
        p.fillPath(card, QColor(theme::TITLE_TEXT));
        p.restore();
    }
    p.setPen(QPen(QColor(theme::BORDER), 1));
    p.drawPath(card);
}

}  // namespace bunkhold::ui
