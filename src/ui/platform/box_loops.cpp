#include "ui/platform/box_loops.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace bunkhold::ui::platform {

namespace {

int g_open_boxes = 0;

// Sees every deferred delete of a widget while a box is open and keeps it for later.
class HeldDeletes : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::DeferredDelete || g_open_boxes == 0 || !watched->isWidgetType())
            return false;
        held_.emplace_back(watched);
        return true;
    }
    // Asks again for each held deletion, from the code the last box returned to: the deletion then runs
    // once that code is back in the event loop.
    void release() {
        std::vector<QPointer<QObject>> held;
        held.swap(held_);
        for (const QPointer<QObject>& object : held)
            if (object) QCoreApplication::postEvent(object, new QDeferredDeleteEvent());
    }

private:
    std::vector<QPointer<QObject>> held_;
};

HeldDeletes* held_deletes() {
    static QPointer<HeldDeletes> filter;
    if (!filter) {
        filter = new HeldDeletes;
        filter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
    return filter;
}

}  // namespace

OpenBox::OpenBox() {
    if (QCoreApplication::instance()) held_deletes();
    ++g_open_boxes;
}

OpenBox::~OpenBox() {
    if (--g_open_boxes == 0 && QCoreApplication::instance()) held_deletes()->release();
}

bool box_open() {
    return g_open_boxes > 0;
}

void discard_widget(QWidget* widget) {
    if (!widget) return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

}  // namespace bunkhold::ui::platform
