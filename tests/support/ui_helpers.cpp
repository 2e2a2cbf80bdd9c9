#include "support/ui_helpers.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace bunkhold::test {

QStringList visible_toasts() {
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "toast" && w->isVisible())
            if (auto* label = w->findChild<QLabel*>("toastMessage")) out << label->text();
    return out;
}

void process_deletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ScreenHost::ScreenHost() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    resize(1280, 900);
}

void ScreenHost::put(QWidget* screen) {
    layout()->addWidget(screen);
    show();
    (void)wait_active(this);
}

bool wait_active(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 2000);
}

}  // namespace bunkhold::test
