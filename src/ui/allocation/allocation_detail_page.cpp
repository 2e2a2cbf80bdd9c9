#include "ui/allocation/allocation_detail_page.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iostream>

#include "activity/log_store.h"
#include "allocation/allocation_details.h"
#include "session/currency.h"
#include "store/db.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/acting_user.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/line_height.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/table_columns.h"
#include "ui/widgets/table_rows.h"
#include "ui/widgets/theme.h"
#include "util/allocation_status.h"
#include "util/money.h"

namespace bunkhold::ui {

namespace {

const char* const NOT_SELECTED = "Not selected";
// The characters of a name the list keeps wherever the page holds them beside a whole payment history,
// and the fewest it keeps however narrow the page (its heading, wider, stays whole even so).
constexpr int NAME_CHARS = 20;
constexpr int NAME_FEWEST_CHARS = 8;
// The margins left and right inside the two columns' frames, and inside a tab and its frames: the tab's
// own frame already sets what it holds apart, and the width goes to the list and the payment history.
constexpr int COLUMN_SIDE_MARGIN = 4;
constexpr int TAB_SIDE_MARGIN = 2;

QString money(double v) {
    return qs(util::money(session::get_currency(), v));
}

// "N/A" for a value left empty or zero.
QString or_na(const std::string& v) {
    return v.empty() || v == "0" ? QStringLiteral("N/A") : qs(v);
}

QString value_name(const QString& label) {
    QString name = QStringLiteral("value");
    for (const QString& word : label.split(QRegularExpression("[^A-Za-z0-9]+"), Qt::SkipEmptyParts))
        name += word.left(1).toUpper() + word.mid(1);
    // "Father's" gives "Father" and "s"; keep the word whole.
    return name.replace("FatherS", "Fathers");
}

QTreeWidget* centred_tree(QWidget* parent, const QString& name, const QStringList& headings,
                          std::vector<int> widths, int visible_rows, int stretch = TableColumns::LAST) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setColumnCount(int(headings.size()));
    tree->setHeaderLabels(headings);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (int i = 0; i < tree->columnCount(); ++i) tree->headerItem()->setTextAlignment(i, Qt::AlignCenter);
    fit_columns(tree, std::move(widths), stretch);
    set_rows_high(tree, visible_rows, TableRows::Fit::AtLeast);
    return tree;
}

// A layout with its own margins above and below and `side` at the left and the right.
template <class Layout>
Layout* narrow_layout(QWidget* widget, int side = TAB_SIDE_MARGIN) {
    auto* layout = new Layout(widget);
    const QMargins m = layout->contentsMargins();
    layout->setContentsMargins(side, m.top(), side, m.bottom());
    return layout;
}

QTreeWidgetItem* add_centred_row(QTreeWidget* tree, const QStringList& cells) {
    auto* item = new QTreeWidgetItem(tree, cells);
    for (int i = 0; i < cells.size(); ++i) item->setTextAlignment(i, Qt::AlignCenter);
    return item;
}

}  // namespace

AllocationDetailPage::AllocationDetailPage(QWidget* parent, const QString& username)
    : QFrame(parent), username_(acting_user(username)), db_(store::connect_db()) {
    setObjectName("allocationDetailPage");
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet((QString("#allocationDetailPage { background: ") + theme::BACKGROUND + "; }"));
    log("Open Allocation Detail Page", "Allocation management page opened");
    setup_ui();
    load_room_list();
    load_allocated_students();
}

void AllocationDetailPage::log(const std::string& action, const std::string& details) const {
    activity::log_action(username_.toStdString(), action, details);
}

