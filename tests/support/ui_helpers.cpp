#include "support/ui_helpers.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGlyphRun>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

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

namespace {

// The text laid out on one line, however long.
QTextLine one_line(QTextLayout& layout) {
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    return line;
}

// The line of the text and the ink of its glyphs, both relative to its baseline. Each glyph's box is
// measured in its own font, so the fonts the text falls back to count.
std::pair<QRectF, QRectF> drawn_line(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    const QTextLine line = one_line(layout);
    QRectF ink;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            if (const QRectF box = raw.boundingRect(glyphs[i]); !box.isEmpty())
                ink |= box.translated(positions[i]);
    }
    const qreal baseline = line.y() + line.ascent();
    return {QRectF(0, -line.ascent(), 1, line.height()), ink.isNull() ? ink : ink.translated(0, -baseline)};
}

}  // namespace

int drawn_height(const QString& text, const QFont& font) {
    return int(std::ceil(drawn_line(text, font).first.height()));
}

int drawn_line_height(const QString& text, const QFont& font) {
    const auto [line, ink] = drawn_line(text, font);
    return int(std::ceil((line | ink).height()));
}

QRectF drawn_ink(const QString& text, const QFont& font) {
    return drawn_line(text, font).second;
}

InkExtent ink_extent(const QString& text, const QFont& font) {
    const QRectF ink = drawn_ink(text, font);
    if (ink.isNull()) return {};
    return {int(std::ceil(-ink.top())), int(std::ceil(ink.bottom()))};
}

void process_deletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<QTabWidget*> outer_tab_widgets(QWidget* scope) {
    const auto nested = [scope](QWidget* w) {
        for (QWidget* p = w->parentWidget(); p && p != scope; p = p->parentWidget())
            if (qobject_cast<QTabWidget*>(p)) return true;
        return false;
    };
    QList<QTabWidget*> out;
    for (QTabWidget* tabs : scope->findChildren<QTabWidget*>())
        if (tabs->isVisible() && !nested(tabs)) out << tabs;
    return out;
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
