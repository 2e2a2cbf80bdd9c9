/*
 * Shows a student's events as a coloured table that can be filtered by category and turned from
 * oldest first to newest first. _build() makes the widgets, then calls _collect_events() to read
 * the events into events_, then _populate() to fill the table from them. Changing the filter or
 * the order repeats only _populate(), so it works on the events already in memory; the refresh
 * button runs the whole of _build() and reads again. The status line carries either the counts or
 * the read error, and read_failed_ decides which.
 */
#include "ui/student_window/history_tab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/platform/fonts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/spoken_name.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {


namespace {

// The comparison is by text, so these names have to match the categories given by
// students::event_kind exactly. One without an entry here, such as "Other", gets the plain surface
// colour.
const char* category_colour(const std::string& category) {
    struct Colour {
        const char* category;
        const char* colour;
    };
    static constexpr Colour colours[] = {
        {"Student", theme::ROW_STUDENT_EVENT}, {"Booking", theme::ROW_BOOKING_EVENT},  {"Allocation", theme::ROW_PAID},
        {"Payment", theme::ROW_PAYMENT_EVENT}, {"Charge", theme::ROW_CHARGE_EVENT}, {"Document", theme::ROW_DOCUMENT_EVENT},
        {"Checkout", theme::ROW_CANCELLED},
    };
    for (const auto& c : colours)
        if (category == c.category) return c.colour;
    return theme::SURFACE;
}

}  // namespace

HistoryTab::HistoryTab(QWidget* parent, StudentDetailWindow* w) : RebuiltTab(parent, w) {
    // During construction a virtual call goes no further than this class, so this runs
    // HistoryTab's own _build().
    _build();
}

// Creates new combo boxes each time, so a refresh also puts the filter back to "All" and the order
// back to oldest first.
void HistoryTab::_build() {
    QVBoxLayout* layout = fresh_content();

    auto* top = new QHBoxLayout;
    auto* title = new QLabel("Student History", content_);
    title->setFont(platform::font("Arial", 14, true));
    set_text_role(title, TextRole::Title);
    auto* refresh =
        ui::button(content_, QStringLiteral("🔄 Refresh"), "historyRefreshButton", ButtonRole::Primary);
    connect(refresh, &QPushButton::clicked, this, [this] { guarded_quiet([this] { _build(); }); });
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(refresh);
    layout->addLayout(top);

    auto* filters = new QHBoxLayout;
    const int char_width = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    auto* filter_label = new QLabel("Filter:", content_);
    filter_ = new QComboBox(content_);
    filter_->setObjectName("historyFilter");
    // _populate() compares these texts with the event categories, so changing the wording of an
    // entry here would leave its filter matching nothing.
    filter_->addItems(
        {"All", "Student", "Booking", "Allocation", "Payment", "Charge", "Document", "Checkout", "Other"});
    filter_->setMinimumWidth(char_width * 22);
    filter_label->setBuddy(filter_);
    auto* sort_label = new QLabel("Sort:", content_);
    sort_ = new QComboBox(content_);
    sort_->setObjectName("historySort");
    sort_->addItems(
        {QStringLiteral("Ascending (Oldest → Newest)"), QStringLiteral("Descending (Newest → Oldest)")});
    sort_->setMinimumWidth(char_width * 28);
    sort_label->setBuddy(sort_);
    filters->addWidget(filter_label);
    filters->addWidget(filter_);
    filters->addSpacing(16);
    filters->addWidget(sort_label);
    filters->addWidget(sort_);
    filters->addStretch(1);
    layout->addLayout(filters);

    list_ = new QTreeWidget(content_);
    list_->setObjectName("historyList");
    name_after(list_, title->text());
    list_->setRootIsDecorated(false);
    list_->setColumnCount(5);
    list_->setHeaderLabels({"ID", "Date / Time", "Category", "Event", "Details"});
    // The widths add up to 1170 pixels, with more than half given to the details; a narrower list
    // scrolls sideways.
    const int widths[] = {50, 150, 110, 200, 660};
    for (int i = 0; i < 5; ++i) list_->setColumnWidth(i, widths[i]);
    list_->headerItem()->setTextAlignment(0, Qt::AlignCenter);
    list_->setMinimumHeight(list_->fontMetrics().height() * 20);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(list_, 1);

    status_ = text_label(content_);
    status_->setObjectName("historyStatus");
    QFont italic = platform::font("Arial", 9);
    italic.setItalic(true);
    status_->setFont(italic);
    status_->setStyleSheet(QString("color: %1;").arg(theme::NEUTRAL_TEXT));
    layout->addWidget(status_);

    // Connected only after the entries are added, since filling an empty combo box changes its
    // current index and would call _populate() before list_ and status_ are set.
    connect(filter_, &QComboBox::currentIndexChanged, this, [this] { _populate(); });
    connect(sort_, &QComboBox::currentIndexChanged, this, [this] { _populate(); });
    // Needs status_ to exist, as a failed read writes its message there, and has to come before
    // _populate(), which shows what it stored.
    _collect_events();
    _populate();
}

// Clears first, so a failed read leaves no events from an earlier one. The error is kept as a flag
// and a message instead of being passed on, and the tab still builds with an empty table.
void HistoryTab::_collect_events() {
    events_.clear();
    read_failed_ = false;
    try {
        events_ = students::load_history(win->db(), ss(win->student_id()));
    } catch (const std::exception& e) {
        read_failed_ = true;
        status_->setText("Could not load history: " + qs(e.what()));
    }
}

void HistoryTab::_populate() {
    list_->clear();
    // Tested by its first word, so the rest of the entry's text may change freely.
    const bool descending = sort_->currentText().startsWith("Descending");
    const std::string filter = ss(filter_->currentText());
    int shown = 0;
    auto add = [&](const students::HistoryEvent& e) {
        const auto kind = students::event_kind(e.event_type);
        if (filter != "All" && filter != kind.category) return;
        // Passing the list as parent appends the item and gives the list ownership; the clear()
        // above deletes the items of the previous fill.
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, "#" + QString::number(e.history_id));
        item->setTextAlignment(0, Qt::AlignCenter);
        item->setText(1, e.created_at.empty() ? QStringLiteral("—") : qs(e.created_at));
        item->setText(2, qs(kind.category));
        item->setText(3, qs(kind.label));
        item->setText(4, qs(e.description));
        // The list cuts a long description at its edge; the whole of it is read in the tooltip.
        item->setToolTip(4, item->text(4));
        const QColor colour(category_colour(kind.category));
        for (int c = 0; c < 5; ++c) item->setBackground(c, colour);
        ++shown;
    };
    // No dates are compared: the order rests on load_history returning the oldest event first, and
    // the newest-first view walks the same vector backwards.
    if (descending)
        for (auto it = events_.rbegin(); it != events_.rend(); ++it) add(*it);
    else
        for (const auto& e : events_) add(e);
    // With 12 events of which 3 are payments, the "Payment" filter gives "Showing 3 of 12
    // event(s)." After a failed read the error message stays, even when the filter or order is
    // changed.
    if (!read_failed_) status_->setText(QString("Showing %1 of %2 event(s).").arg(shown).arg(events_.size()));
}

}  // namespace bunkhold::ui
