/*
 * Takes the place of dialogs and of opening files on the desktop, so tests run without a user.
 * Constructors register the object as the hook and destructors clear it to null without restoring
 * an earlier one, so lifetimes should not overlap. Calls are recorded, and replies come from
 * queues in order.
 */
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <utility>

namespace bunkhold::test {

ScriptedDialogs::ScriptedDialogs() {
    ui::platform::set_dialog_hook(this);
}
ScriptedDialogs::~ScriptedDialogs() {
    ui::platform::set_dialog_hook(nullptr);
}

ShownBox ScriptedDialogs::last() const {
    if (shown_.empty()) {
        // The failure does not stop the test, so a blank box is returned instead of reading an
        // empty list.
        ADD_FAILURE() << "no message box was shown";
        return {BoxKind::Information, {}, {}, {}};
    }
    return shown_.back();
}

bool ScriptedDialogs::any(BoxKind kind) const {
    for (const auto& b : shown_)
        if (b.kind == kind) return true;
    return false;
}

bool ScriptedDialogs::shown_with(BoxKind kind, const QString& part) const {
    for (const auto& b : shown_)
        if (b.kind == kind && b.text.contains(part)) return true;
    return false;
}

void ScriptedDialogs::box(QWidget* over, BoxKind kind, const QString& title, const QString& text) {
    // Recorded first, so the work run while it is open can already see it.
    shown_.push_back({kind, title, text, over});
    run_while_open(title);
}

void ScriptedDialogs::run_while_open(const QString& title) {
    if (!while_open_ || title != while_open_title_) return;
    // Emptied before it runs, so the work happens once, even if it opens a box with the same
    // title.
    const auto work = std::exchange(while_open_, {});
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        work();
        // Queued behind what `work` posted, so the box's loop delivers that first.
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
    });
    loop.exec();
}

Answer ScriptedDialogs::question(BoxKind, const QString&, const QString&) {
    // With no answers left, every question gets Yes.
    if (answers_.empty()) return Answer::Yes;
    Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

QString ScriptedDialogs::file(FileKind, const QString& caption, const QString& dir, const QString&) {
    file_dirs_.push_back(dir);
    run_while_open(caption);
    // An empty name is also what a cancelled Qt file dialog gives.
    if (files_.empty()) return {};
    QString f = files_.front();
    files_.pop_front();
    return f;
}

RecordingDesktop::RecordingDesktop() {
    ui::platform::set_desktop_hook(this);
}
RecordingDesktop::~RecordingDesktop() {
    ui::platform::set_desktop_hook(nullptr);
}

bool RecordingDesktop::open(const QString& path) {
    opened << path;
    return true;
}

}  // namespace bunkhold::test
