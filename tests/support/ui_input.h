#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

namespace bunkhold::test {

// The descendant of `root` with that object name; fails the test when there is none.
template <class T>
T* child(QObject* root, const QString& name) {
    T* w = root->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << "no " << name.toStdString();
    return w;
}

// Clicks a button as a user would; a check box on its box, at the left, since a stretched one only
// reacts on its box and label.
inline void click(QObject* root, const QString& name) {
    auto* b = child<QAbstractButton>(root, name);
    if (!b) return;
    if (b->isCheckable() && b->inherits("QCheckBox"))
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    else
        QTest::mouseClick(b, Qt::LeftButton);
}

// Replaces a line edit's text by typing.
inline void type_into(QObject* root, const QString& name, const QString& text) {
    if (auto* e = child<QLineEdit>(root, name)) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
}

// Clicks into a line edit just before character `index` of its text, as a user placing the cursor.
inline void click_text_at(QLineEdit* edit, int index) {
    for (int x = 0; x < edit->width(); ++x) {
        const QPoint at(x, edit->height() / 2);
        if (edit->cursorPositionAt(at) == index) {
            QTest::mouseClick(edit, Qt::LeftButton, {}, at);
            return;
        }
    }
    ADD_FAILURE() << "no point before character " << index << " of " << edit->text().toStdString();
}

// Lets deferred deletions and queued events run.
inline void settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

}  // namespace bunkhold::test
