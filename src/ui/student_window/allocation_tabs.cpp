/*
 * Shows a student's allocation forms in tabs whose content is thrown away and built again instead
 * of being updated. Each _build asks RebuiltTab for an empty layout, reads what it needs through
 * the shared StudentDetailWindow and embeds a form. The form reports back through a callback,
 * which only queues the refresh on a zero-delay timer, because that refresh replaces the form that
 * is still running.
 */
#include "ui/student_window/allocation_tabs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include "students/student_file.h"
#include "ui/allocation/allocate_now_window.h"
#include "ui/allocation/allocation_edit_page.h"
#include "ui/allocation/allocation_page.h"
#include "ui/platform/box_loops.h"
#include "ui/platform/fonts.h"
#include "ui/student_window/details_tab.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {


QString or_dash(const std::string& s) {
    return s.empty() ? QStringLiteral("—") : qs(s);
}

// The parent owns the label, but the caller still has to add it to a layout.
QWidget* form_error(QWidget* parent, const QString& heading, const QString& error) {
    auto* label = text_label(heading + "\n" + error, parent);
    label->setObjectName("formError");
    label->setWordWrap(true);
    label->setFont(platform::font("Arial", 11));
    label->setStyleSheet(QString("color: %1;").arg(theme::DANGER));
    return label;
}

// Lays the pairs out two to a row, each as a caption and a value, in four columns. Pair 5 lands in
// row 5 / 2 = 2, with its caption in column 2 and its value in column 3.
QWidget* summary_box(QWidget* parent, const QString& title,
                     const std::vector<std::pair<QString, QString>>& pairs, const char* background) {
    auto* box = new QGroupBox(title, parent);
    box->setStyleSheet(QString("QGroupBox { background: %1; } QGroupBox::title { color: %2; }")
                           .arg(background, theme::BRAND));
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < int(pairs.size()); ++i) {
        auto* name = text_label(pairs[std::size_t(i)].first + ":", box);
        name->setFont(platform::font("Arial", 9, true));
        auto* value = new ElidedLabel(pairs[std::size_t(i)].second, box);
        value->setFont(platform::font("Arial", 9));
        // Gives the value its caption as a name for assistive tools, since the two are separate
        // labels.
        value->setAccessibleName(pairs[std::size_t(i)].first);
        grid->addWidget(name, i / 2, (i % 2) * 2);
        grid->addWidget(value, i / 2, (i % 2) * 2 + 1);
        // Only the value columns, 1 and 3, stretch, so captions keep their natural width and the
        // values share the rest.
        grid->setColumnStretch((i % 2) * 2 + 1, 1);
    }
    return box;
}

// This outer layout lasts as long as the tab, and fresh_content swaps widgets inside it. It exists
// before a derived constructor calls _build, because the base constructor runs first.
RebuiltTab::RebuiltTab(QWidget* parent, StudentDetailWindow* w) : StudentTab(parent, w) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void RebuiltTab::refresh_on_selection() {
    drop_at_once_ = true;
    // Clears the flag even when refresh throws; otherwise a later rebuild from a form's own
    // callback could delete that form while it runs.
    const auto reset = qScopeGuard([this] { drop_at_once_ = false; });
    refresh();
}

