#include "ui/widgets/spoken_name.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QWidget>

namespace bunkhold::ui {

QString spoken_name(const QString& shown) {
    qsizetype first = 0;
    while (first < shown.size() && !shown.at(first).isLetterOrNumber()) ++first;
    QString out = shown.mid(first).trimmed();
    while (out.endsWith(':')) out.chop(1);
    return out.trimmed();
}

void name_after(QWidget* widget, const QString& shown) {
    widget->setAccessibleName(spoken_name(shown));
}

void tie_labels(QLayout* row) {
    QLabel* label = nullptr;
    for (int i = 0; i < row->count(); ++i) {
        QWidget* w = row->itemAt(i)->widget();
        if (!w) continue;
        if (label && !label->buddy() && !qobject_cast<QLabel*>(w) && !qobject_cast<QPushButton*>(w))
            label->setBuddy(w);
        label = qobject_cast<QLabel*>(w);
    }
}

}  // namespace bunkhold::ui
