#pragma once

#include <QColor>
#include <QFont>
#include <QListView>
#include <QString>

#include <memory>
#include <vector>

namespace bunkhold::ui {

// A dark list of section heads and cards, drawn by one view: each card is a coloured bar at its left on its
// own background, an optional coloured dot, its text in white (wrapped to the card when it is long) and an
// optional detail line in small italic under them. The list can hold hundreds of cards (every overdue stay
// of a large hostel), which as widgets would cost a frame and labels each to make, style and lay out.
//
// Each row is also an item of the view's model, so assistive technologies read every head and card
// (Qt::AccessibleTextRole: the dot, the text and the detail); the keyboard moves through them once the list
// has the focus. Nothing is selectable.
class CardList : public QListView {
    Q_OBJECT
public:
    struct Item {
        bool head = false;
        QString key;         // a head's key, or the section a card belongs to
        bool empty = false;  // the card that stands for an empty section
        QString dot;         // the dot's emoji, drawn ahead of the text; may be empty
        QString text;
        QString detail;  // may be empty
        QColor bar;
        QColor background;
    };

    // `text_font`: the cards' text; the heads are bold and larger, the details small italic.
    CardList(QWidget* parent, const QColor& background, const QFont& text_font);
    ~CardList() override;

    void add_head(const QString& text, const QString& key = {});
    void add_card(const QString& section, bool empty, const QColor& bar, const QColor& background,
                  const QString& dot, const QString& text, const QString& detail = {});

    int count() const { return int(items_.size()); }
    const Item& item(int row) const { return items_[std::size_t(row)]; }
    // The cards in their order, of one section or of all when `section` is empty.
    std::vector<const Item*> cards(const QString& section = {}) const;
    bool has_head(const QString& key) const;

    void doItemsLayout() override;

protected:
    bool viewportEvent(QEvent* event) override;

private:
    class Model;
    class Painter;
    struct Measure;
    friend class Painter;

    // Where the parts of a row go at the current width, laid out once per row and width.
    struct Geometry {
        int height = 0;
        QRect text;    // relative to the row's top left
        QRect detail;  // empty without a detail
        bool wrap_text = false, wrap_detail = false;
        int text_advance = -1, detail_advance = -1;  // the texts' widths once measured; kept across widths
    };
    const Geometry& geometry(int row) const;
    int row_width() const;

    std::vector<Item> items_;
    Model* model_;
    QFont text_font_, head_font_, detail_font_;
    std::unique_ptr<Measure> text_, detail_;
    int head_height_ = 0;
    mutable std::vector<Geometry> geometry_;
    mutable std::vector<bool> measured_;
    mutable int measured_width_ = -1;
};

}  // namespace bunkhold::ui
