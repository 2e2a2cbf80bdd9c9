#pragma once

#include <QPointer>

#include <string>
#include <utility>
#include <vector>

#include "ui/student_window/student_detail_window.h"

class QVBoxLayout;

namespace bunkhold::ui {

// Clears a tab's content and gives it a fresh one to fill; the old content goes once its slots return.
class RebuiltTab : public StudentTab {
    Q_OBJECT
public:
    RebuiltTab(QWidget* parent, StudentDetailWindow* win);
    void refresh() override { _build(); }
    bool rebuilds_on_selection() const override { return true; }
    void refresh_on_selection() override;
    virtual void _build() = 0;

protected:
    // Drops the current content and returns the layout of a new, empty one.
    QVBoxLayout* fresh_content();
    QWidget* content_ = nullptr;

private:
    // Set while the tab is rebuilt on its selection, when no slot of the old content can be running.
    bool drop_at_once_ = false;
};

// Places the student on a bed: the allocate-now form while the student has an "Active" booking, the
// allocation form fixed to this student otherwise.
class AllocationTab : public RebuiltTab {
    Q_OBJECT
public:
    AllocationTab(QWidget* parent, StudentDetailWindow* win);
    void _build() override;
    QWidget* _embedded() const { return embedded_; }

private:
    void after_allocation();
    QPointer<QWidget> embedded_;
};

// The current allocation's summary with the allocation form in edit mode, and "🚪 Go to Checkout".
class EditAllocationTab : public RebuiltTab {
    Q_OBJECT
public:
    EditAllocationTab(QWidget* parent, StudentDetailWindow* win);
    void _build() override;
    void _switch_to_checkout_tab();
    QWidget* _embedded() const { return embedded_; }

private:
    void after_save();
    QPointer<QWidget> embedded_;
};

// The text, or "—" when it is empty.
QString or_dash(const std::string& s);

// A red line for a form that could not be built.
QWidget* form_error(QWidget* parent, const QString& heading, const QString& error);

// A framed box titled `title` with `pairs` as "name:" and value, two pairs a row.
QWidget* summary_box(QWidget* parent, const QString& title,
                     const std::vector<std::pair<QString, QString>>& pairs, const char* background);

}  // namespace bunkhold::ui