void AllocationDetailPage::setup_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 0);

    auto* title = new QLabel(QStringLiteral("🏠 Allocation Management & Details"), this);
    title->setObjectName("pageTitle");
    title->setFont(platform::font("Arial", 20, true));
    title->setStyleSheet(
        (QString("color: ") + theme::TITLE_TEXT + "; background: " + theme::BACKGROUND + ";"));
    layout->addWidget(title);

    auto* columns = new QHBoxLayout();
    auto* left = new QGroupBox("Allocated Students List", this);
    left->setObjectName("allocatedStudentsFrame");
    auto* left_layout = narrow_layout<QVBoxLayout>(left, COLUMN_SIDE_MARGIN);
    left_layout->addWidget(setup_filters(left));
    left_layout->addWidget(setup_allocations_tree(left), 1);
    left_layout->addWidget(setup_summary(left));
    columns->addWidget(left, 1);
    list_frame_ = left;

    auto* right = new QGroupBox("Allocation Details", this);
    right->setObjectName("allocationDetailsFrame");
    auto* right_layout = narrow_layout<QVBoxLayout>(right, COLUMN_SIDE_MARGIN);
    right_layout->addWidget(setup_details_tabs(right));
    columns->addWidget(right, 2);
    details_frame_ = right;
    layout->addLayout(columns, 1);

    // One line whatever name it shows: a long one elides, whole in its tooltip, and one in a script drawn
    // taller than Arial finds the line as high as before.
    status_bar_ = new ElidedLabel("Ready - Select an allocation to view details", this);
    status_bar_->setObjectName("statusBar");
    status_bar_->setFont(platform::font("Arial", 9));
    status_bar_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status_bar_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    status_bar_->setStyleSheet(
        QString("color: %1; background: %2; padding: 2px;").arg(theme::ON_FILL, theme::TITLE_TEXT));
    hold_line_height(status_bar_);
    layout->addWidget(status_bar_);
}

QWidget* AllocationDetailPage::setup_filters(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* status_filter_label = new QLabel("Status:", box);
    grid->addWidget(status_filter_label, 0, 0);
    status_filter_ = new QComboBox(box);
    status_filter_->setObjectName("statusFilter");
    status_filter_label->setBuddy(status_filter_);
    status_filter_->addItem(util::allocation_status_text(util::AllocationStatus::Active));
    // "All" is not offered; Clear Filters shows it as the empty choice.
    status_filter_->setPlaceholderText(allocation::FILTER_ALL);
    grid->addWidget(status_filter_, 0, 1);

    auto* room_filter_label = new QLabel("Room:", box);
    grid->addWidget(room_filter_label, 0, 2);
    room_filter_ = new QComboBox(box);
    room_filter_->setObjectName("roomFilter");
    room_filter_label->setBuddy(room_filter_);
    room_filter_->addItem(allocation::FILTER_ALL);
    grid->addWidget(room_filter_, 0, 3);

    auto* search_label = new QLabel("Search:", box);
    grid->addWidget(search_label, 1, 0);
    search_ = new QLineEdit(box);
    search_->setObjectName("searchEntry");
    search_label->setBuddy(search_);
    search_->setFixedWidth(platform::char_width(search_, 25));
    search_->installEventFilter(this);
    grid->addWidget(search_, 1, 1, 1, 2);

    auto* clear = new QPushButton("Clear Filters", box);
    clear->setObjectName("clearFiltersButton");
    clear->setFont(platform::font("Arial", 8));
    clear->setStyleSheet(QString("QPushButton { background: %1; color: %2; padding: 3px 8px; }")
                             .arg(theme::NEUTRAL_SOFT, theme::ON_FILL));
    grid->addWidget(clear, 1, 3);
    grid->setColumnStretch(4, 1);

    connect(status_filter_, &QComboBox::currentIndexChanged, this,
            [this] { guarded(this, "Error", [this] { load_allocated_students(); }); });
    connect(room_filter_, &QComboBox::currentIndexChanged, this,
            [this] { guarded(this, "Error", [this] { load_allocated_students(); }); });
    connect(clear, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { clear_filters(); }); });
    return box;
}

void AllocationDetailPage::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    share_width();
}

void AllocationDetailPage::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    share_width();
}

