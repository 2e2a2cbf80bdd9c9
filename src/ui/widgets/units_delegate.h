#pragma once

#include <QPointer>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>
#include <string>

class QLineEdit;

namespace bunkhold::ui {

// Edits a list's "Units" cell in a line edit named "unitsEditor" laid over the cell, holding the cell's
// text. The list opens it (QTreeWidget::editItem) on items it has made editable, after its own checks;
// Return, Tab or leaving the box ends the editing once, Escape drops it.
//
// What was typed goes through `read`: a number becomes the cell's text and is handed to `saved` with the
// cell's index; no number (nullopt) leaves the cell as it was; a refusal (a thrown bunkhold::Error) leaves
// it too and is shown as a warning titled `title` once the box has gone, so that no box opens while the
// editor still takes focus events.
class UnitsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Read = std::function<std::optional<double>(const std::string& text)>;
    using Saved = std::function<void(const QModelIndex& index, double units)>;

    UnitsDelegate(QWidget* owner, QString title, Read read, Saved saved);

    // A units figure as the cell shows it.
    static QString units_text(double units);

    // Ends an open editing as Return does; for actions that read the units, and before another edit.
    void commit_open_editor();

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void commit_and_close(QWidget* editor);

    QWidget* owner_;
    QString title_;
    Read read_;
    Saved saved_;
    mutable QPointer<QLineEdit> open_;
    mutable QString refusal_;  // from the last commit, shown when the editor has gone
};

}  // namespace bunkhold::ui
