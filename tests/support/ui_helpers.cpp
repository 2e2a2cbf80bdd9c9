#include "support/ui_helpers.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

namespace bunkhold::test {

QStringList visible_toasts() {
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "toast" && w->isVisible())
            if (auto* label = w->findChild<QLabel*>("toastMessage")) out << label->text();
    return out;
}

QString shown_text(const QLabel* label) {
    const bool markup = label->textFormat() == Qt::RichText ||
                        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!markup) return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

QStringList shown_texts(const QWidget* root) {
    QStringList out;
    if (auto* label = qobject_cast<const QLabel*>(root)) out << shown_text(label);
    for (const QLabel* label : root->findChildren<QLabel*>()) out << shown_text(label);
    return out;
}

QString shown_tooltip() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "qtooltip_label" && w->isVisible())
            if (auto* label = qobject_cast<QLabel*>(w)) return shown_text(label);
    return {};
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
