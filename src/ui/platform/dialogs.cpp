#include "ui/platform/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

#include "ui/platform/dialog_parent.h"

namespace bunkhold::ui::platform {

namespace {
DialogHook* g_hook = nullptr;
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

void show_info(QWidget* parent, const QString& title, const QString& text) {
    if (g_hook) return g_hook->box(BoxKind::Information, title, text);
    QMessageBox::information(box_parent(parent), title, text);
}

void show_warning(QWidget* parent, const QString& title, const QString& text) {
    if (g_hook) return g_hook->box(BoxKind::Warning, title, text);
    QMessageBox::warning(box_parent(parent), title, text);
}

void show_error(QWidget* parent, const QString& title, const QString& text) {
    if (g_hook) return g_hook->box(BoxKind::Error, title, text);
    QMessageBox::critical(box_parent(parent), title, text);
}

bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) {
    if (g_hook) {
        g_hook->box(BoxKind::YesNo, title, text);
        return g_hook->question(BoxKind::YesNo, title, text) == Answer::Yes;
    }
    return QMessageBox::question(box_parent(parent), title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

Answer ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text) {
    if (g_hook) {
        g_hook->box(BoxKind::YesNoCancel, title, text);
        return g_hook->question(BoxKind::YesNoCancel, title, text);
    }
    auto r = QMessageBox::question(box_parent(parent), title, text,
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (r == QMessageBox::Yes) return Answer::Yes;
    if (r == QMessageBox::No) return Answer::No;
    return Answer::Cancel;
}

QString get_open_file_name(QWidget* parent, const QString& caption, const QString& dir,
                           const QString& filter) {
    if (g_hook) return g_hook->file(DialogHook::FileKind::Open, caption, dir, filter);
    return QFileDialog::getOpenFileName(box_parent(parent), caption, dir, filter);
}

QString get_save_file_name(QWidget* parent, const QString& caption, const QString& dir,
                           const QString& filter) {
    if (g_hook) return g_hook->file(DialogHook::FileKind::Save, caption, dir, filter);
    return QFileDialog::getSaveFileName(box_parent(parent), caption, dir, filter);
}

QString get_existing_directory(QWidget* parent, const QString& caption, const QString& dir) {
    if (g_hook) return g_hook->file(DialogHook::FileKind::Folder, caption, dir, {});
    return QFileDialog::getExistingDirectory(box_parent(parent), caption, dir);
}

}  // namespace bunkhold::ui::platform
