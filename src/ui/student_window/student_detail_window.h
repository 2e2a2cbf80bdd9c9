#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <SQLiteCpp/SQLiteCpp.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "allocation/allocation_edit.h"
#include "settings/hostel_record.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace bunkhold::ui {

class StudentDetailWindow;

// One tab of the student window. It is built with the window, keeps it as `win`, and rebuilds or reloads
// itself through refresh(); the window calls refresh() on selection only for tabs that ask for it.
class StudentTab : public QWidget {
    Q_OBJECT
public:
    StudentTab(QWidget* parent, StudentDetailWindow* win);
    // _build() or load(), whichever the tab offers.
    virtual void refresh() {}
    // Whether selecting the tab rebuilds it.
    virtual bool rebuilds_on_selection() const { return false; }
    // The rebuild as the tab is selected: refresh(), while nothing of the tab's own is running.
    virtual void refresh_on_selection() { refresh(); }

protected:
    StudentDetailWindow* win;
};

// The student window: a separate, non-modal top-level window filling the screen, with the hostel's header,
// "⬇ Download PDF" and eight tabs (details, payments, charges, documents, allocation, edit allocation,
// check-out, history). Exactly one of the two allocation tabs is visible: "edit allocation" while the
// student is "Active" with an "Active" latest allocation, "allocation" otherwise. An unknown student gives
// an error and the window goes away at once. Closing it calls `on_close`.
//
// While it is the most recently opened student window, boxes shown without a parent go over it.
class StudentDetailWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* DETAILS_TAB = "details";
    static constexpr const char* PAYMENTS_TAB = "payments";
    static constexpr const char* CHARGES_TAB = "charges";
    static constexpr const char* DOCUMENTS_TAB = "documents";
    static constexpr const char* ALLOCATION_TAB = "allocation";
    static constexpr const char* EDIT_ALLOCATION_TAB = "edit_allocation";
    static constexpr const char* CHECKOUT_TAB = "checkout";
    static constexpr const char* HISTORY_TAB = "history";

    StudentDetailWindow(QWidget* parent, const QString& student_id, const QString& username = {},
                        std::function<void()> on_close = {});
    ~StudentDetailWindow() override;

    const QString& student_id() const { return student_id_; }
    const QString& username() const { return username_; }
    // Every column of the student's row, by column name.
    const std::map<std::string, std::string>& student() const { return student_; }
    std::string student_value(const std::string& column) const;
    const settings::HostelRecord& hostel() const { return hostel_; }
    // The student's latest allocation, any status.
    const std::optional<allocation::AllocationSummary>& allocation() const { return allocation_; }
    // The window's connection, shared by its tabs while the window lives.
    SQLite::Database& db() { return *db_; }
    // The currency symbol, "Rs" when it cannot be read.
    static std::string currency();
    QTabWidget* nb() const { return nb_; }

    // Adds `widget` as the last tab under `key`, or in place of the tab that key already names; the window
    // takes ownership of it.
    void add_tab(const QString& key, const QString& title, QWidget* widget);
    // Selects the tab of `key`; false when there is none or it is hidden.
    bool show_tab(const QString& key);
    // The key of the tab shown; empty when there is none.
    QString current_tab() const;
    QWidget* tab(const QString& key) const;
    bool tab_visible(const QString& key) const;

    // Reloads the student (keeping the previous record when the row has gone) and the allocation.
    void reload_records();
    // Shows exactly one of the two allocation tabs, by the student's state.
    void _refresh_allocation_tabs();
    // Reloads the records and rebuilds every tab.
    void refresh_all();
    // After `delay_ms` (at once on the next turn of the event loop when negative), reloads the records and
    // replaces the payments and charges tabs by new ones.
    void refresh_payment_charge_tabs(int delay_ms = 800);
    // Opens a stored document path with the desktop's default program, or says why not.
    void _open_file(const QString& stored_path);
    // Draws a payment's receipt anew and opens it; a failure is shown over `parent` ("Invoice").
    void _open_receipt(QWidget* parent, long long payment_id);
    // Saves the student profile document where the user chooses, then closes the window.
    void _download_pdf();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool load_student();
    void build_header(QWidget* header);
    // Builds a tab by `make`; a failure shows its error and leaves a tab with the error text.
    QWidget* build_tab(const QString& key, const std::function<QWidget*()>& make);
    void replace_tab(const QString& key, const std::function<QWidget*()>& make);
    void on_tab_changed(int index);
    QWidget* make_tab(const QString& key);

    QString student_id_;
    QString username_;
    std::function<void()> on_close_;
    std::unique_ptr<SQLite::Database> db_;
    std::map<std::string, std::string> student_;
    settings::HostelRecord hostel_;
    std::optional<allocation::AllocationSummary> allocation_;
    QTabWidget* nb_ = nullptr;
    QWidget* tab_parent_ = nullptr;  // the tab widget's page stack
    QWidget* header_ = nullptr;
    QPushButton* pdf_button_ = nullptr;
    std::map<QString, QWidget*> tabs_;
    bool building_ = true;
};

}  // namespace bunkhold::ui
