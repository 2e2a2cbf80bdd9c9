/*
 * Builds a non-modal form window from the top down: the constructor lays out a heading and an
 * empty grid, the add calls append label and field rows, and the button call closes the body with
 * a stretch and a button. Both the entry and the choice builders pass their widget to add_field,
 * which alone places rows. Callers fill the form first and then open it; opening returns at once,
 * so results reach the page through the button's handler.
 */
#include "ui/widgets/entry_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/platform/fonts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/catalogue_page.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

EntryDialog::EntryDialog(QWidget* owner, const QString& object_name, const QString& title,
                         const QString& heading, QSize size)
    : QDialog(owner) {
    setObjectName(object_name);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(title);
    setFixedSize(size);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(theme::SURFACE));
    setPalette(pal);

    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(25, 25, 25, 25);
    heading_ = text_label(heading, this);
    heading_->setObjectName("headingLabel");
    heading_->setFont(platform::font("Arial", 16, true));
    heading_->setAlignment(Qt::AlignCenter);
    body_->addWidget(heading_);
    grid_ = new QGridLayout();
    grid_->setVerticalSpacing(8);
    body_->addLayout(grid_);
}

QLabel* EntryDialog::add_field(const QString& label, QWidget* field) {
    // An empty QGridLayout already reports one row, so the first field lands in row 1, the next in
    // row 2, and row 0 stays empty.
    const int row = grid_->rowCount();
    auto* l = new QLabel(label, this);
    l->setFont(platform::font("Arial", 11));
    l->setBuddy(field);
    grid_->addWidget(l, row, 0, Qt::AlignLeft);
    grid_->addWidget(field, row, 1, Qt::AlignLeft);
    return l;
}

QLineEdit* EntryDialog::add_entry(const QString& label, const QString& object_name, const QString& text) {
    auto* entry = new QLineEdit(text, this);
    entry->setObjectName(object_name);
    entry->setFixedWidth(platform::char_width(entry, 30));
    add_field(label, entry);
    return entry;
}

QComboBox* EntryDialog::add_choice(const QString& label, const QString& object_name, const QStringList& items,
                                   const QString& current) {
    auto* choice = new QComboBox(this);
    choice->setObjectName(object_name);
    choice->setEditable(false);
    choice->addItems(items);
    // Adding items to an empty box selects the first one, so -1 must be set explicitly to show no
    // choice; indexOf also gives -1 for an absent text.
    choice->setCurrentIndex(current.isEmpty() ? -1 : int(items.indexOf(current)));
    choice->setFixedWidth(platform::char_width(choice, 30));
    add_field(label, choice);
    return choice;
}

QPushButton* EntryDialog::set_button(const QString& text, const QString& object_name, ButtonRole role,
                                     std::function<void()> on_click) {
    auto* button = ui::button(this, text, object_name, role, 0, ButtonShape::Flat);
    button->setFont(platform::font("Arial", 12, true));
    connect(button, &QPushButton::clicked, this,
            [this, on_click = std::move(on_click)] { guarded(this, QStringLiteral("Error"), on_click); });
    // The stretch takes the spare height of the fixed window and pushes the button to the bottom;
    // anything added to the body later lands below the button.
    body_->addStretch();
    body_->addWidget(button, 0, Qt::AlignCenter);
    return button;
}

void EntryDialog::open_centred() {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s) {
        const QRect g = s->geometry();
        // The fixed size makes width and height right before the first show: 400 wide on a 1920
        // screen starting at x 1920 gives 1920 + 960 - 200 = 2680.
        move(g.x() + g.width() / 2 - width() / 2, g.y() + g.height() / 2 - height() / 2);
    }
    show();
    raise();
    activateWindow();
}

}  // namespace bunkhold::ui
