#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "ui/shell/page_registry.h"

class QFrame;
class QLabel;
class QPushButton;

namespace bunkhold::ui {

// The main window shown after a login: header, role-filtered sidebar and one page at a time. It is the
// navigator of the pages it shows.
class DashboardWindow : public QWidget, public Navigator {
    Q_OBJECT
public:
    DashboardWindow(QWidget* parent, const QString& username);

    static constexpr int sidebar_width = 135;
    static constexpr int sidebar_collapsed_width = 60;

    // One sidebar entry: icon text, label and what a click does.
    struct MenuEntry {
        QString icon;
        QString label;
        void (DashboardWindow::*open)();
    };
    // Every entry in sidebar order; the role decides which are shown.
    static const QList<MenuEntry>& menu_entries();

    struct MenuButton {
        QPushButton* button;
        QString icon;
        QString label;
    };
    const QList<MenuButton>& menu_buttons() const { return menu_buttons_; }
    bool sidebar_expanded() const { return sidebar_expanded_; }
    QFrame* sidebar() const { return sidebar_; }
    QFrame* content() const { return content_; }
    // The page in the content frame, if any.
    QWidget* current_page() const;

    // Destroys the page shown and builds the next, handing it this window as its navigator; a page that
    // fails to build is reported and the content stays empty, so another entry can be opened.
    void change_page(const PageFactory& page);

    void open_entry(const QString& label) override;
    void show_page(const PageFactory& page) override;
    bool return_to_first_screen() override;
    void build_dashboard();
    void refresh_dashboard();

    void open_students();
    void open_rooms();
    void open_meals();
    void open_allocations();
    void open_bookings();
    void open_payments();
    void open_charges();
    void open_invoices();
    void open_checkout();
    void open_expenses();
    void open_reports();
    void open_settings();
    void open_help();
    void open_about();
    void open_policies();
    void open_logs();

    void toggle_sidebar();
    void logout();

private:
    void build_ui();
    void style_entry(const MenuButton& entry, bool expanded, int side_space);

    QString username_;
    bool sidebar_expanded_ = true;
    QFrame* sidebar_ = nullptr;
    QPushButton* toggle_btn_ = nullptr;
    QList<MenuButton> menu_buttons_;
    QFrame* content_ = nullptr;
};

}  // namespace bunkhold::ui
