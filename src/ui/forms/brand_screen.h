#pragma once

#include <QFrame>
#include <QList>
#include <QSize>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace bunkhold::ui {

// Where the brand panel's three lines sit, as fractions of its height.
struct BrandLayout {
    double icon_at;
    double name_at;
    double tagline_at;
};

inline constexpr BrandLayout REGISTER_BRAND{0.30, 0.50, 0.70};
inline constexpr BrandLayout LOGIN_BRAND{0.35, 0.55, 0.70};

// The blue left half of the first-run and login screens.
class BrandPanel : public QWidget {
    Q_OBJECT
public:
    BrandPanel(QWidget* parent, BrandLayout at);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    BrandLayout at_;
    QLabel* icon_;
    QLabel* name_;
    QLabel* tagline_;
};

// Lays out `screen` as the brand panel beside a white half holding a centred card of `card_size`;
// returns the card, whose own layout the caller fills.
QFrame* build_brand_screen(QWidget* screen, BrandLayout at, QSize card_size);

// The card's parts in the screens' shared style.
QLabel* card_title(QWidget* card, const QString& text);
// A label with a buddy names that input for screen readers and moves the focus to it.
QLabel* card_label(QWidget* card, const QString& text, QWidget* buddy = nullptr);
QLineEdit* card_input(QWidget* card, const QString& object_name, bool masked = false);
QPushButton* card_button(QWidget* card, const QString& text, const QString& object_name, int chars_wide);
QLabel* card_note(QWidget* card, const QString& text);

// Return and Down move the focus to the next widget of the list, Up to the previous one; Return on a
// button (the last widget) presses it.
void chain_focus(QObject* owner, const QList<QWidget*>& widgets);

}  // namespace bunkhold::ui
