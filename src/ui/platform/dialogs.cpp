/*
 * Runs the modal boxes and file dialogs, or hands them to a DialogHook when one is installed. Each
 * function that shows a dialog first makes an OpenBox, then either asks g_hook or runs the Qt
 * dialog over the window box_parent picks. The OpenBox lives until the result has been worked out,
 * so the deletions it holds are released only after the dialog has closed. The message boxes share
 * run_box; the file dialogs use the static functions of QFileDialog.
 */
#include "ui/platform/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

#include "ui/platform/box_loops.h"
#include "ui/platform/dialog_parent.h"

namespace bunkhold::ui::platform {

namespace {
// Not owned: whoever installs a hook keeps it alive until another, or nullptr, is set.
DialogHook* g_hook = nullptr;
// A QPointer turns null when the window is destroyed, so box_parent then gives nullptr instead of
// a dangling pointer.
QPointer<QWidget> g_fallback;
}  // namespace

void set_fallback_parent(QWidget* window) {
    g_fallback = window;
}
QWidget* box_parent(QWidget* parent) {
    return parent ? parent : g_fallback.data();
}

void set_dialog_hook(DialogHook* hook) {
    g_hook = hook;
}
DialogHook* dialog_hook() {
    return g_hook;
}

namespace {
// A box's text is shown as written: it often carries a stored name or a database's own message, which Qt
// would otherwise take as markup when it looks like some.
QMessageBox::StandardButton run_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, text, buttons, box_parent(parent));
    box.setTextFormat(Qt::PlainText);
    // A result of -1 counts as Cancel, without asking for the clicked button; ask_yes_no turns
    // that into false, since it accepts only Yes.
    if (box.exec() == -1) return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}
}  // namespace

void show_info(QWidget* parent, const QString& title, const QString& text) {
    const OpenBox open;
    // The hook's box returns void, so this return just skips the real box.
    if (g_hook) return g_hook->box(box_parent(parent), BoxKind::Information, title, text);
    run_box(parent, QMessageBox::Information, title, text, QMessageBox::Ok);
}

void show_warning(QWidget* parent, const QString& title, const QString& text) {
    const OpenBox open;
    if (g_hook) return g_hook->box(box_parent(parent), BoxKind::Warning, title, text);
    run_box(parent, QMessageBox::Warning, title, text, QMessageBox::Ok);
}

void show_error(QWidget* parent, const QString& title, const QString& text) {
    const OpenBox open;
    if (g_hook) return g_hook->box(box_parent(parent), BoxKind::Error, title, text);
    run_box(parent, QMessageBox::Critical, title, text, QMessageBox::Ok);
}

bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) {
    const OpenBox open;
    if (g_hook) {
        // Two calls on the hook: box reports the question and the window it would lie over, then
        // question supplies the answer.
        g_hook->box(box_parent(parent), BoxKind::YesNo, title, text);
        return g_hook->question(BoxKind::YesNo, title, text) == Answer::Yes;
    }
    return run_box(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

Answer ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text) {
    const OpenBox open;
    if (g_hook) {
        g_hook->box(box_parent(parent), BoxKind::YesNoCancel, title, text);
        return g_hook->question(BoxKind::YesNoCancel, title, text);
    }
    auto r = run_box(parent, QMessageBox::Question, title, text,
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (r == QMessageBox::Yes) return Answer::Yes;
    if (r == QMessageBox::No) return Answer::No;
    // Whatever is neither Yes nor No, including the Cancel that run_box gives for -1, ends here.
    return Answer::Cancel;
}

QString get_open_file_name(QWidget* parent, const QString& caption, const QString& dir,
                           const QString& filter) {
    const OpenBox open;
    if (g_hook) return g_hook->file(DialogHook::FileKind::Open, caption, dir, filter);
    return QFileDialog::getOpenFileName(box_parent(parent), caption, dir, filter);
}

QString get_save_file_name(QWidget* parent, const QString& caption, const QString& dir,
                           const QString& filter) {
    const OpenBox open;
    if (g_hook) return g_hook->file(DialogHook::FileKind::Save, caption, dir, filter);
    return QFileDialog::getSaveFileName(box_parent(parent), caption, dir, filter);
}

QString get_existing_directory(QWidget* parent, const QString& caption, const QString& dir) {
    const OpenBox open;
    if (g_hook) return g_hook->file(DialogHook::FileKind::Folder, caption, dir, {});
    return QFileDialog::getExistingDirectory(box_parent(parent), caption, dir);
}

}  // namespace bunkhold::ui::platform
