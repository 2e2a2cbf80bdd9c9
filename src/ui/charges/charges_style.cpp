/*
 * Builds the widgets and table rows that the charges tabs and dialogs are made of. A table starts
 * empty from make_table(); a tab then makes loose rows with new_row() and hands them over together
 * through show_rows(). No state is kept here, so the caller holds each widget it gets back.
 */
#include "ui/charges/charges_style.h"
#include "ui/widgets/theme.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include "ui/platform/fonts.h"
#include "ui/widgets/catalogue_page.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/table_columns.h"
#include "ui/widgets/table_rows.h"
#include "util/money.h"

namespace bunkhold::ui::charges_ui {

namespace {
// The characters of a student's name a list keeps however narrow the page.
constexpr int NAME_CHARS = 20;
}  // namespace

void use_background(QWidget* w) {
    fill_background(w, QColor(theme::BACKGROUND));
}

QLabel* bold_label(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* l = text_label(text, parent);
    l->setFont(platform::font("Arial", 10, true));
    if (buddy) l->setBuddy(buddy);
    return l;
}

QTreeWidget* make_table(QWidget* parent, const QString& object_name, const QStringList& headings,
                        const std::vector<int>& widths, int rows, int name_column) {
    auto* t = new QTreeWidget(parent);
    t->setObjectName(object_name);
    t->setColumnCount(int(headings.size()));
    t->setHeaderLabels(headings);
    t->setRootIsDecorated(false);
    t->setItemsExpandable(false);
    t->setUniformRowHeights(true);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->header()->setDefaultAlignment(Qt::AlignCenter);
    // A negative name_column means no name: the last column then stretches, and no column is
    // allowed to shrink.
    TableColumns* columns = fit_columns(t, widths, name_column >= 0 ? name_column : TableColumns::LAST);
    if (name_column >= 0) columns->may_shrink(name_column, NAME_CHARS);
    set_rows_high(t, rows, TableRows::Fit::AtLeast);
    return t;
}

// The row belongs to no table yet, so the caller owns it until show_rows() passes it on.
QTreeWidgetItem* new_row(const QStringList& cells) {
    auto* item = new QTreeWidgetItem(cells);
    for (int c = 0; c < cells.size(); ++c) item->setTextAlignment(c, Qt::AlignCenter);
    return item;
}

void show_rows(QTreeWidget* table, const QList<QTreeWidgetItem*>& rows) {
    // clear() deletes the old items, so pointers to earlier rows must not be used afterwards.
    table->clear();
    table->addTopLevelItems(rows);
}

void centre_on_screen(QDialog* dialog) {
    QScreen* s = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect g = s->geometry();
    // A 480 x 320 dialog on a 1920 x 1080 screen at the origin lands at (720, 380); g.x() and
    // g.y() carry the offset of a second screen.
    dialog->move(g.x() + g.width() / 2 - dialog->width() / 2, g.y() + g.height() / 2 - dialog->height() / 2);
}

QString amount_text(double amount) {
    return qs(util::plain(amount));
}

}  // namespace bunkhold::ui::charges_ui
