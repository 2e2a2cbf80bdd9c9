#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QString>

#include <cstdint>

namespace bunkhold::ui {

// One bed on the room map: a two-pixel ring in the status's ring colour around the status's colour, with
// the status icon, "Bed {number}" in bold and a caption. It paints itself (a large hostel draws thousands
// of them on every load) and is a button, so a click or the keyboard selects it.
class BedTile : public QAbstractButton {
    Q_OBJECT
public:
    BedTile(QWidget* parent, std::int64_t bed_id, std::int64_t bed_number, const QString& status,
            const QString& caption, bool caption_bold, bool pending);

    std::int64_t bed_id() const { return bed_id_; }
    const QString& status() const { return status_; }
    QString title() const;
    const QString& caption() const { return caption_; }
    bool pending() const { return pending_; }
    // The ring colour shown now: the status's, or the selection's.
    QString ring() const;
    bool highlighted() const { return highlighted_; }
    void set_highlighted(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont icon_font() const;

    std::int64_t bed_id_;
    std::int64_t bed_number_;
    QString status_;
    QString caption_;
    bool caption_bold_;
    bool pending_;
    bool highlighted_ = false;
};

// A room card's title: the room's emoji, two spaces and `text`, one line drawn as a label draws it. Its size
// is measured from the parts, the emoji once for every card: measuring the whole line as a label does lays
// the colour emoji out again, three times a card.
class CardTitle : public QLabel {
    Q_OBJECT
public:
    CardTitle(QWidget* parent, const QString& icon, const QString& text, const QFont& font);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QSize size_;
};

// A room card's frame: white with a thin border and rounded corners, its top `header_height` pixels a dark
// band. Painted, not styled, so a grid of a thousand cards builds quickly.
class RoomCardFrame : public QWidget {
    Q_OBJECT
public:
    explicit RoomCardFrame(QWidget* parent);
    void set_header_height(int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int header_height_ = 0;
};

}  // namespace bunkhold::ui