// The list is the page's way in: it takes the width that shows its rows whole where that leaves the details
// the width a whole payment history asks for. On a page too narrow for both (a laptop screen) the list gives
// way in its names only: down to a readable length while the history's method gives way to its heading,
// then below that as far as the history's ids, amounts, dates, months and statuses need to read whole, down
// to the name's heading; only beyond that does the history give way further. The share follows the list's
// rows and the page's width, never the allocation shown, so that choosing a row does not move the page; what
// the list asks for only grows, so that filtering its rows does not either.
void AllocationDetailPage::share_width() {
    // Measured only as laid out on the screen: before that the frames' widths are not the page's.
    if (!list_frame_ || !details_frame_ || !isVisible()) return;
    const int total = list_frame_->width() + details_frame_->width();
    const int list_chrome = list_frame_->width() - tree_->width();
    // Around the history: the details frame, the area's scroll bar whether or not a tall tab shows it, the
    // tabs' frame, and inside the tab its margins and the history box's (known without laying out the tab,
    // which may not be shown yet).
    const QMargins box = history_box_->contentsMargins() + history_box_->layout()->contentsMargins();
    const int details_chrome =
        details_frame_->width() - scroll_->width() + scroll_->verticalScrollBar()->sizeHint().width() +
        (tabs_->width() - tabs_->currentWidget()->width()) + 2 * TAB_SIDE_MARGIN + box.left() + box.right();
    // What a history shows whole, whoever's it is: an id, an amount in the tens of thousands, a date, the
    // longest month and, unless it gives way to its heading, the longest payment method.
    const auto details_showing = [&](const QString& method) {
        return TableColumns::of(payments_)->width_showing(
                   {"0000", money(99999.99), "0000-00-00", method, "September 0000", "Paid"}) +
               details_chrome;
    };
    const TableColumns* list = TableColumns::of(tree_);
    const TableColumns::NeededWidths list_widths = list->needed_widths();
    list_need_ = std::max(list_need_, list_widths.whole + list_chrome);
    const int named = std::min(list_widths.whole, list->width_keeping(NAME_CHARS)) + list_chrome;
    int width = std::min(list_need_, std::max(named, total - details_showing("Bank Transfer")));
    width = std::min(width, std::max(list_widths.compact + list_chrome, total - details_showing({})));
    if (width != list_frame_->minimumWidth()) list_frame_->setMinimumWidth(width);
}

bool AllocationDetailPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyRelease)
        guarded(this, "Error", [this] { load_allocated_students(); });
    return QFrame::eventFilter(watched, event);
}

QWidget* AllocationDetailPage::setup_allocations_tree(QWidget* parent) {
    tree_ = centred_tree(parent, "allocationsTree",
                         {"ID", "Student Name", "Room", "Bed", "Allocated", "Expected Out", "Status", "Rent"},
                         {33, 150, 40, 40, 90, 90, 85, 80}, 15, 1);
    // The name takes the spare width; where the page is short of room (share_width) it gives way, elided
    // with its tooltip, down to a length that still tells students apart. Room numbers ("Dorm-401A",
    // "Dorm-401B") differ at their ends and read whole, as every date, status and amount does.
    TableColumns::of(tree_)->may_shrink(1, NAME_FEWEST_CHARS);
    tree_->setAccessibleName("Allocated Students List");
    connect(tree_, &QTreeWidget::itemSelectionChanged, this,
            [this] { guarded(this, "Error", [this] { on_allocation_select(); }); });
    return tree_;
}

QWidget* AllocationDetailPage::setup_summary(QWidget* parent) {
    summary_ = new QLabel("Total: 0 | Active: 0 | Checked Out: 0", parent);
    summary_->setObjectName("summaryLabel");
    summary_->setFont(platform::font("Arial", 9, true));
    summary_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    summary_->setStyleSheet((QString("background: ") + theme::CONTENT_BG + "; padding: 4px;"));
    return summary_;
}

QWidget* AllocationDetailPage::detail_frame(QWidget* parent, const QString& title, const QStringList& labels,
                                            int wrap) {
    auto* frame = new QGroupBox(title, parent);
    auto* grid = narrow_layout<QGridLayout>(frame);
    int row = 0;
    for (const QString& text : labels) {
        auto* label = new QLabel(text, frame);
        label->setFont(platform::font("Arial", 9, true));
        // A value of any length never widens the details: it wraps where the frame says so and is elided,
        // whole in its tooltip, elsewhere.
        QLabel* value = wrap > 0 ? text_label(NOT_SELECTED, frame) : new ElidedLabel(NOT_SELECTED, frame);
        value->setObjectName(value_name(text));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (wrap > 0) {
            value->setWordWrap(true);
            value->setMaximumWidth(wrap);
        }
        grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
        // An elided value takes the column's width, whatever its text, so that a new text is elided to the
        // width it will keep.
        grid->addWidget(value, row, 1, wrap > 0 ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignTop);
        values_[text] = value;
        ++row;
    }
    grid->setColumnStretch(1, 1);
    return frame;
}

