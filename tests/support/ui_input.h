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

// Lets deferred deletions and queued events run.
inline void settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

}  // namespace bunkhold::test
