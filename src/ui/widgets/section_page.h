#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace bunkhold::ui {

// The shared shape of a section with tabs (rooms, allocations, check-out, reports): a dark bar of tab
// buttons across the top (the header band colour, white Arial 12 bold, no border, 20 px inner margin left
// and right, 10 px above and below) over a content frame that fills the rest.
//
// A section derives from it, adds its tabs with add_tab() in order, and opens its first tab in its
// constructor. A tab's handler calls change_page() with the tab's page and then mark_tab() with its
// button. change_page() destroys the sub-page shown and builds the new one as
// page_class(content_frame, username), so every opening, also of the tab already shown, reloads its page
// from the database. The opened tab's button gets the active-tab colour, the others the header band colour.
//
// Object names for tests: "tabBar", "contentFrame", and the names given to the tab buttons.
class SectionPage : public QFrame {
    Q_OBJECT
public:
    // Builds one sub-page inside the content frame.
    using PageFactory = std::function<QWidget*(QWidget* content_frame, const QString& username)>;

    // The factory of a page class with the page contract Page(QWidget* parent, const QString& username).
    template <class Page>
    static PageFactory page_class() {
        return
            [](QWidget* content, const QString& username) -> QWidget* { return new Page(content, username); };
    }

    const QString& username() const { return username_; }
    QFrame* content_frame() const { return content_; }
    // The sub-page shown, or null.
    QWidget* current_page() const { return current_; }

    // Replaces the sub-page shown by a fresh page_class(content_frame, username). `title` has no effect.
    // A page that fails to build shows an "Error" box and leaves the frame empty.
    void change_page(const PageFactory& page_class, const QString& title = {});

protected:
    SectionPage(QWidget* parent, const QString& username);

    QPushButton* add_tab(const QString& text, const QString& object_name, std::function<void()> on_click);
    // Unmarks every tab button.
    void reset_buttons();
    // Unmarks every tab button and marks this one.
    void mark_tab(QPushButton* button);

private:
    QString username_;
    QFrame* bar_ = nullptr;
    QHBoxLayout* bar_layout_ = nullptr;
    QFrame* content_ = nullptr;
    QVBoxLayout* content_layout_ = nullptr;
    QPointer<QWidget> current_;
    std::vector<QPushButton*> tabs_;
};

}  // namespace bunkhold::ui
