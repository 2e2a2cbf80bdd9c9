#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <map>

class QTabWidget;

namespace bunkhold::ui {

// The student window: a separate, non-modal top-level window filling the screen, holding the student's
// tabs, the first being the Details tab. It shows itself when built; an unknown student gives an error and
// the window goes away at once. Closing it calls `on_close`.
//
// Tabs are reached by key only: add_tab() and show_tab(). A form embedded in a tab reports back through
// the callbacks its opener gives it, never by looking for the window.
class StudentDetailWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* DETAILS_TAB = "details";

    StudentDetailWindow(QWidget* parent, const QString& student_id, const QString& username = {},
                        std::function<void()> on_close = {});

    const QString& student_id() const { return student_id_; }
    const QString& username() const { return username_; }

    // Adds `widget` as the last tab under `key`, or in place of the tab that key already names; the window
    // takes ownership of it.
    void add_tab(const QString& key, const QString& title, QWidget* widget);
    // Selects the tab of `key`; false when there is none.
    bool show_tab(const QString& key);
    // The key of the tab shown; empty when there is none.
    QString current_tab() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString student_id_;
    QString username_;
    std::function<void()> on_close_;
    QTabWidget* nb_ = nullptr;
    std::map<QString, QWidget*> tabs_;
};

}  // namespace bunkhold::ui
