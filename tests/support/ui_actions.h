#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTreeWidget>
#include <QWidget>

#include <vector>

namespace bunkhold::test {

// What a user does on a page: find widgets by object name, click, type, pick a row or a choice.

// The named child; fails the test (and returns null) when missing.
template <class T>
T* child(QWidget* root, const QString& name) {
    T* w = root->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << "no widget named " << name.toStdString();
    return w;
}

void click(QWidget* root, const QString& button_name);
// Replaces the entry's text by typing, as a user would.
void type_into(QWidget* root, const QString& entry_name, const QString& text);
void choose(QWidget* root, const QString& combo_name, const QString& text);
// Clicks the table row whose first column reads `first_cell`; fails when there is none.
void select_row(QTreeWidget* tree, const QString& first_cell);
// Every row of the table (items or a model of its own), each as its column texts.
std::vector<QStringList> table_rows(QAbstractItemView* view);

// The open (visible) dialog of that name under the page, or null.
QDialog* open_dialog(QWidget* page, const QString& name);
// Lets closed dialogs and replaced pages finish their deferred deletion.
void flush_deletes();

}  // namespace bunkhold::test
