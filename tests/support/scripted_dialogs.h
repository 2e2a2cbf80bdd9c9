#pragma once

#include <QString>
#include <QStringList>

#include <deque>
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
};

// Answers every message box and file dialog while it lives, and records what was shown.
// A question with no scripted answer gets Yes; a file dialog with no scripted name is cancelled.
class ScriptedDialogs : public ui::platform::DialogHook {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void next_answer(Answer a) { answers_.push_back(a); }
    void next_file(const QString& path) { files_.push_back(path); }

    const std::vector<ShownBox>& shown() const { return shown_; }
    // The folder each file dialog was to open in, in order.
    const std::vector<QString>& file_dirs() const { return file_dirs_; }
    void clear() { shown_.clear(); }
    // The last box shown; fails the test when there was none.
    ShownBox last() const;
    bool any(BoxKind kind) const;
    // Whether a box of that kind was shown whose text contains `part`.
    bool shown_with(BoxKind kind, const QString& part) const;

    void box(BoxKind kind, const QString& title, const QString& text) override;
    Answer question(BoxKind kind, const QString& title, const QString& text) override;
    QString file(FileKind kind, const QString& caption, const QString& dir, const QString& filter) override;

private:
    std::deque<Answer> answers_;
    std::deque<QString> files_;
    std::vector<ShownBox> shown_;
    std::vector<QString> file_dirs_;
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
