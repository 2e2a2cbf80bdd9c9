#pragma once

#include <QString>

class QWidget;

namespace bunkhold::ui::platform {

// Every message box, question and file dialog of the program goes through here, so tests can answer them.

enum class BoxKind { Information, Warning, Error, YesNo, YesNoCancel };
enum class Answer { Yes, No, Cancel };

void show_info(QWidget* parent, const QString& title, const QString& text);
void show_warning(QWidget* parent, const QString& title, const QString& text);
void show_error(QWidget* parent, const QString& title, const QString& text);
bool ask_yes_no(QWidget* parent, const QString& title, const QString& text);
Answer ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text);

// Empty string when the user cancels.
QString get_open_file_name(QWidget* parent, const QString& caption, const QString& dir = {},
                           const QString& filter = {});
QString get_save_file_name(QWidget* parent, const QString& caption, const QString& dir = {},
                           const QString& filter = {});
QString get_existing_directory(QWidget* parent, const QString& caption, const QString& dir = {});

// Replaces the real dialogs while installed (tests).
class DialogHook {
public:
    virtual ~DialogHook() = default;
    // `over`: the window the box would be shown over (nullptr: none).
    virtual void box(QWidget* over, BoxKind kind, const QString& title, const QString& text) = 0;
    // Answer for a question box (YesNo or YesNoCancel).
    virtual Answer question(BoxKind kind, const QString& title, const QString& text) = 0;
    enum class FileKind { Open, Save, Folder };
    virtual QString file(FileKind kind, const QString& caption, const QString& dir, const QString& filter) = 0;
};

void set_dialog_hook(DialogHook* hook);
DialogHook* dialog_hook();

}  // namespace bunkhold::ui::platform
