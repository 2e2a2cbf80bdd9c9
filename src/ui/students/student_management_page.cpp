/*
 * Shows the students list and swaps it for the add or edit form inside one content frame. Each
 * swap goes through change_page, which empties list_, builds the new widget and shows it;
 * build_list_view fills list_ again when the list returns. Loading and searching both clear the
 * model, fetch rows, pass them through the filter and sort controls, hand the result to the model
 * and log the count. Editing, viewing and pre-booking start from the id of the focused row, where
 * 0 means that no row is focused.
 */
#include "ui/students/student_management_page.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "ui/bookings/booking_window.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/student_window/student_detail_window.h"
#include "ui/students/student_form.h"
#include "ui/students/student_table_model.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/photos.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/table_columns.h"
#include "ui/widgets/theme.h"
#include "util/student_status.h"

namespace bunkhold::ui {

namespace {

// The characters of a name the list keeps however narrow the page.
constexpr int NAME_CHARS = 20;

// The width is counted in characters of the box's own font, so it follows the font instead of a
// fixed pixel size. Adding items to an empty box makes the first one current, so the order of
// `values` also decides the initial choice.
QComboBox* make_choice(QWidget* parent, const QString& name, const QStringList& values, int chars) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(values);
    c->setMinimumWidth(platform::char_width(c, chars));
    return c;
}

// The length N is deduced from the array, so an array that gains an entry needs no count changed
// here.
template <std::size_t N>
QStringList to_list(const char* const (&values)[N]) {
    QStringList out;
    for (const char* v : values) out << v;
    return out;
}

QStringList to_list(const std::vector<std::string>& values) {
    QStringList out;
    for (const std::string& v : values) out << qs(v);
    return out;
}

// Draws the thumbnail centred in the photo column; every row is as high as a thumbnail needs, and every
// cell as wide as its text, so the columns can be sized to their content.
class ThumbnailDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The width comes from the base class, which measures the cell's content, while the height is
    // the same constant for each row. The tree's uniform row heights rely on that constant.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), StudentTableModel::ROW_HEIGHT};
    }

    // The photo cell is painted in two steps: the style first draws the item without its icon,
    // which keeps the selection and focus look, and then the pixmap is drawn over it in the
    // middle. Other columns take the default painting.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index.column() != 0) return QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        // This has to follow initStyleOption, which fills in the decoration from the model. With
        // the icon left in, the style would draw the photo a second time at its own position.
        o.icon = QIcon();
        o.features &= ~QStyleOptionViewItem::HasDecoration;
        const QWidget* w = o.widget;
        // An option may carry no widget, in which case the application's style does the drawing.
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
        const QPixmap pix = index.data(Qt::DecorationRole).value<QPixmap>();
        if (!pix.isNull()) {
            // The size is taken in device-independent pixels, so on a screen with ratio 2 a pixmap
            // of 100 by 120 pixels is drawn 50 by 60 and stays sharp.
            QRect r(QPoint(0, 0), pix.deviceIndependentSize().toSize());
            r.moveCenter(option.rect.center());
            painter->drawPixmap(r, pix);
        }
    }
};

}  // namespace

