#include "ui/dashboard/card_list.h"

#include "ui/widgets/text_picture.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <climits>
#include <map>

#include "ui/platform/fonts.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

namespace {

// The list's spacing, in pixels: its margins, the gap between rows, a head's room above its text, and a
// card's padding (left of it the 5-pixel bar), with the gap between its text and its detail.
constexpr int MARGIN = 10;
constexpr int GAP = 6;
constexpr int HEAD_ABOVE = 6;
constexpr int BAR = 5;
constexpr int PAD_LEFT = 10, PAD_TOP = 6, PAD_RIGHT = 8, PAD_BOTTOM = 6;
constexpr int DETAIL_GAP = 2;
constexpr int SCROLL_STEP = 20;

// A text wraps only when it is longer than the narrowest a card's line gets; it then wraps at the card.
constexpr int WRAP_BEYOND = 260;

const char* const TEXT_COLOUR = theme::ON_FILL;
const char* const HEAD_COLOUR = theme::CONTENT_BG;
const char* const DETAIL_COLOUR = theme::DISABLED;

// A coloured dot drawn once per look as a picture (kept by `text_picture`): the colour emoji is slow to lay
// out as text. Sized as the dot and the two spaces after it in the card's font.
QPixmap dot_picture(const QString& dot, const QFont& font, qreal ratio) {
    const QSize size(text_advance(dot + "  ", font), QFontMetrics(font).height());
    return text_picture(dot, font, QColor(theme::ON_LIGHT_FILL), size, Qt::AlignLeft | Qt::AlignVCenter, ratio);
}

int dot_width(const QString& dot, const QFontMetrics& fm, const QString& font_key) {
    if (dot.isEmpty()) return 0;
    static QHash<QString, int> widths;  // by dot and font key
    const QString key = dot + font_key;
    if (auto it = widths.constFind(key); it != widths.constEnd()) return *it;
    return *widths.insert(key, fm.horizontalAdvance(dot + "  "));
}

}  // namespace

// One font's measures for the cards. A text's width is bounded from the widths of its characters, each
// shaped once for the whole program: shaping every text of hundreds of cards only to learn that it fits on
// its line costs more than drawing the few in view. Kerning only narrows a text.
struct CardList::Measure {
    explicit Measure(const QFont& f) : font(f), key(f.key()), fm(f), widths(char_widths(key)) {}

    // The bound of `text`'s width, or -1 for a text with a character outside the basic plane.
    qreal bound(const QString& text) const {
        qreal total = 0;
        for (const QChar c : text) {
            if (c.isSurrogate()) return -1;
            auto it = widths.constFind(c);
            if (it == widths.constEnd()) it = widths.insert(c, QFontMetricsF(font).horizontalAdvance(c));
            total += *it;
        }
        return total;
    }

    // The height of `text` within `width`, and whether it wraps there. `advance` keeps the text's measured
    // width between layouts (-1 until measured).
    std::pair<int, bool> height(const QString& text, int width, int& advance) const {
        const int limit = std::max(WRAP_BEYOND, width);
        const qreal b = bound(text);
        if (b >= 0 && b + 1 < limit) return {fm.height(), false};
        if (advance < 0) advance = fm.horizontalAdvance(text);
        if (advance <= limit) return {fm.height(), false};
        return {
            fm.boundingRect(QRect(0, 0, std::max(width, 1), INT_MAX / 2), Qt::TextWordWrap, text).height(),
            true};
    }

    static QHash<QChar, qreal>& char_widths(const QString& font_key) {
        static std::map<QString, QHash<QChar, qreal>> by_font;  // its entries stay where they are
        return by_font[font_key];
    }

    QFont font;
    QString key;
    QFontMetrics fm;
    QHash<QChar, qreal>& widths;
};

// The rows as a model: what the view lays out and what assistive technologies read.
class CardList::Model : public QAbstractListModel {
public:
    explicit Model(CardList* list) : QAbstractListModel(list), list_(list) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : list_->count(); }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= list_->count()) return {};
        const Item& it = list_->item(index.row());
        switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole: {
                QString out = it.dot.isEmpty() ? it.text : it.dot + "  " + it.text;
                if (!it.detail.isEmpty()) out += "\n" + it.detail;
                return out;
            }
            default:
                return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    void append(Item item) {
        const int row = list_->count();
        beginInsertRows({}, row, row);
        list_->items_.push_back(std::move(item));
        endInsertRows();
    }

private:
    CardList* list_;
};

