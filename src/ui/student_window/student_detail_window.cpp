/*
 * Loads one student's record, the hostel and the latest allocation over a connection the window
 * owns, and shows them in a header and a row of tabs that reach this data through the window. The
 * constructor loads first and gives up before making any widget when that fails. Tabs are kept by
 * key, and their positions are looked up from the widget when needed, so a page can be swapped
 * without the key changing. Selecting a tab reloads the records, then sets which allocation tab is
 * visible, then refreshes the page if it asks for that. Most of these steps run under a guard, so
 * that one failing tab does not take down the others.
 */
#include "ui/student_window/student_detail_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "documents/receipt.h"
#include "session/currency.h"
#include "session/state.h"
#include "store/db.h"
#include "students/student_file.h"
#include "students/student_profile.h"
#include "students/student_store.h"
#include "ui/platform/desktop.h"
#include "ui/platform/dialog_parent.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/student_window/allocation_tabs.h"
#include "ui/student_window/charges_tab.h"
#include "ui/student_window/checkout_tab.h"
#include "ui/student_window/details_tab.h"
#include "ui/student_window/documents_tab.h"
#include "ui/student_window/history_tab.h"
#include "ui/student_window/payments_tab.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/profile_export.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/tab_pages.h"
#include "ui/widgets/theme.h"
#include "util/allocation_status.h"
#include "util/error.h"
#include "util/student_status.h"
#include "util/text.h"

