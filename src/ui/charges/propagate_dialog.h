#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QRadioButton;

namespace bunkhold::ui {

// The question asked when an amount changes: does the change reach existing assignments, and this
// month's unpaid bill? Modal; shows itself. When it closes (Apply, Cancel or the window's close button)
// it calls on_close, after which cancelled(), scope() and apply_current() hold the answer.
class PropagateDialog : public QDialog {
    Q_OBJECT
public:
    PropagateDialog(QWidget* parent, const QString& title, const QString& msg, bool show_scope = true,
                    std::function<void(PropagateDialog&)> on_close = {});

    // True unless Apply was pressed.
    bool cancelled() const { return cancelled_; }
    // "new_only" or "also_existing".
    QString scope() const { return scope_; }
    bool apply_current() const { return apply_current_; }

private:
    void apply();

    std::function<void(PropagateDialog&)> on_close_;
    QRadioButton* new_only_ = nullptr;
    QRadioButton* also_existing_ = nullptr;
    QRadioButton* upcoming_only_ = nullptr;
    QRadioButton* also_current_ = nullptr;
    bool show_scope_;
    bool cancelled_ = true;
    QString scope_ = "new_only";
    bool apply_current_ = false;
};

}  // namespace bunkhold::ui