// Draws each row as its widget would look: the head's text, or the card's background, bar, dot, text and
// detail.
class CardList::Painter : public QStyledItemDelegate {
public:
    explicit Painter(CardList* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return {0, list_->geometry(index.row()).height};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int row = index.row();
        const Item& it = list_->item(row);
        const Geometry& g = list_->geometry(row);
        const QPoint origin = option.rect.topLeft();
        p->save();
        if (it.head) {
            p->setFont(list_->head_font_);
            p->setPen(QColor(HEAD_COLOUR));
            p->drawText(g.text.translated(origin), Qt::AlignLeft | Qt::AlignVCenter, it.text);
            p->restore();
            return;
        }
        const int top = row == 0 ? MARGIN : GAP;
        const int bottom = row == list_->count() - 1 ? MARGIN : 0;
        const QRect card(origin.x() + MARGIN, origin.y() + top, option.rect.width() - 2 * MARGIN,
                         g.height - top - bottom);
        p->fillRect(card, it.background);
        p->fillRect(QRect(card.topLeft(), QSize(BAR, card.height())), it.bar);
        if (!it.dot.isEmpty()) {
            const QPixmap dot = dot_picture(it.dot, list_->text_font_, p->device()->devicePixelRatioF());
            p->drawPixmap(card.left() + PAD_LEFT, card.top() + PAD_TOP, dot);
        }
        p->setFont(list_->text_font_);
        p->setPen(QColor(TEXT_COLOUR));
        const int wrap = Qt::AlignLeft | Qt::AlignVCenter | (g.wrap_text ? Qt::TextWordWrap : 0);
        p->drawText(g.text.translated(origin), wrap, it.text);
        if (!it.detail.isEmpty()) {
            p->setFont(list_->detail_font_);
            p->setPen(QColor(DETAIL_COLOUR));
            const int flags = Qt::AlignLeft | Qt::AlignVCenter | (g.wrap_detail ? Qt::TextWordWrap : 0);
            p->drawText(g.detail.translated(origin), flags, it.detail);
        }
        // The keyboard's place in the list, shown only while the keyboard moves the focus.
        if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange)) {
            p->setPen(QColor(HEAD_COLOUR));
            p->drawRect(card.adjusted(0, 0, -1, -1));
        }
        p->restore();
    }

private:
    CardList* list_;
};

CardList::CardList(QWidget* parent, const QColor& background, const QFont& text_font)
    : QListView(parent),
      model_(new Model(this)),
      text_font_(text_font),
      head_font_(platform::font("Arial", 11, true)),
      detail_font_(platform::font("Arial", 9)) {
    detail_font_.setItalic(true);
    text_ = std::make_unique<Measure>(text_font_);
    detail_ = std::make_unique<Measure>(detail_font_);
    head_height_ = QFontMetrics(head_font_).height();
    setModel(model_);
    setItemDelegate(new Painter(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(false);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(SCROLL_STEP);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, background);
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
}

CardList::~CardList() = default;

void CardList::add_head(const QString& text, const QString& key) {
    if (!measured_.empty()) measured_.back() = false;  // the last row loses its bottom margin
    Item it;
    it.head = true;
    it.key = key;
    it.text = text;
    model_->append(std::move(it));
}

void CardList::add_card(const QString& section, bool empty, const QColor& bar, const QColor& background,
                        const QString& dot, const QString& text, const QString& detail) {
    if (!measured_.empty()) measured_.back() = false;
    model_->append({false, section, empty, dot, text, detail, bar, background});
}

std::vector<const CardList::Item*> CardList::cards(const QString& section) const {
    std::vector<const Item*> out;
    for (const Item& it : items_)
        if (!it.head && (section.isEmpty() || it.key == section)) out.push_back(&it);
    return out;
}

bool CardList::has_head(const QString& key) const {
    return std::any_of(items_.begin(), items_.end(),
                       [&](const Item& it) { return it.head && it.key == key; });
}

int CardList::row_width() const {
    return viewport()->width();
}

const CardList::Geometry& CardList::geometry(int row) const {
    const int width = row_width();
    if (width != measured_width_ || measured_.size() != items_.size()) {
        if (width != measured_width_) measured_.assign(items_.size(), false);
        measured_.resize(items_.size(), false);
        geometry_.resize(items_.size());
        measured_width_ = width;
    }
    Geometry& g = geometry_[std::size_t(row)];
    if (measured_[std::size_t(row)]) return g;
    const Item& it = items_[std::size_t(row)];
    const int top = row == 0 ? MARGIN : GAP;
    const int bottom = row == count() - 1 ? MARGIN : 0;
    if (it.head) {
        const int h = head_height_;
        g.height = top + HEAD_ABOVE + h + bottom;
        g.text = QRect(MARGIN, top + HEAD_ABOVE, width - 2 * MARGIN, h);
    } else {
        const int left = MARGIN + PAD_LEFT, right = width - MARGIN - PAD_RIGHT;
        const int text_left = left + dot_width(it.dot, text_->fm, text_->key);
        const auto [text_h, wrap_text] = text_->height(it.text, right - text_left, g.text_advance);
        const int line = std::max(text_h, it.dot.isEmpty() ? 0 : text_->fm.height());
        int y = top + PAD_TOP;
        g.text = QRect(text_left, y, std::max(right - text_left, 0), line);
        g.wrap_text = wrap_text;
        y += line;
        if (!it.detail.isEmpty()) {
            const auto [detail_h, wrap_detail] = detail_->height(it.detail, right - left, g.detail_advance);
            y += DETAIL_GAP;
            g.detail = QRect(left, y, std::max(right - left, 0), detail_h);
            g.wrap_detail = wrap_detail;
            y += detail_h;
        }
        g.height = y + PAD_BOTTOM + bottom;
    }
    measured_[std::size_t(row)] = true;
    return g;
}

void CardList::doItemsLayout() {
    measured_width_ = -1;  // measured again at the width laid out
    QListView::doItemsLayout();
}

bool CardList::viewportEvent(QEvent* event) {
    // The cards wrap to the list's width: a new width (the window's, or the scroll bar shown or hidden)
    // lays the rows out again.
    if (event->type() == QEvent::Resize && viewport()->width() != measured_width_ && measured_width_ >= 0)
        scheduleDelayedItemsLayout();
    return QListView::viewportEvent(event);
}

}  // namespace bunkhold::ui
