#pragma once

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

#include "ui/widgets/buttons.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace bunkhold::ui {

// The add and edit window of a catalogue page: a separate window of fixed size, centred on the screen,
// that does not block its page (several may be open at once). White body, an Arial 16 bold heading, a
// grid of labels and fields (entries 30 characters wide) and one button below.
//
// The owner page is the dialog's parent, so the dialog goes when the page goes; closing the dialog
// deletes it. The button's handler runs through the error guard; it reads the fields, and either keeps
// the dialog open (after a warning) or writes, logs, calls close() and reloads its page.
class EntryDialog : public QDialog {
    Q_OBJECT
public:
    EntryDialog(QWidget* owner, const QString& object_name, const QString& title, const QString& heading,
                QSize size);

    QLineEdit* add_entry(const QString& label, const QString& object_name, const QString& text = {});
    // A read-only choice list; `current` selects an entry by its text (none when empty or absent).
    QComboBox* add_choice(const QString& label, const QString& object_name, const QStringList& items,
                          const QString& current = {});
    // Any other field in the next grid row; returns the row's label.
    QLabel* add_field(const QString& label, QWidget* field);
    QPushButton* set_button(const QString& text, const QString& object_name, ButtonRole role,
                            std::function<void()> on_click);

    QLabel* heading() const { return heading_; }
    QGridLayout* grid() const { return grid_; }
    // The body layout, for pages that add something under the grid.
    QVBoxLayout* body() const { return body_; }

    // Shows the dialog without blocking, centred on the screen.
    void open_centred();

private:
    QLabel* heading_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QGridLayout* grid_ = nullptr;
};

}  // namespace bunkhold::ui
