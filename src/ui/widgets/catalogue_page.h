#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/widgets/buttons.h"
#include "ui/widgets/theme.h"

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;

namespace bunkhold::ui {

// The shared shape of the catalogue pages (room types, rooms, beds, meal plans, expenses, and any list
// with the same look):
//
//   title            Arial 18 bold, with its emoji
//   search row       centred: label, entry 40 characters wide, "🔍 Search" (blue), "⟳ Refresh" (green)
//   action row       centred buttons (18 characters wide by default), added by the page only for the
//                    roles that may change the catalogue; see may_change()
//   table            column headings, no tree column, both scroll bars; columns at least 150 pixels
//                    where there is room, wider for their text, the last one (or the one the page
//                    names) filling the table
//
// A page derives from it, calls build() in its constructor with its own texts, adds its action buttons,
// and then loads its rows. "🔍 Search" calls search() and "⟳ Refresh" calls reload(); both run through
// the error guard. The page fills the table with show_rows() and reads the chosen row with
// selected_row(). The page holds no SQL: it calls core and shows what happened.
//
// Object names for tests: "searchEntry", "searchButton", "refreshButton", "table", and whatever names
// the page gives its action buttons.
class CataloguePage : public QFrame {
    Q_OBJECT
public:
    struct Layout {
        QString title;                       // "🏢 Room Type Management"
        std::optional<TextRole> title_role = TextRole::Title;  // none: the default text colour
        QString search_label;                // "Search Room Types:"
        QStringList headings;
        Qt::Alignment cell_alignment = Qt::AlignCenter;
        int stretch_column = -1;  // the column that fills the table; -1 for the last
    };

    QLineEdit* search_entry() const { return search_entry_; }
    QTreeWidget* tree() const { return tree_; }
    const QString& username() const { return username_; }
    // The role read when the page was built.
    const std::string& role() const { return role_; }
    // Whether that role may add, edit and delete: "Admin" and "Manager".
    bool may_change() const;
    static bool role_may_change(const std::string& role);

    // The search entry's text as typed (not trimmed).
    std::string search_text() const;

protected:
    // Sets the background and reads the role; nothing is shown until build().
    CataloguePage(QWidget* parent, const QString& username);

    // Builds title, search row, the (empty) action row and the table.
    void build(const Layout& layout);

    virtual void search() = 0;
    virtual void reload() = 0;

    QPushButton* add_action(const QString& text, const QString& object_name, ButtonRole role,
                            std::function<void()> on_click, int width_chars = 18);
    // The pattern's three buttons: "➕ Add {noun}", "✏ Edit {noun}" and "🗑 Delete {noun}".
    void add_change_actions(const QString& noun, std::function<void()> on_add, std::function<void()> on_edit,
                            std::function<void()> on_delete);

    // Replaces every row of the table; each row holds the column texts.
    void show_rows(const std::vector<QStringList>& rows);
    // The texts of the selected row; none when no row is selected.
    std::optional<QStringList> selected_row() const;

    // Runs a handler's body; an escaping error is shown in an "Error" box.
    void run(const std::function<void()>& body);

    // Writes an activity-log entry under the page's username.
    void log(const std::string& action, const std::string& details) const;

    QVBoxLayout* page_layout() const { return layout_; }

private:
    QString username_;
    std::string role_;
    Qt::Alignment cell_alignment_ = Qt::AlignCenter;
    QVBoxLayout* layout_ = nullptr;
    QWidget* action_row_ = nullptr;
    QHBoxLayout* action_layout_ = nullptr;
    QLineEdit* search_entry_ = nullptr;
    QTreeWidget* tree_ = nullptr;
};

// A button with a flat coloured background, as the catalogue pages and their dialogs use.

}  // namespace bunkhold::ui
