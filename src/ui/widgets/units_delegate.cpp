/*
 * Runs one cell edit from opening the line edit to storing its number. The view calls
 * createEditor, setEditorData, setModelData and destroyEditor in turn, and the key filter or
 * commit_open_editor ends the edit by signalling commit, then close. A refused text waits in
 * refusal_ between setModelData and destroyEditor, which shows it.
 */
#include "ui/widgets/units_delegate.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <utility>

#include "ui/platform/dialogs.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/qt_text.h"
#include "util/error.h"

namespace bunkhold::ui {

UnitsDelegate::UnitsDelegate(QWidget* owner, QString title, Read read, Saved saved)
    : QStyledItemDelegate(owner),
      owner_(owner),
      title_(std::move(title)),
      read_(std::move(read)),
      saved_(std::move(saved)) {}

QString UnitsDelegate::units_text(double units) {
    // Fifteen significant digits hide binary rounding, and 'g' drops trailing zeros: 0.1 + 0.2
    // gives "0.3" and 12.50 gives "12.5".
    return QString::number(units, 'g', 15);
}

void UnitsDelegate::commit_open_editor() {
    if (open_) commit_and_close(open_);
}

void UnitsDelegate::commit_and_close(QWidget* editor) {
    // The commit has to come first, because closing leads the view to destroy the editor whose
    // text setModelData reads. NoHint keeps the view from opening another cell.
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QWidget* UnitsDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* editor = new QLineEdit(parent);
    editor->setObjectName("unitsEditor");
    open_ = editor;
    refusal_.clear();
    return editor;
}

void UnitsDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = static_cast<QLineEdit*>(editor);
    line->setText(index.data(Qt::DisplayRole).toString());
    line->selectAll();
}

void UnitsDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    const std::string text = ss(static_cast<QLineEdit*>(editor)->text());
    guarded(owner_, title_, [&] {
        std::optional<double> units;
        try {
            units = read_(text);
        } catch (const Error& e) {
            refusal_ = qs(e.what());
            return;
        }
        if (!units) return;
        model->setData(index, units_text(*units), Qt::DisplayRole);
        // Called after the model is updated, so the callback finds the new text already in the
        // cell.
        saved_(index, *units);
    });
}

void UnitsDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                         const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

void UnitsDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // An older editor may be destroyed after a newer one has opened; the comparison keeps open_ on
    // the newer one.
    if (editor == open_) open_.clear();
    QStyledItemDelegate::destroyEditor(editor, index);
    if (refusal_.isEmpty()) return;
    // Emptied before the warning opens, so an editor destroyed meanwhile does not show the same
    // refusal again.
    const QString refusal = std::exchange(refusal_, QString());
    platform::show_warning(owner_, title_, refusal);
}

bool UnitsDelegate::eventFilter(QObject* object, QEvent* event) {
    // Return and Tab end the editing here and at once: the base class commits Return later through the
    // event queue, and Tab would move the editing on to the next editable cell.
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                commit_and_close(editor);
                return true;
            default:
                break;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace bunkhold::ui