QWidget* AllocationDetailPage::setup_details_tabs(QWidget* parent) {
    auto* scroll = scroll_ = new QScrollArea(parent);
    scroll->setObjectName("detailScroll");
    scroll->setWidgetResizable(true);
    // The frame follows the area's width and never scrolls sideways: its values elide or wrap, and the
    // history's columns give way, to the width the list leaves.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);

    tabs_ = new QTabWidget(scroll);
    tabs_->setObjectName("detailTabs");

    auto* basic = new QWidget(tabs_);
    auto* basic_layout = narrow_layout<QVBoxLayout>(basic);
    basic_layout->addWidget(detail_frame(basic, "Student Information",
                                         {"Student Name:", "Student ID:", "Phone:", "Email:", "College:",
                                          "Year:", "Roll Number:", "Status:"}));
    basic_layout->addWidget(
        detail_frame(basic, "Allocation Information",
                     {"Allocation ID:", "Room Number:", "Bed Number:", "Room Type:", "Allocation Date:",
                      "Expected Checkout:", "Actual Checkout:", "Allocation Status:"}));
    basic_layout->addStretch(1);
    tabs_->addTab(basic, "Basic Info");

    auto* financial = new QWidget(tabs_);
    auto* financial_layout = narrow_layout<QVBoxLayout>(financial);
    financial_layout->addWidget(
        detail_frame(financial, "Financial Information",
                     {"Total Amount:", "Security Deposit:", "Advance Paid:", "Meal Plan:", "Meal Price:",
                      "Total Paid:", "Pending Amount:", "Last Payment:"}));
    auto* history = new QGroupBox("Payment History", financial);
    history_box_ = history;
    auto* history_layout = narrow_layout<QVBoxLayout>(history);
    payments_ = centred_tree(history, "paymentTree", {"ID", "Amount", "Date", "Method", "Month", "Status"},
                             {30, 80, 50, 50, 30, 60}, 8);
    payments_->setSelectionMode(QAbstractItemView::NoSelection);
    // Beside the list on a laptop screen the columns fit the history's width: the method gives way, elided
    // with its tooltip, and only on a page too narrow even for that the month too, so that no id, amount,
    // date or status is cut or scrolled away.
    TableColumns::of(payments_)->may_shrink(3);
    TableColumns::of(payments_)->give_way_to_fit(4);
    payments_->setAccessibleName(history->title());
    history_layout->addWidget(payments_);
    financial_layout->addWidget(history);
    financial_layout->addStretch(1);
    tabs_->addTab(financial, "Financial Details");

    auto* emergency = new QWidget(tabs_);
    auto* emergency_layout = narrow_layout<QVBoxLayout>(emergency);
    emergency_layout->addWidget(
        detail_frame(emergency, "Emergency Contact Information",
                     {"Contact Name:", "Relationship:", "Contact Number:", "Father's Name:", "National ID:",
                      "Date of Birth:", "Age:", "Gender:"},
                     300));
    emergency_layout->addStretch(1);
    tabs_->addTab(emergency, "Emergency Contacts");

    scroll->setWidget(tabs_);
    return scroll;
}

void AllocationDetailPage::set_value(const QString& label, const QString& value) {
    auto it = values_.find(label);
    if (it == values_.end()) return;
    if (auto* elided = qobject_cast<ElidedLabel*>(it->second))
        elided->set_full_text(value);
    else
        it->second->setText(value);
}

void AllocationDetailPage::load_room_list() {
    try {
        const auto numbers = allocation::load_room_numbers(db_);
        const QSignalBlocker block(room_filter_);
        for (const auto& n : numbers) room_filter_->addItem(qs(n));
    } catch (const std::exception& e) {
        std::cout << "Error loading rooms: " << e.what() << std::endl;
    }
}

void AllocationDetailPage::load_allocated_students() {
    {
        const QSignalBlocker block(tree_);
        tree_->clear();
    }
    allocation::AllocationFilter filter;
    filter.status = status_filter_->currentIndex() < 0
                        ? std::nullopt
                        : util::parse_allocation_status(status_filter_->currentText().toStdString());
    filter.room = room_filter_->currentText().toStdString();
    filter.search = search_->text().toStdString();
    std::vector<allocation::AllocationListRow> rows;
    try {
        rows = allocation::load_allocated_students(db_, filter);
    } catch (const std::exception& e) {
        platform::show_error(this, "Database Error",
                             QStringLiteral("Failed to load allocations: ") + e.what());
        return;
    }
    {
        const QSignalBlocker block(tree_);
        for (const auto& r : rows) {
            add_centred_row(tree_, {QString::number(r.allocation_id), qs(r.student_name), qs(r.room_number),
                                    qs(r.bed_number), qs(r.allocation_date), qs(r.expected_checkout_date),
                                    qs(r.status_text), money(r.rent_amount)});
        }
    }
    const auto c = allocation::count_statuses(rows);
    const std::string counts =
        "Active: " + std::to_string(c.active) + " | Checked Out: " + std::to_string(c.checked_out);
    summary_->setText(qs("Total: " + std::to_string(c.total) + " | " + counts));
    status_bar_->set_full_text(qs("Loaded " + std::to_string(c.total) + " allocations"));
    log("View Allocations", "Loaded " + std::to_string(c.total) + " allocations | " + counts);
    share_width();
}

