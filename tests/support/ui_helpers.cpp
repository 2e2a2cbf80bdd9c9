#include "support/ui_helpers.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace bunkhold::test {

QStringList visible_toasts() {
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "toast" && w->isVisible())
            if (auto* label = w->findChild<QLabel*>("toastMessage")) out << label->text();
    return out;
}

namespace {

// The text a label in `format` shows for `text`.
QString shown_text(const QString& text, Qt::TextFormat format) {
    const bool markup = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!markup) return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

}  // namespace

QString shown_text(const QLabel* label) {
    return shown_text(label->text(), label->textFormat());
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
            if (auto* label = qobject_cast<QLabel*>(w))
                // The lines a long tooltip is broken into read as the one text they are.
                return shown_text(QString(label->text()).remove(QChar::LineSeparator), label->textFormat());
    return {};
}

void process_deletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString accessible_name(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    if (!a) return {};
    if (!w->accessibleName().isEmpty()) return w->accessibleName();
    for (const auto& [label, relation] : a->relations(QAccessible::Label))
        if (qobject_cast<QLabel*>(label->object())) return label->text(QAccessible::Name);
    if (qobject_cast<QComboBox*>(w)) return {};
    // Qt names a field without a label after its group, which tells the group's fields no apart.
    const auto* group = qobject_cast<const QGroupBox*>(w->parentWidget());
    const QString name = a->text(QAccessible::Name);
    if (group && name == QString(group->title()).replace("&&", "\x01").remove('&').replace('\x01', '&'))
        return {};
    return name;
}

namespace {

// A shown field, list, table or text view that a screen reader names on its own.
bool named_control(QWidget* w) {
    // A table's header is a part of the table, named with it.
    const bool field = (qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QHeaderView*>(w)) ||
                       qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                       qobject_cast<QCheckBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                       qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
    // The editors inside combo and spin boxes are parts of them, not fields of their own.
    const QWidget* parent = w->parentWidget();
    const bool part = qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent);
    return field && !part && w->isVisible();
}

QString described(QWidget* w) {
    return QString("%1 %2").arg(w->metaObject()->className(), w->objectName());
}

}  // namespace

QStringList unnamed_fields(QWidget* root) {
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (named_control(w) && accessible_name(w).trimmed().isEmpty()) out << described(w);
    return out;
}

QStringList shared_names(QWidget* root) {
    QMap<QString, QStringList> by_name;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (const QString name = named_control(w) ? accessible_name(w).trimmed() : QString(); !name.isEmpty())
            by_name[name] << described(w);
    QStringList out;
    for (auto it = by_name.cbegin(); it != by_name.cend(); ++it)
        if (it.value().size() > 1) out << it.key() + ": " + it.value().join(", ");
    return out;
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