// The cache belongs to the page and not to a list view, so the thumbnails survive each rebuild of
// the list. It must exist before the body runs, because the first list view hands its raw pointer
// to the model.
StudentManagementPage::StudentManagementPage(QWidget* parent, const QString& username)
    : QWidget(parent), username_(username), thumbnails_(std::make_unique<ThumbnailCache>(QSize(50, 60))) {
    setObjectName("studentManagementPage");
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    // The rule is bound to the object name so that the background does not spread to the child
    // widgets.
    setStyleSheet((QString("#studentManagementPage { background: ") + theme::BACKGROUND + "; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* title = new QLabel("🧍 Student Management", this);
    title->setObjectName("pageTitle");
    title->setFont(platform::font("Arial", 16, true));
    set_text_role(title, TextRole::Title);
    title->setAlignment(Qt::AlignCenter);
    title->setContentsMargins(0, 20, 0, 20);
    layout->addWidget(title);
    content_frame_ = new QWidget(this);
    content_frame_->setObjectName("contentFrame");
    content_layout_ = new QVBoxLayout(content_frame_);
    content_layout_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_frame_, 1);
    // Comes last because change_page needs both the content frame and its layout.
    show_table_page();
}

// Defined here and not in the header, where ThumbnailCache is only forward declared: deleting
// through the unique_ptr needs the complete type.
StudentManagementPage::~StudentManagementPage() = default;

// The old page goes first, then list_, then the new page is built. `build` may add its widget to
// the layout itself or leave that to this method, and a null result leaves the frame empty.
void StudentManagementPage::change_page(const std::function<QWidget*(QWidget*)>& build) {
    if (current_page_) {
        // Hidden now and deleted once the event loop is back: the button that asked may still be running.
        current_page_->hide();
        // Taken out of the layout at once, since the old page remains a child of the frame until
        // the deferred delete runs.
        content_layout_->removeWidget(current_page_);
        current_page_->deleteLater();
    }
    // Must stand between the removal and the build. Later, it would wipe the controls
    // build_list_view has just stored; left out, the list methods would reach for controls of a
    // page about to be deleted.
    list_ = ListView{};
    current_page_ = build(content_frame_);
    // The index is negative only if the builder has not placed the widget in the layout, so it is
    // not added twice.
    if (current_page_ && content_layout_->indexOf(current_page_) < 0)
        content_layout_->addWidget(current_page_);
    if (current_page_) current_page_->show();
}

// The load has to follow the page change, because load_students returns at once while list_ has no
// frame.
void StudentManagementPage::show_table_page() {
    change_page([this](QWidget* content) { return build_list_view(content); });
    load_students();
}

// Collects the controls in a local ListView and stores it in list_ at the end. The rows are not
// loaded here, so the new tree stays empty until load_students or search_student runs.
QWidget* StudentManagementPage::build_list_view(QWidget* parent) {
    auto* frame = new QWidget(parent);
    frame->setObjectName("studentListView");
    auto* v = new QVBoxLayout(frame);
    v->setContentsMargins(10, 0, 10, 10);
    v->setSpacing(8);
    ListView lv;
    lv.frame = frame;

    // Search row.
    auto* search_row = new QHBoxLayout();
    search_row->addStretch(1);
    auto* search_label = new QLabel("Search:", frame);
    search_row->addWidget(search_label);
    lv.search_entry = new QLineEdit(frame);
    lv.search_entry->setObjectName("searchEntry");
    // The buddy also gives the field its accessible name, as it has no text of its own to announce
    // it.
    search_label->setBuddy(lv.search_entry);
    lv.search_entry->setFixedWidth(platform::char_width(lv.search_entry, 30));
    search_row->addWidget(lv.search_entry);
    auto* search =
        ui::button(frame, "🔍 Search", "searchButton", ButtonRole::Primary, 0, ButtonShape::Compact);
    auto* refresh =
        ui::button(frame, "⟳ Refresh", "refreshButton", ButtonRole::Refresh, 0, ButtonShape::Compact);
    search_row->addWidget(search);
    search_row->addWidget(refresh);
    search_row->addStretch(1);
    v->addLayout(search_row);

    // Filter row: nothing changes until Apply, Refresh or Search.
    auto* filter_row = new QHBoxLayout();
    filter_row->addStretch(1);
    auto* status_label = new QLabel("Status:", frame);
    status_label->setFont(platform::font("Arial", 10, true));
    filter_row->addWidget(status_label);
    lv.status_filter_var = make_choice(frame, "statusFilter", to_list(students::status_filters()), 16);
    status_label->setBuddy(lv.status_filter_var);
    filter_row->addWidget(lv.status_filter_var);
    auto* sort_label = new QLabel("Sort by:", frame);
    filter_row->addWidget(sort_label);
    lv.sort_field_var = make_choice(frame, "sortField", to_list(students::SORT_FIELDS), 24);
    sort_label->setBuddy(lv.sort_field_var);
    filter_row->addWidget(lv.sort_field_var);
    lv.sort_order_var =
        make_choice(frame, "sortOrder", {students::SORT_ASCENDING, students::SORT_DESCENDING}, 12);
    // Named by hand because this box has no label that could be its buddy.
    lv.sort_order_var->setAccessibleName("Sort order");
    filter_row->addWidget(lv.sort_order_var);
    auto* sequence_label = new QLabel("Sequence:", frame);
    filter_row->addWidget(sequence_label);
    // A new list view starts from INITIAL_SEQUENCE, while _reset_filters writes RESET_SEQUENCE, so
    // a change of the default concerns both constants.
    lv.status_sequence_var = new QLineEdit(students::INITIAL_SEQUENCE, frame);
    lv.status_sequence_var->setObjectName("sequenceEntry");
    sequence_label->setBuddy(lv.status_sequence_var);
    lv.status_sequence_var->setFixedWidth(platform::char_width(lv.status_sequence_var, 46));
    filter_row->addWidget(lv.status_sequence_var);
    auto* apply = ui::button(frame, "Apply", "applyButton", ButtonRole::Primary, 0, ButtonShape::Compact);
    auto* reset = ui::button(frame, "Reset", "resetButton", ButtonRole::Quiet, 0, ButtonShape::Compact);
    filter_row->addWidget(apply);
    filter_row->addWidget(reset);
    filter_row->addStretch(1);
    v->addLayout(filter_row);

    // Action buttons.
    auto* button_row = new QHBoxLayout();
    button_row->addStretch(1);
    auto* add =
        ui::button(frame, "➕ Add Student", "addStudentButton", ButtonRole::Success, 15, ButtonShape::Compact);
    auto* edit = ui::button(frame, "✏ Edit Student", "editStudentButton", ButtonRole::Warning, 15,
                            ButtonShape::Compact);
    auto* view = ui::button(frame, "👁 View Profile", "viewProfileButton", ButtonRole::View, 15,
                            ButtonShape::Compact);
    auto* pre_book =
        ui::button(frame, "📌 Pre-Book", "preBookButton", ButtonRole::Booking, 15, ButtonShape::Compact);
    button_row->addWidget(add);
    button_row->addWidget(edit);
    button_row->addWidget(view);
    button_row->addWidget(pre_book);
    button_row->addStretch(1);
    v->addLayout(button_row);

    auto* context_frame = new QWidget(frame);
    context_frame->setObjectName("contextFrame");
    v->addWidget(context_frame);

    lv.tree = new QTreeView(frame);
    lv.tree->setObjectName("tree");
    lv.tree->setAccessibleName("Students");
    lv.tree->setRootIsDecorated(false);
    lv.tree->setItemsExpandable(false);
    // Lets the view measure one row and reuse the height, which holds because ThumbnailDelegate
    // returns ROW_HEIGHT for each row.
    lv.tree->setUniformRowHeights(true);
    lv.tree->setAllColumnsShowFocus(true);
    lv.tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always present keeps the width left for the columns the same whether the list
    // is short or long.
    lv.tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The same 50 by 60 as the thumbnail cache. In a row of 80 that leaves 10 pixels above and
    // below the centred photo.
    lv.tree->setIconSize(QSize(50, 60));
    lv.tree->setItemDelegate(new ThumbnailDelegate(lv.tree));
    // The tree is the model's parent, so both go when the page is replaced; the cache is only
    // borrowed.
    lv.model = new StudentTableModel(lv.tree, thumbnails_.get());
    lv.tree->setModel(lv.model);
    lv.tree->header()->setDefaultAlignment(Qt::AlignCenter);
    // The full name fills the table; the names give way, elided with their tooltips, down to a length that
    // still tells students apart, so that the phone, e-mail and status read whole.
    TableColumns* columns = fit_columns(lv.tree, {60, 120, 120, 120, 120, 120}, 1);
    // Columns 1 and 2 are "Full Name" and "Father Name" in the model, so a change of column order
    // there has to be repeated here.
    columns->may_shrink(1, NAME_CHARS);
    columns->may_shrink(2, NAME_CHARS);
    v->addWidget(lv.tree, 1);

    // Turns a member function into a slot without arguments, so the same adapter serves clicked,
    // which carries a bool, and returnPressed. Each action runs inside guarded.
    auto slot = [this](void (StudentManagementPage::*action)()) {
        return [this, action] { guarded(this, "Error", [this, action] { (this->*action)(); }); };
    };
    connect(search, &QPushButton::clicked, this, slot(&StudentManagementPage::search_student));
    connect(lv.search_entry, &QLineEdit::returnPressed, this, slot(&StudentManagementPage::search_student));
    connect(refresh, &QPushButton::clicked, this, slot(&StudentManagementPage::load_students));
    connect(apply, &QPushButton::clicked, this, slot(&StudentManagementPage::load_students));
    connect(reset, &QPushButton::clicked, this, slot(&StudentManagementPage::_reset_filters));
    connect(add, &QPushButton::clicked, this, slot(&StudentManagementPage::open_add_student));
    connect(edit, &QPushButton::clicked, this, slot(&StudentManagementPage::open_edit_student));
    connect(view, &QPushButton::clicked, this, slot(&StudentManagementPage::view_student));
    connect(pre_book, &QPushButton::clicked, this, slot(&StudentManagementPage::open_pre_booking));

    list_ = lv;
    return frame;
}

// Reads the controls at the moment of the call, so the rows reflect what the filter row shows now.
// The list view must be in place; load_students and search_student check list_.frame before they
// get here.
std::vector<students::StudentRow> StudentManagementPage::_apply_filter_sort(
    std::vector<students::StudentRow> rows) const {
    students::FilterSort options;
    options.status_filter = ss(list_.status_filter_var->currentText());
    options.sort_field = ss(list_.sort_field_var->currentText());
    options.sort_order = ss(list_.sort_order_var->currentText());
    options.sequence = ss(list_.status_sequence_var->text());
    return students::apply_filter_sort(std::move(rows), options);
}

void StudentManagementPage::clear_rows() {
    list_.model->set_rows({});
}

void StudentManagementPage::show_rows(std::vector<students::StudentRow> rows) {
    list_.model->set_rows(_apply_filter_sort(std::move(rows)));
    // Leaves no row current after new rows arrive, so focused_student returns 0 until the user
    // picks one and an action cannot hit a row that merely took the old position.
    list_.tree->setCurrentIndex({});
}

void StudentManagementPage::load_students() {
    if (!list_.frame) return;  // a form fills the page
    // Emptied before the fetch, so a failed load leaves an empty list beside the error and not
    // rows that look current. The failure path also returns before the log entry.
    clear_rows();
    std::vector<students::StudentRow> rows;
    try {
        rows = students::load_student_rows();
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Could not load the students list:\n%1").arg(e.what()));
        return;
    }
    show_rows(std::move(rows));
    // The count is taken from the model, after filtering: if 40 students are loaded and 12 remain,
    // the log says 12.
    activity::log_action(
        ss(username_), "Load Student Table",
        "Loaded student table with " + std::to_string(list_.model->rows().size()) + " record(s)");
}

// The matches pass through the same filter and sort as a full load, so the rows shown and the
// count logged can be fewer than the keyword found.
void StudentManagementPage::search_student() {
    if (!list_.frame) return;
    const std::string keyword = ss(list_.search_entry->text());
    clear_rows();
    std::vector<students::StudentRow> rows;
    try {
        rows = students::search_student_rows(keyword);
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Could not search the students list:\n%1").arg(e.what()));
        return;
    }
    show_rows(std::move(rows));
    activity::log_action(ss(username_), "Search Student",
                         "Searched for keyword: '" + keyword + "' | " +
                             std::to_string(list_.model->rows().size()) + " result(s) found");
}

void StudentManagementPage::_reset_filters() {
    if (!list_.frame) return;
    // On a box that is not editable, setCurrentText picks the entry with exactly this text and
    // changes nothing if there is none, so "All" must remain one of the status filters. No signal
    // of these controls is connected to a load, so the reset loads the list once, at its end.
    list_.status_filter_var->setCurrentText("All");
    list_.sort_field_var->setCurrentText(students::SORT_CUSTOM);
    list_.sort_order_var->setCurrentText(students::SORT_ASCENDING);
    list_.status_sequence_var->setText(students::RESET_SEQUENCE);
    load_students();
}

// Returns 0 both when a form fills the page and when no row is current, so 0 cannot serve as a
// real student id.
long long StudentManagementPage::focused_student() const {
    if (!list_.tree) return 0;
    const QModelIndex current = list_.tree->currentIndex();
    if (!current.isValid()) return 0;
    return list_.model->index(current.row(), 0).data(Qt::UserRole).toLongLong();
}

// The form calls back into show_table_page when it is finished, which builds a new list view with
// initial filters and loads it again.
void StudentManagementPage::open_add_student() {
    change_page([this](QWidget* content) {
        return new AddStudentPage(content, username_, [this] { show_table_page(); });
    });
}

void StudentManagementPage::open_edit_student() {
    // Read before change_page, which empties list_ and with it the focus; the builder below then
    // captures the id by value.
    const long long id = focused_student();
    if (id == 0) {
        platform::show_warning(this, "Warning", "Select a student to edit");
        activity::log_action(ss(username_), "Edit Student Failed", "No student selected");
        return;
    }
    activity::log_action(ss(username_), "Open Edit Student Page", "Student ID: " + std::to_string(id));
    change_page([this, id](QWidget* content) {
        return new EditStudentPage(content, username_, QString::number(id), [this] { show_table_page(); });
    });
}

void StudentManagementPage::view_student() {
    const long long id = focused_student();
    if (id == 0) {
        platform::show_warning(this, "Warning", "Select a student to view");
        activity::log_action(ss(username_), "View Student Failed", "No student selected");
        return;
    }
    activity::log_action(ss(username_), "View Student Opened", "Student ID: " + std::to_string(id));
    // The callback may run after this page is gone, and the QPointer is null by then. If the page
    // lives but shows a form, load_students returns without doing anything.
    QPointer<StudentManagementPage> self(this);
    new StudentDetailWindow(this, QString::number(id), username_, [self] {
        if (self) self->load_students();
    });
}

// Two checks come before the window opens: a focused student, and a status that parses to
// Inactive. A student listed as "Active", for example, gets the warning with that word in it.
void StudentManagementPage::open_pre_booking() {
    const long long id = focused_student();
    if (id == 0) {
        platform::show_warning(this, "Warning", "Select a student to pre-book");
        return;
    }
    const QModelIndex current = list_.tree->currentIndex();
    // The view's row number indexes rows() directly, because the model holds the rows already
    // filtered and sorted and no proxy model stands in between.
    const std::string status = list_.model->rows().at(std::size_t(current.row())).status;
    if (util::parse_student_status(status) != util::StudentStatus::Inactive) {
        platform::show_warning(this, "Not allowed",
                               QString::fromStdString("This student is already '" + status +
                                                      "'. Only Inactive students can be pre-booked."));
        return;
    }
    QPointer<StudentManagementPage> self(this);
    new BookingWindow(this, username_, id, [self] {
        if (self) self->load_students();
    });
}

}  // namespace bunkhold::ui