QVBoxLayout* RebuiltTab::fresh_content() {
    // A form may be rebuilt from its own callback, so the old content is then taken out of the tab and
    // deleted later, not now. Taking a tree out restyles all of it, which a rebuild on selection, when
    // nothing of it is running (no box of it is open), saves by deleting it at once.
    if (content_ && drop_at_once_ && !platform::box_open()) {
        // Deleting a widget, like detaching it in the other branch, also takes it out of the
        // parent's layout, so neither branch has to do that itself.
        delete content_;
    } else if (content_) {
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    return new QVBoxLayout(content_);
}

AllocationTab::AllocationTab(QWidget* parent, StudentDetailWindow* w) : RebuiltTab(parent, w) {
    _build();
}

// A student with an active booking gets the AllocateNowFrame, anyone else the AllocationPage. Both
// report success to after_allocation.
void AllocationTab::_build() {
    QVBoxLayout* layout = fresh_content();
    // A replaced form may be deleted later than the tab, so its callback checks this pointer,
    // which turns null when the tab is destroyed.
    QPointer<AllocationTab> self(this);
    try {
        if (students::has_active_booking(win->db(), ss(win->student_id()))) {
            auto* frame = new AllocateNowFrame(content_, win->username(), win->student_id(), [self] {
                if (self) self->after_allocation();
            });
            // The lambda copies the window's pointer instead of capturing this, so cancelling does
            // not go through the tab.
            StudentDetailWindow* window = win;
            frame->on_cancel = [window] { window->show_tab(StudentDetailWindow::DETAILS_TAB); };
            embedded_ = frame;
        } else {
            embedded_ = new AllocationPage(content_, win->username(), win->student_id(), std::nullopt,
                                           [self](std::int64_t) {
                                               // The number passed in is ignored, since
                                               // after_allocation refreshes the whole window
                                               // anyway.
                                               if (self) self->after_allocation();
                                           });
        }
        layout->addWidget(embedded_, 1);
    } catch (const std::exception& e) {
        // A failed booking query ends up here too, so the tab shows the message in place of a form
        // and its constructor still completes.
        layout->addWidget(form_error(content_, "Could not load allocation form:", qs(e.what())));
        layout->addStretch(1);
    }
}

void AllocationTab::after_allocation() {
    // The form that called back is replaced by the refresh, so the refresh runs once it has returned.
    QPointer<StudentDetailWindow> window(win);
    // The timer is tied to the window rather than to this tab, as the work concerns the window's
    // tabs. The refresh comes before the switch, so the edit tab is brought up to date before it
    // is shown.
    QTimer::singleShot(0, win, [window] {
        if (!window) return;
        guarded_quiet([&] { window->refresh_all(); });
        guarded_quiet([&] { window->show_tab(StudentDetailWindow::EDIT_ALLOCATION_TAB); });
        window->refresh_payment_charge_tabs(800);
    });
}

EditAllocationTab::EditAllocationTab(QWidget* parent, StudentDetailWindow* w) : RebuiltTab(parent, w) {
    _build();
}

void EditAllocationTab::_build() {
    QVBoxLayout* layout = fresh_content();
    // Cleared ahead of the early return below; otherwise it would still refer to the form that
    // fresh_content has just dropped.
    embedded_ = nullptr;
    // Has to come before allocation() is read, so that the check and the summary use the reloaded
    // records.
    win->reload_records();
    const auto& a = win->allocation();
    if (!a) {
        auto* none = new QLabel("No active allocation for this student.", content_);
        none->setObjectName("noAllocation");
        none->setFont(platform::font("Arial", 12));
        set_text_role(none, TextRole::EmptyNote);
        layout->addWidget(none);
        layout->addStretch(1);
        return;
    }
    auto* heading = new QHBoxLayout;
    auto* title = new QLabel("Current Allocation  #" + QString::number(a->allocation_id), content_);
    title->setObjectName("allocationHeading");
    title->setFont(platform::font("Arial", 14, true));
    set_text_role(title, TextRole::Title);
    auto* status = text_label(QStringLiteral("  •  Status: ") + qs(a->allocation_status_text), content_);
    status->setFont(platform::font("Arial", 10, true));
    status->setStyleSheet(QString("color: %1;").arg(theme::SUCCESS));
    heading->addWidget(title);
    heading->addWidget(status);
    heading->addStretch(1);
    layout->addLayout(heading);
    // The eight pairs fill four rows, with Room / Bed and Meal Plan sharing the first.
    layout->addWidget(summary_box(content_, "Current Details",
                                  {{"Room / Bed", qs(a->room_number) + " / " + qs(a->bed_number)},
                                   {"Meal Plan", qs(a->meal_type) + " (" + window_money(a->meal_price) + ")"},
                                   {"Rent Amount", window_money(a->rent_amount)},
                                   {"Security Deposit", window_money(a->security_deposit)},
                                   {"Advance Paid", window_money(a->advance_paid)},
                                   {"Payment Cycle", or_dash(a->payment_cycle)},
                                   {"Allocated On", or_dash(a->allocation_date)},
                                   {"Expected Checkout", or_dash(a->expected_checkout_date)}},
                                  theme::PANEL_LIGHT));

    QPointer<EditAllocationTab> self(this);
    try {
        embedded_ =
            new AllocationEditPage(content_, win->username(), win->student_id(), *a, [self](std::int64_t) {
                if (self) self->after_save();
            });
        layout->addWidget(embedded_, 1);
    } catch (const std::exception& e) {
        // Only the form is replaced by the message; the heading and summary above it stay.
        layout->addWidget(form_error(content_, "Could not load edit form:", qs(e.what())));
        layout->addStretch(1);
    }
    // Built outside the try block, so the way to checkout remains when the form fails to load.
    // Without an allocation the early return leaves it out.
    auto* bottom = new QHBoxLayout;
    auto* go =
        ui::button(content_, QStringLiteral("🚪 Go to Checkout"), "goToCheckoutButton", ButtonRole::Danger);
    connect(go, &QPushButton::clicked, this, [this] { _switch_to_checkout_tab(); });
    bottom->addStretch(1);
    bottom->addWidget(go);
    layout->addLayout(bottom);
}

void EditAllocationTab::_switch_to_checkout_tab() {
    guarded_quiet([this] { win->show_tab(StudentDetailWindow::CHECKOUT_TAB); });
}

void EditAllocationTab::after_save() {
    QPointer<EditAllocationTab> self(this);
    // Tied to the tab, unlike the timer in after_allocation, because the work includes rebuilding
    // this tab.
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        // Taken before the tabs are refreshed, so the last call below does not need to go through
        // self.
        StudentDetailWindow* window = self->win;
        guarded_quiet([&] {
            window->reload_records();
            window->_refresh_allocation_tabs();
        });
        guarded_quiet([&] { self->_build(); });
        window->refresh_payment_charge_tabs(800);
    });
}

}  // namespace bunkhold::ui