namespace bunkhold::ui {


// The backgrounds are palettes, not style sheets: a sheet here would restyle every widget of every tab.
StudentTab::StudentTab(QWidget* parent, StudentDetailWindow* window) : QWidget(parent), win(window) {
    fill_background(this, QColor(theme::BACKGROUND));
}

namespace {

// The key names the tab in code and in its object name; the title is only what the user sees.
struct TabInfo {
    const char* key;
    const char* title;
};
// The order here is the order on screen, and the first entry is the one selected at the start. A
// new key also needs a branch in make_tab(), or its page stays blank, and a place in refresh_all()
// if it is to be refreshed there.
constexpr TabInfo TABS[] = {
    {StudentDetailWindow::DETAILS_TAB, "📋 Details"},
    {StudentDetailWindow::PAYMENTS_TAB, "💳 Payments"},
    {StudentDetailWindow::CHARGES_TAB, "💼 Charges"},
    {StudentDetailWindow::DOCUMENTS_TAB, "📁 Documents"},
    {StudentDetailWindow::ALLOCATION_TAB, "🛏 Allocation"},
    {StudentDetailWindow::EDIT_ALLOCATION_TAB, "✏ Edit Allocation"},
    {StudentDetailWindow::CHECKOUT_TAB, "🚪 Checkout"},
    {StudentDetailWindow::HISTORY_TAB, "🕘 History"},
};

QString title_of(const QString& key) {
    for (const auto& t : TABS)
        if (key == t.key) return QString::fromUtf8(t.title);
    return key;
}

// A tab that could not be built: its error in red, so the rest of the window stays usable.
QWidget* failed_tab(QWidget* parent, const QString& error) {
    // A plain QWidget, not a StudentTab, so the casts in on_tab_changed() and refresh_all() pass
    // over it. It gives way to a working tab only when it is replaced under its key.
    auto* w = new QWidget(parent);
    auto* layout = new QVBoxLayout(w);
    auto* label = text_label("Could not load this tab:\n" + error, w);
    label->setObjectName("tabError");
    label->setWordWrap(true);
    label->setStyleSheet(QString("color: %1;").arg(theme::DANGER));
    layout->addWidget(label);
    layout->addStretch(1);
    return w;
}

}  // namespace

StudentDetailWindow::StudentDetailWindow(QWidget* parent, const QString& student_id, const QString& username,
                                         std::function<void()> on_close)
    : QWidget(parent, Qt::Window),
      student_id_(student_id.trimmed()),
      username_(username.isEmpty() ? qs(session::current_user()) : username),
      on_close_(std::move(on_close)) {
    setObjectName("studentDetailWindow");
    // Closing deletes the window and its tabs with it, so an opener that keeps a pointer to it
    // needs a guarded one such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);

    bool found = false;
    // The order matters: both loads read through db_, and the rest is skipped for an unknown
    // student. An id that is not a number leaves the window without an allocation.
    const bool loaded = guarded(parent, "Error", [&] {
        db_ = std::make_unique<SQLite::Database>(store::connect_db());
        found = load_student();
        if (!found) return;
        hostel_ = settings::read_hostel_record(*db_);
        allocation_.reset();
        if (auto id = util::parse_int(ss(student_id_)))
            allocation_ = allocation::load_allocation_summary(*db_, *id);
    });
    // A load that threw and a student who was not found end the same way, but only the second gets
    // its box here.
    if (!loaded || !found) {
        if (loaded) {
            // This window never took the slot: the box goes over the student window opened before, while
            // one is open, as every box does then; else over the opener.
            QWidget* before = platform::box_parent(nullptr);
            platform::show_error(before ? before : parent, "Error", "Student data not found");
        }
        // The opener's callback is dropped, since no window was ever shown. The deletion is put
        // off to the event loop because the constructor is still running and the caller is about
        // to receive the pointer. Members set further down, such as nb_, stay null until then.
        on_close_ = {};
        deleteLater();
        return;
    }

    setWindowTitle("Student Details — " + qs(student_value("full_name")));
    fill_background(this, QColor(theme::BACKGROUND));
    setMinimumSize(900, 600);
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    // Done before the tabs are built, so that a box without a parent raised by one of them already
    // goes over this window.
    platform::set_fallback_parent(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QWidget(this);
    header_ = header;
    build_header(header);
    layout->addWidget(header);

    nb_ = new QTabWidget(this);
    nb_->setObjectName("nb");
    // Must be set before the first make_tab(), which gives each tab this parent.
    tab_parent_ = tab_page_parent(nb_);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 10, 10, 10);
    body->addWidget(nb_);
    layout->addLayout(body, 1);

    // build_tab() gives a widget even when the tab fails, so every key of TABS ends up in tabs_
    // and one failure does not stop the loop.
    for (const auto& t : TABS)
        add_tab(t.key, QString::fromUtf8(t.title), build_tab(t.key, [&] { return make_tab(t.key); }));
    nb_->setCurrentIndex(0);
    // The right allocation tab is set before currentChanged is connected, so building the window
    // does not set off the reload that a selection brings.
    _refresh_allocation_tabs();
    building_ = false;
    connect(nb_, &QTabWidget::currentChanged, this, &StudentDetailWindow::on_tab_changed);

    pdf_button_ = ui::button(this, QStringLiteral("⬇ Download PDF"), "downloadPdfButton", ButtonRole::Brand);
    pdf_button_->setFont(platform::font("Arial", 10, true));
    connect(pdf_button_, &QPushButton::clicked, this, [this] { _download_pdf(); });
    // The button belongs to no layout: it floats over the header band, so it has to be raised
    // above it, and resizeEvent() gives it its place.
    pdf_button_->raise();

    activity::log_action(ss(username_), "View Student", "Opened detail view for student " + ss(student_id_));
    showMaximized();
}

// The members, db_ among them, are destroyed before QWidget's destructor deletes the tabs, so a
// tab's own destructor must not use `win`.
StudentDetailWindow::~StudentDetailWindow() {
    // Only the window that holds the slot empties it, so an older window closing leaves a newer one there.
    if (platform::box_parent(nullptr) == this) platform::set_fallback_parent(nullptr);
}

// A column that does not exist and one that is stored empty both give an empty string, so a caller
// cannot tell them apart.
std::string StudentDetailWindow::student_value(const std::string& column) const {
    auto it = student_.find(column);
    return it == student_.end() ? std::string() : it->second;
}

std::string StudentDetailWindow::currency() {
    try {
        return session::get_currency();
    } catch (...) {
        return "Rs";
    }
}

// The record is replaced only once a new one has been found; on false the old one stays whole. It
// needs db_ to be open.
bool StudentDetailWindow::load_student() {
    auto record = students::load_student_record(*db_, ss(student_id_));
    if (!record) return false;
    student_ = std::move(*record);
    return true;
}

// The result of load_student() is ignored on purpose of keeping the old record. Exceptions pass
// through to the callers, which guard this call. What student() and allocation() refer to changes
// here, so a tab must copy whatever it needs to keep across a reload.
void StudentDetailWindow::reload_records() {
    load_student();
    if (auto id = util::parse_int(ss(student_id_)))
        allocation_ = allocation::load_allocation_summary(*db_, *id);
}

void StudentDetailWindow::build_header(QWidget* header) {
    header->setObjectName("headerBand");
    header->setFixedHeight(70);
    header->setAutoFillBackground(true);
    // The background is tied to the band's object name, while the text colour reaches every label
    // inside the band.
    header->setStyleSheet(QString("QWidget#headerBand { background: %1; } QLabel { color: %2; }")
                              .arg(theme::HEADER_BAND, theme::ON_FILL));
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(16, 8, 16, 8);
    // Stored texts of any length: they end before the download button over the band (see resizeEvent).
    auto* name = new ElidedLabel(qs(hostel_.hostel_name).toUpper(), header);
    name->setObjectName("hostelName");
    name->setFont(platform::font("Arial", 18, true));
    auto* city = new ElidedLabel(qs(hostel_.city), header);
    city->setObjectName("hostelCity");
    city->setFont(platform::font("Arial", 10));
    layout->addWidget(name);
    layout->addWidget(city);
}

// A tab's constructor may throw, so the callers run this under a guard. An unknown key gives a
// blank page rather than null.
QWidget* StudentDetailWindow::make_tab(const QString& key) {
    if (key == DETAILS_TAB) return new DetailsTab(tab_parent_, this);
    if (key == PAYMENTS_TAB) return new PaymentsTab(tab_parent_, this);
    if (key == CHARGES_TAB) return new ChargesTab(tab_parent_, this);
    if (key == DOCUMENTS_TAB) return new DocumentsTab(tab_parent_, this);
    if (key == ALLOCATION_TAB) return new AllocationTab(tab_parent_, this);
    if (key == EDIT_ALLOCATION_TAB) return new EditAllocationTab(tab_parent_, this);
    if (key == CHECKOUT_TAB) return new CheckoutTab(tab_parent_, this);
    if (key == HISTORY_TAB) return new HistoryTab(tab_parent_, this);
    return new QWidget(tab_parent_);
}

QWidget* StudentDetailWindow::build_tab(const QString& key, const std::function<QWidget*()>& make) {
    QWidget* widget = nullptr;
    QString error;
    // The second function takes the error text, which is needed twice below: in the box and on the
    // page that stands in for the tab.
    guarded_quiet([&] { widget = make(); }, [&](const QString& e) { error = e; });
    if (!widget) {
        platform::show_error(this, "Error", title_of(key) + ": " + error);
        widget = failed_tab(tab_parent_, error);
    }
    // Set after construction, so it replaces any name the tab gave itself; the key "payments"
    // gives "tab_payments".
    widget->setObjectName("tab_" + key);
    return widget;
}

void StudentDetailWindow::add_tab(const QString& key, const QString& title, QWidget* widget) {
    auto it = tabs_.find(key);
    if (it != tabs_.end()) {
        const int index = nb_->indexOf(it->second);
        // Selection and visibility are read before the removal, because removeTab() moves the
        // selection on and the inserted tab starts out visible.
        const bool selected = nb_->currentIndex() == index;
        const bool visible = nb_->isTabVisible(index);
        // Taking out and putting back the selected tab would emit currentChanged, and
        // on_tab_changed() would then reload and refresh in the middle of the swap.
        const QSignalBlocker block(nb_);
        nb_->removeTab(index);
        // removeTab() only takes the page out and does not delete it. The deletion waits for the
        // event loop, as the call may come from a handler of that very page.
        it->second->deleteLater();
        nb_->insertTab(index, widget, title);
        nb_->setTabVisible(index, visible);
        if (selected) nb_->setCurrentIndex(index);
        it->second = widget;
        return;
    }
    nb_->addTab(widget, title);
    tabs_[key] = widget;
}

void StudentDetailWindow::replace_tab(const QString& key, const std::function<QWidget*()>& make) {
    auto it = tabs_.find(key);
    if (it == tabs_.end()) return;
    QWidget* widget = nullptr;
    // The new tab is complete before the old one is touched. Its title is taken over from the old
    // tab, and add_tab() keeps its position, visibility and selection.
    guarded_quiet([&] { widget = make(); });
    if (!widget) return;  // the tab keeps what it showed
    widget->setObjectName("tab_" + key);
    add_tab(key, nb_->tabText(nb_->indexOf(it->second)), widget);
}

// Selecting the tab that is already shown also gives true, but without the reload that a change of
// tab brings.
bool StudentDetailWindow::show_tab(const QString& key) {
    auto it = tabs_.find(key);
    if (it == tabs_.end()) return false;
    const int index = nb_->indexOf(it->second);
    if (!nb_->isTabVisible(index)) return false;
    nb_->setCurrentIndex(index);
    return true;
}

QString StudentDetailWindow::current_tab() const {
    for (const auto& [key, widget] : tabs_)
        if (widget == nb_->currentWidget()) return key;
    return {};
}

QWidget* StudentDetailWindow::tab(const QString& key) const {
    auto it = tabs_.find(key);
    return it == tabs_.end() ? nullptr : it->second;
}

bool StudentDetailWindow::tab_visible(const QString& key) const {
    QWidget* w = tab(key);
    return w && nb_->isTabVisible(nb_->indexOf(w));
}

void StudentDetailWindow::_refresh_allocation_tabs() {
    guarded_quiet([&] {
        // Both conditions must hold: an active student whose latest allocation has another status,
        // or who has none, gets the plain allocation tab.
        const bool allocated =
            util::read_student_status(util::trim(student_value("status"))) == util::StudentStatus::Active &&
            allocation_ && allocation_->allocation_status == util::AllocationStatus::Active;
        QWidget* alloc = tab(ALLOCATION_TAB);
        QWidget* edit = tab(EDIT_ALLOCATION_TAB);
        if (!alloc || !edit) return;
        const int a = nb_->indexOf(alloc);
        const int e = nb_->indexOf(edit);
        // Only a change is applied: setting a tab's visibility lays out and repaints the whole tab widget.
        const auto set_visible = [this](int index, bool visible) {
            if (nb_->isTabVisible(index) != visible) nb_->setTabVisible(index, visible);
        };
        // Show the one first, so that a selected tab that is hidden hands the selection to a visible one.
        set_visible(allocated ? e : a, true);
        // If the tab hidden here was selected, currentChanged brings on_tab_changed() and this
        // method in once more. The other tab is already visible by then.
        set_visible(allocated ? a : e, false);
    });
}

// Runs under one guard, so a failed reload also skips the refresh of the tab and leaves it showing
// what it had.
void StudentDetailWindow::on_tab_changed(int index) {
    if (building_) return;
    guarded_quiet([&] {
        // Taken before the allocation tabs are updated, since hiding one of them can move the
        // selection; the refresh below still goes to the page that was chosen.
        QWidget* selected = nb_->widget(index);
        reload_records();
        _refresh_allocation_tabs();
        if (auto* t = qobject_cast<StudentTab*>(selected); t && t->rebuilds_on_selection())
            t->refresh_on_selection();
    });
}

void StudentDetailWindow::refresh_all() {
    guarded_quiet([&] { reload_records(); });
    // The details tab is replaced by a new one, while the others refresh themselves in place. The
    // records come first because the tabs read them from the window.
    replace_tab(DETAILS_TAB, [this] { return new DetailsTab(tab_parent_, this); });
    // Each refresh has its own guard, so a tab that throws does not keep the later ones from being
    // refreshed.
    for (const char* key : {PAYMENTS_TAB, CHARGES_TAB, DOCUMENTS_TAB, ALLOCATION_TAB, EDIT_ALLOCATION_TAB,
                            CHECKOUT_TAB, HISTORY_TAB})
        if (auto* t = qobject_cast<StudentTab*>(tab(key))) guarded_quiet([&] { t->refresh(); });
    _refresh_allocation_tabs();
}

void StudentDetailWindow::refresh_payment_charge_tabs(int delay_ms) {
    QPointer<StudentDetailWindow> self(this);
    // A window deleted before the delay is over cancels the timer, as it is the timer's context
    // object; `self` guards the same case. A delay of -5 becomes 0.
    QTimer::singleShot(std::max(0, delay_ms), this, [self] {
        if (!self) return;
        guarded_quiet([&] { self->reload_records(); });
        // New tabs rather than a refresh: the payments tab writes its allocation line, or its note
        // that there is none, only while being built. The new tab starts with its filter, method
        // and discount at their first values.
        for (const char* key : {PAYMENTS_TAB, CHARGES_TAB})
            self->replace_tab(key, [&] { return self->make_tab(key); });
    });
}

void StudentDetailWindow::_open_file(const QString& stored_path) {
    if (stored_path.trimmed().isEmpty()) {
        platform::show_warning(this, "Open", "No file.");
        return;
    }
    QString path;
    // An Error is shown as a warning with its own text, any other exception as an error. Both
    // return, so only a resolved path goes on to the desktop.
    try {
        path = qs(students::resolve_document_for_open(ss(stored_path)).string());
    } catch (const Error& e) {
        platform::show_warning(this, "Open", qs(e.what()));
        return;
    } catch (const std::exception& e) {
        platform::show_error(this, "Open", qs(e.what()));
        return;
    }
    if (!platform::open_with_default_program(path))
        platform::show_error(this, "Open", "The file could not be opened with the default program:\n" + path);
}

// When no path comes back, nothing is opened and no box is shown here. Problems with opening the
// finished file are reported by _open_file() over the window, not over `parent`.
void StudentDetailWindow::_open_receipt(QWidget* parent, long long payment_id) {
    try {
        if (auto path = documents::generate_unified_receipt(payment_id)) _open_file(*path);
    } catch (const std::exception& e) {
        platform::show_error(parent, "Invoice", QStringLiteral("Failed to open invoice:\n") + e.what());
    }
}

// Goes in three steps: load the profile, let the user save it, then log and close. A failure in
// the first two returns early and leaves the window open.
void StudentDetailWindow::_download_pdf() {
    std::optional<students::StudentProfile> profile;
    if (!guarded(this, "PDF", [&] {
            if (auto id = util::parse_int(ss(student_id_)))
                profile = students::load_student_profile(*db_, *id);
        }))
        return;
    // Also reached when the id is not a number, since nothing is loaded then.
    if (!profile) {
        platform::show_error(this, "Error", qs(students::STUDENT_NOT_FOUND));
        return;
    }
    QString path;
    try {
        path = export_student_profile(this, *profile);
    } catch (const std::exception& e) {
        platform::show_error(this, "PDF", QStringLiteral("Failed to generate PDF:\n") + e.what());
        return;
    }
    // An empty path means that no file was saved; the window stays open and nothing is logged.
    if (path.isEmpty()) return;
    activity::log_action(ss(username_), "Download Student PDF", "Student " + ss(student_id_));
    platform::show_info(this, "Success", "Student profile saved:\n" + path);
    // Saving closes the window without its close handler.
    on_close_ = {};
    close();
}

void StudentDetailWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resizes that come before the button exists are skipped; header_ is set earlier, so this one
    // test covers both.
    if (pdf_button_) {
        pdf_button_->adjustSize();
        // At a width of 1010 the button starts at 838. With a left margin of 16 the right margin
        // becomes 1010 - 838 + 16 = 188, so the header texts end at 822, 16 pixels before the
        // button.
        pdf_button_->move(int(width() * 0.83), int(height() * 0.015));
        const QMargins m = header_->layout()->contentsMargins();
        header_->layout()->setContentsMargins(m.left(), m.top(), width() - pdf_button_->x() + m.left(),
                                              m.bottom());
    }
}

// The callback runs under a guard, so one that throws cannot keep the window from closing. It runs
// before the event is accepted, while the window and its data still exist.
void StudentDetailWindow::closeEvent(QCloseEvent* event) {
    if (on_close_) {
        auto callback = std::move(on_close_);
        guarded_quiet([&] { callback(); });
    }
    event->accept();
}

}  // namespace bunkhold::ui
