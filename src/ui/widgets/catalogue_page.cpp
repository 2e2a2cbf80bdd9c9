/*
 * Builds a page of title, search row, action row and table, and gives its subclasses the means to
 * fill and read that table. The constructor prepares just the background and the outer layout;
 * build() creates the widgets that the other methods reach through stored pointers, so it has to
 * run before add_action(), show_rows(), selected_row() or search_text(). A click passes through
 * run() into the subclass's search(), reload() or action handler, which hands its results back to
 * show_rows().
 */
#include "ui/widgets/catalogue_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "session/state.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/spoken_name.h"
#include "ui/widgets/table_columns.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

namespace {
// The designed width of every column; wider text widens its column.
constexpr int COLUMN_WIDTH = 150;
}  // namespace

// The session's role is copied here, so a page that is already open keeps its answer from
// may_change() if the session's role changes later.
CataloguePage::CataloguePage(QWidget* parent, const QString& username)
    : QFrame(parent), username_(username), role_(session::current_role()) {
    // Without this the widget would not paint the palette's Window colour set below.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(theme::BACKGROUND));
    setPalette(pal);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(10, 0, 10, 10);
}

// Compares the whole name exactly, so a role spelt or cased differently gets false.
bool CataloguePage::role_may_change(const std::string& role) {
    return role == session::ROLE_ADMIN || role == session::ROLE_MANAGER;
}

bool CataloguePage::may_change() const {
    return role_may_change(role_);
}

std::string CataloguePage::search_text() const {
    return search_entry_->text().toStdString();
}

// Meant to be called once per page: a second call would add another set of widgets below the first
// and point the members at the new ones.
void CataloguePage::build(const Layout& layout) {
    // Kept for show_rows(), which aligns the cells of later rows as the headings are aligned here.
    cell_alignment_ = layout.cell_alignment;

    layout_->addWidget(page_header(this, layout.title, "titleLabel", "",
                                   {.title_role = layout.title_role, .centred = true})
                           .widget);

    auto* search_row = new QHBoxLayout();
    search_row->addStretch();
    auto* search_label = new QLabel(layout.search_label, this);
    search_row->addWidget(search_label);
    search_entry_ = new QLineEdit(this);
    search_entry_->setObjectName("searchEntry");
    search_label->setBuddy(search_entry_);
    search_entry_->setFixedWidth(platform::char_width(search_entry_, 40));
    search_row->addWidget(search_entry_);
    auto* search_button = ui::button(this, QStringLiteral("🔍 Search"), "searchButton", ButtonRole::Primary, 0,
                                     ButtonShape::Flat);
    // search() is pure virtual and is looked up at the click, so build() can connect it while the
    // subclass is still being constructed.
    connect(search_button, &QPushButton::clicked, this, [this] { run([this] { search(); }); });
    search_row->addWidget(search_button);
    auto* refresh_button = ui::button(this, QStringLiteral("⟳ Refresh"), "refreshButton", ButtonRole::Success,
                                      0, ButtonShape::Flat);
    connect(refresh_button, &QPushButton::clicked, this, [this] { run([this] { reload(); }); });
    search_row->addWidget(refresh_button);
    search_row->addStretch();
    layout_->addLayout(search_row);

    action_row_ = new QWidget(this);
    action_layout_ = new QHBoxLayout(action_row_);
    action_layout_->setContentsMargins(0, 10, 0, 10);
    action_layout_->setSpacing(10);
    // Two stretches, one for each side, keep the buttons centred; add_action() inserts between
    // them.
    action_layout_->addStretch();
    action_layout_->addStretch();
    // Stays hidden until add_action() shows it, so a page without actions has no empty band above
    // its table.
    action_row_->hide();
    layout_->addWidget(action_row_);

    tree_ = new QTreeWidget(this);
    tree_->setObjectName("table");
    name_after(tree_, layout.title);
    tree_->setColumnCount(int(layout.headings.size()));
    tree_->setHeaderLabels(layout.headings);
    tree_->setRootIsDecorated(false);
    tree_->setItemsExpandable(false);
    // Lets the view measure one row and use that height for all, which holds only while rows are
    // equally tall.
    tree_->setUniformRowHeights(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tree_->header()->setDefaultAlignment(cell_alignment_ | Qt::AlignVCenter);
    // The column count must be set by now, as it sizes the list of widths: five headings give five
    // entries of 150.
    fit_columns(tree_, std::vector<int>(std::size_t(tree_->columnCount()), COLUMN_WIDTH),
                layout.stretch_column < 0 ? TableColumns::LAST : layout.stretch_column);
    layout_->addWidget(tree_, 1);
}

QPushButton* CataloguePage::add_action(const QString& text, const QString& object_name, ButtonRole role,
                                       std::function<void()> on_click, int width_chars) {
    // At least the given width, and never narrower than its text.
    auto* button = ui::button(action_row_, text, object_name, role, width_chars, ButtonShape::Flat);
    connect(button, &QPushButton::clicked, this, [this, on_click = std::move(on_click)] { run(on_click); });
    // Inserts before the closing stretch, so buttons stand in the order they were added. The
    // layout starts with 2 items, so the first button goes to index 1 and the second, with 3
    // items, to index 2.
    action_layout_->insertWidget(action_layout_->count() - 1, button);
    action_row_->show();
    return button;
}

// Does not check the role itself; the caller decides through may_change() whether to add these.
void CataloguePage::add_change_actions(const QString& noun, std::function<void()> on_add,
                                       std::function<void()> on_edit, std::function<void()> on_delete) {
    add_action(QStringLiteral("➕ Add ") + noun, "addButton", ButtonRole::Success, std::move(on_add));
    add_action(QStringLiteral("✏ Edit ") + noun, "editButton", ButtonRole::Warning, std::move(on_edit));
    add_action(QStringLiteral("🗑 Delete ") + noun, "deleteButton", ButtonRole::Danger,
               std::move(on_delete));
}

// Clearing deletes the old items, so the selection is lost and any item pointer kept from before
// is invalid.
void CataloguePage::show_rows(const std::vector<QStringList>& rows) {
    tree_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    const int columns = tree_->columnCount();
    for (const auto& cells : rows) {
        auto* item = new QTreeWidgetItem(cells);
        for (int c = 0; c < columns; ++c) item->setTextAlignment(c, cell_alignment_ | Qt::AlignVCenter);
        items.append(item);
    }
    // Adds the items in one call, sparing the view an insertion for each row.
    tree_->addTopLevelItems(items);
}

// Returns the displayed texts, in column order, so a page that needs a record's key must show it
// in a column or look it up from these.
std::optional<QStringList> CataloguePage::selected_row() const {
    const auto selected = tree_->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    QStringList cells;
    for (int c = 0; c < tree_->columnCount(); ++c) cells << selected.first()->text(c);
    return cells;
}

void CataloguePage::run(const std::function<void()>& body) {
    guarded(this, QStringLiteral("Error"), body);
}

void CataloguePage::log(const std::string& action, const std::string& details) const {
    activity::log_action(username_.toStdString(), action, details);
}

}  // namespace bunkhold::ui
