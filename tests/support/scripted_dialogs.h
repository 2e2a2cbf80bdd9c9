#pragma once

#include <QString>
#include <QStringList>

#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <vector>

#include "ui/platform/desktop.h"
#include "ui/platform/dialogs.h"

namespace bunkhold::test {

using ui::platform::Answer;
using ui::platform::BoxKind;

struct ShownBox {
    BoxKind kind;
    QString title;
    QString text;
    QPointer<QWidget> over = {};  // the window the box went over
};

// Answers every message box and file dialog while it lives, and records what was shown.
// A question with no scripted answer gets Yes; a file dialog with no scripted name is cancelled.
class ScriptedDialogs : public ui::platform::DialogHook {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void next_answer(Answer a) { answers_.push_back(a); }
    void next_file(const QString& path) { files_.push_back(path); }
    // While the next box or file dialog titled `title` is open, runs `work` in an event loop of the box's
    // own, as a real box would run it (a timer, or a click that reaches the main window past the modal box),
    // and answers the box once what `work` set off has been delivered.
    void while_box_open(const QString& title, std::function<void()> work) {
        while_open_title_ = title;
        while_open_ = std::move(work);
    }

    const std::vector<ShownBox>& shown() const { return shown_; }
    // The folder each file dialog was to open in, in order.
    const std::vector<QString>& file_dirs() const { return file_dirs_; }
    void clear() { shown_.clear(); }
    // The last box shown; fails the test when there was none.
    ShownBox last() const;
    bool any(BoxKind kind) const;
    // Whether a box of that kind was shown whose text contains `part`.
    bool shown_with(BoxKind kind, const QString& part) const;

    void box(QWidget* over, BoxKind kind, const QString& title, const QString& text) override;
    Answer question(BoxKind kind, const QString& title, const QString& text) override;
    QString file(FileKind kind, const QString& caption, const QString& dir, const QString& filter) override;

private:
    void run_while_open(const QString& title);

    std::deque<Answer> answers_;
    std::deque<QString> files_;
    std::vector<ShownBox> shown_;
    std::vector<QString> file_dirs_;
    QString while_open_title_;
    std::function<void()> while_open_;
};

// Records every file the program asks the desktop to open.
class RecordingDesktop : public ui::platform::DesktopHook {
public:
    RecordingDesktop();
    ~RecordingDesktop() override;
    bool open(const QString& path) override;
    QStringList opened;
};

}  // namespace bunkhold::test
