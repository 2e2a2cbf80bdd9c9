/*
 * Turns the text shown beside a field into a name fit for a screen reader and gives it to widgets.
 * Names reach a field directly, through a label made its buddy, or with a group's prefix in front.
 * name_within() relies on buddies being set beforehand, so a row's labels have to be tied before
 * its group is named.
 */
#include "ui/widgets/spoken_name.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

namespace bunkhold::ui {

QString spoken_name(const QString& shown) {
    // The test runs per UTF-16 unit. An emoji stored as two surrogates is skipped whole, as
    // neither half is a letter or number. Text with no letter or number gives an empty name.
    qsizetype first = 0;
    while (first < shown.size() && !shown.at(first).isLetterOrNumber()) ++first;
    // Trimmed before the colons are cut and again after: "Beds : " becomes "Beds :", then "Beds ",
    // then "Beds".
    QString out = shown.mid(first).trimmed();
    while (out.endsWith(':')) out.chop(1);
    return out.trimmed();
}

void name_after(QWidget* widget, const QString& shown) {
    widget->setAccessibleName(spoken_name(shown));
}

namespace {

// The dynamic property that keeps a field's name without the group's prefix.
const char* const OWN_NAME = "spokenOwnName";

}  // namespace

void name_within(QWidget* group, const QString& prefix) {
    // Only fields still without an accessible name take the label's text. On a second call they
    // already carry a prefixed name, so the stored one is not overwritten.
    for (QLabel* label : group->findChildren<QLabel*>())
        if (QWidget* field = label->buddy();
            field && group->isAncestorOf(field) && field->accessibleName().isEmpty())
            field->setProperty(OWN_NAME, spoken_name(label->text()));
    for (QWidget* field : group->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field) ||
                             qobject_cast<QAbstractSpinBox*>(field) ||
                             qobject_cast<QAbstractButton*>(field) ||
                             qobject_cast<QAbstractItemView*>(field) || qobject_cast<QTextEdit*>(field) ||
                             qobject_cast<QPlainTextEdit*>(field);
        const QWidget* parent = field->parentWidget();
        // The editors inside combo and spin boxes are parts of them, named with them.
        if (!control || qobject_cast<const QComboBox*>(parent) ||
            qobject_cast<const QAbstractSpinBox*>(parent))
            continue;
        // The stored name is used first, so a new prefix replaces the old one instead of being put
        // in front of it.
        QString own = field->property(OWN_NAME).toString();
        if (own.isEmpty()) {
            own = field->accessibleName();
            if (own.isEmpty())
                if (const auto* button = qobject_cast<const QAbstractButton*>(field))
                    own = spoken_name(button->text());
            if (own.isEmpty()) continue;
            field->setProperty(OWN_NAME, own);
        }
        field->setAccessibleName(prefix + ": " + own);
    }
}

void tie_labels(QLayout* row) {
    QLabel* label = nullptr;
    for (int i = 0; i < row->count(); ++i) {
        QWidget* w = row->itemAt(i)->widget();
        if (!w) continue;
        if (label && !label->buddy() && !qobject_cast<QLabel*>(w) && !qobject_cast<QPushButton*>(w))
            label->setBuddy(w);
        // Only the widget directly before counts: a field or button resets this to null, and of
        // two labels in a row the second wins. Items without a widget, such as spacers, are passed
        // over.
        label = qobject_cast<QLabel*>(w);
    }
}

}  // namespace bunkhold::ui