void AllocationDetailPage::clear_filters() {
    {
        const QSignalBlocker a(status_filter_), b(room_filter_);
        status_filter_->setCurrentIndex(-1);  // shows "All"
        room_filter_->setCurrentIndex(0);
        search_->clear();
    }
    load_allocated_students();
    log("Clear Allocation Filters", "User cleared all allocation filters");
}

void AllocationDetailPage::on_allocation_select() {
    const auto selected = tree_->selectedItems();
    if (selected.isEmpty()) return;
    const QTreeWidgetItem* item = selected.first();
    const std::int64_t id = item->text(0).toLongLong();
    const QString name = item->text(1);
    current_allocation_id_ = id;
    load_allocation_details(id);
    status_bar_->set_full_text("Loaded details for " + name);
    log("View Allocation Details",
        "Viewed allocation ID " + std::to_string(id) + " for student '" + name.toStdString() + "'");
}

void AllocationDetailPage::load_allocation_details(std::int64_t allocation_id) {
    std::optional<allocation::AllocationDetails> d;
    try {
        d = allocation::load_allocation_details(db_, allocation_id);
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QStringLiteral("Failed to load allocation details: ") + e.what());
        return;
    }
    // A stay whose room type or meal plan is gone finds nothing; the values shown before stay.
    if (!d) return;

    set_value("Student Name:", qs(d->full_name));
    set_value("Student ID:", QString::number(d->student_id));
    set_value("Phone:", or_na(d->phone));
    set_value("Email:", or_na(d->email));
    set_value("College:", or_na(d->college));
    set_value("Year:", or_na(d->year));
    set_value("Roll Number:", or_na(d->roll_number));
    set_value("Status:", qs(d->student_status));

    set_value("Allocation ID:", QString::number(d->allocation_id));
    set_value("Room Number:", qs(d->room_number));
    set_value("Bed Number:", qs(d->bed_number));
    set_value("Room Type:", qs(d->room_type));
    set_value("Allocation Date:", qs(d->allocation_date));
    set_value("Expected Checkout:", qs(d->expected_checkout_date));
    set_value("Actual Checkout:",
              d->checkout_date.empty() ? QStringLiteral("Not Checked Out") : qs(d->checkout_date));
    set_value("Allocation Status:", qs(d->allocation_status));

    set_value("Total Amount:", money(d->rent_amount));
    set_value("Security Deposit:", money(d->security_deposit));
    set_value("Advance Paid:", money(d->advance_paid));
    set_value("Meal Plan:", qs(d->meal_type));
    set_value("Meal Price:", money(d->meal_price));

    set_value("Contact Name:", or_na(d->emergency_contact_name));
    set_value("Relationship:", or_na(d->emergency_contact_relation));
    set_value("Contact Number:", or_na(d->emergency_contact_number));
    set_value("Father's Name:", or_na(d->father_name));
    set_value("National ID:", or_na(d->national_id));
    set_value("Date of Birth:", or_na(d->dob));
    set_value("Age:", or_na(d->age));
    set_value("Gender:", or_na(d->gender));

    load_payment_history(allocation_id);
}

void AllocationDetailPage::load_payment_history(std::int64_t allocation_id) {
    payments_->clear();
    try {
        const auto h = allocation::load_payment_history(db_, allocation_id);
        if (!h) return;
        for (const auto& p : h->rows) {
            // The date tells payments apart; the time stamp is whole in the tooltip.
            auto* item = add_centred_row(payments_, {QString::number(p.payment_id), money(p.amount_taken),
                                                     qs(p.created_date.substr(0, 10)), qs(p.payment_method),
                                                     qs(p.bill_month), qs(p.status)});
            item->setToolTip(2, tooltip_text(qs(p.created_date)));
        }
        set_value("Total Paid:", money(h->total_paid));
        set_value("Pending Amount:", money(h->pending));
        set_value("Last Payment:", h->last_payment ? qs(*h->last_payment) : QStringLiteral("Not available"));
    } catch (const std::exception& e) {
        std::cout << "Payment load error: " << e.what() << std::endl;
    }
}

}  // namespace bunkhold::ui
