/*
 * Acts on widgets through simulated mouse and key events, and reads tables through their models.
 * Named widgets are looked up with child(), which records a failure when one is missing; the
 * action then does nothing and the test runs on.
 */
#include <gtest/gtest.h>

#include "support/ui_actions.h"

#include <QCoreApplication>
#include <QTest>

namespace bunkhold::test {

void click(QWidget* root, const QString& button_name) {
    auto* b = child<QPushButton>(root, button_name);
    if (!b) return;
    QTest::mouseClick(b, Qt::LeftButton);
}

void type_into(QWidget* root, const QString& entry_name, const QString& text) {
    auto* e = child<QLineEdit>(root, entry_name);
    if (!e) return;
    // With the old text selected, one Delete clears it. Typed keys emit textEdited, which setText
    // would not.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

void choose(QWidget* root, const QString& combo_name, const QString& text) {
    auto* c = child<QComboBox>(root, combo_name);
    if (!c) return;
    // The match is exact and case-sensitive. A missing text gives -1, which fails the test and
    // clears the selection.
    const int i = c->findText(text);
    EXPECT_GE(i, 0) << "no choice " << text.toStdString();
    c->setCurrentIndex(i);
}

void select_row(QTreeWidget* tree, const QString& first_cell) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        auto* item = tree->topLevelItem(i);
        if (item->text(0) != first_cell) continue;
        // The row must be scrolled into view first, because the click lands at viewport
        // coordinates.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        EXPECT_TRUE(item->isSelected());
        return;
    }
    ADD_FAILURE() << "no row " << first_cell.toStdString();
}

// Reads top-level rows from the model, so rows scrolled out of sight are included.
std::vector<QStringList> table_rows(QAbstractItemView* view) {
    std::vector<QStringList> out;
    const QAbstractItemModel* m = view->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
        out.push_back(cells);
    }
    return out;
}

QDialog* open_dialog(QWidget* page, const QString& name) {
    // A closed dialog awaiting deletion can still be a child with this name, so hidden ones are
    // passed over.
    for (auto* d : page->findChildren<QDialog*>(name))
        if (d->isVisible()) return d;
    return nullptr;
}

void flush_deletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace bunkhold::test
