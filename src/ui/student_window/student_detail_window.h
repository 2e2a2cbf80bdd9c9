#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QTabWidget;

namespace bunkhold::ui {

// The student window: a separate, non-modal top-level window filling the screen, holding the student's
// tabs in the notebook `nb`, the first being the Details tab. It shows itself when built; an unknown
// student gives an error and the window goes away at once. Closing it calls `on_close`.
class StudentDetailWindow : public QWidget {
    Q_OBJECT
public:
    StudentDetailWindow(QWidget* parent, const QString& student_id, const QString& username = {},
                        std::function<void()> on_close = {});

    const QString& student_id() const { return student_id_; }
    const QString& username() const { return username_; }

    QTabWidget* nb = nullptr;
    QWidget* tab_details = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString student_id_;
    QString username_;
    std::function<void()> on_close_;
};

}  // namespace bunkhold::ui
