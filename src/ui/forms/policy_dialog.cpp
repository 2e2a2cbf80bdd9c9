/*
 * Shows the policy text in a modal dialog that opens from its own constructor and answers through
 * a callback instead of a return value. Ticking the box enables the button, which stores the
 * acceptance, sets accepted_, closes the dialog and then runs the callback. A close request is
 * granted only once accepted_ is set; before that it is turned down and passed to the parent's
 * window. While open, the dialog filters the events of the whole application to send the wheel to
 * the text.
 */
#include "ui/forms/policy_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "session/accounts.h"
#include "ui/help/product_info.h"
#include "ui/help/text_view.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/spoken_name.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

PolicyDialog::PolicyDialog(QWidget* parent, const QString& username, std::function<void()> on_accept)
    : QDialog(parent), username_(username), on_accept_(std::move(on_accept)) {
    setObjectName("policyDialog");
    setWindowTitle("Policies Agreement");
    // Qt deletes the dialog after a granted close, so its creator must not delete it again. The
    // deletion waits for the event loop, which lets accept_policy() finish after its call to
    // close().
    setAttribute(Qt::WA_DeleteOnClose);
    // No close button in the title bar: accepting is the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(720, 600);
    setStyleSheet((QString("#policyDialog { background: ") + theme::BACKGROUND + "; }"));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->geometry();
        // Takes half of the fixed 720 by 600 size from the screen's centre: at 1920 by 1080 the
        // corner lands at 960 - 360 = 600 and 540 - 300 = 240. A new size needs new halves here.
        move(g.x() + g.width() / 2 - 360, g.y() + g.height() / 2 - 300);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QLabel("Privacy Policy & Terms", this);
    header->setObjectName("policyHeader");
    header->setFixedHeight(50);
    header->setAlignment(Qt::AlignCenter);
    header->setFont(platform::font("Segoe UI", 14, true));
    header->setStyleSheet(
        QString("#policyHeader { background: %1; color: %2; }").arg(theme::DIALOG_HEADER, theme::ON_FILL));
    layout->addWidget(header);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(15, 10, 15, 10);
    text_ = new TextView(this, platform::font("Consolas", 10));
    text_->setObjectName("policyText");
    name_after(text_, header->text());
    text_->setStyleSheet(QString("QTextEdit { background: %1; color: %2; border: 1px solid %3; }")
                             .arg(theme::SURFACE, theme::TITLE_TEXT, theme::FRAME_BORDER));
    text_->document()->setDocumentMargin(10);
    text_->setPlainText(policy_text());
    text_->setReadOnly(true);
    body->addWidget(text_, 1);

    // The doubled ampersand shows as one; a single one would mark a shortcut letter.
    agree_ = new QCheckBox("I agree to the Terms && Conditions and Privacy Policy", this);
    agree_->setObjectName("policyAgree");
    agree_->setFont(platform::font("Segoe UI", 10));
    body->addWidget(agree_);

    accept_ = new QPushButton("Accept && Continue", this);
    accept_->setObjectName("policyAccept");
    accept_->setFont(platform::font("Segoe UI", 11, true));
    accept_->setStyleSheet((QString("#policyAccept { color: ") + theme::ON_FILL +
                            "; border: none; padding: 8px 25px; background: " + theme::ACCENT +
                            "; }#policyAccept:pressed { background: " + theme::ACCENT_ACTIVE +
                            "; }#policyAccept:focus { border: 2px solid " + theme::ACCENT_PRESSED +
                            "; }#policyAccept:disabled { background: " + theme::DISABLED_SOFT + "; }"));
    // Matches the box, which starts unticked; on_tick() keeps the two in step from here on.
    accept_->setEnabled(false);
    body->addWidget(accept_, 0, Qt::AlignHCenter);
    layout->addLayout(body, 1);

    connect(agree_, &QCheckBox::toggled, this, &PolicyDialog::on_tick);
    connect(accept_, &QPushButton::clicked, this, &PolicyDialog::accept_policy);

    // While the dialog is open the wheel scrolls the policy text wherever the pointer is.
    qApp->installEventFilter(this);
    setModal(true);
    // Unlike exec(), show() returns at once, so the constructor ends while the dialog is still
    // open.
    show();
    activateWindow();
    agree_->setFocus();
}

PolicyDialog::~PolicyDialog() {
    // Covers a dialog destroyed without acceptance, for example along with its parent. After an
    // acceptance the filter is already removed, and Qt ignores a second removal.
    qApp->removeEventFilter(this);
}

void PolicyDialog::reject() {}

void PolicyDialog::closeEvent(QCloseEvent* event) {
    if (accepted_) {
        event->accept();
        return;
    }
    // Without accepting, the one way out is closing the program: a close request here goes to the
    // program's window, whose close handler asks and exits (the program's window itself gets no close
    // request from the window system while this modal dialog is open).
    event->ignore();
    if (QWidget* p = parentWidget()) p->window()->close();
}

bool PolicyDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        // The remainder is a member so that it lasts from one wheel event to the next.
        scroll_by_wheel(text_, text_->line_height(), static_cast<QWheelEvent*>(event), wheel_remainder_);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PolicyDialog::on_tick(bool ticked) {
    accept_->setEnabled(ticked);
}

void PolicyDialog::accept_policy() {
    guarded(this, "Database Error", [this] {
        if (!agree_->isChecked()) return;
        // Storing comes first: if it throws, accepted_ stays false, the dialog stays open and the
        // callback does not run.
        session::accept_policy(username_.toStdString());
        accepted_ = true;
        // Done before closing, since the object outlives close() for a while and would otherwise
        // still take wheel events.
        qApp->removeEventFilter(this);
        // Copied out so that the call below does not depend on a member of a closed dialog.
        auto on_accept = on_accept_;
        close();
        if (on_accept) on_accept();
    });
}

void PolicyDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Hand the keyboard back to the window underneath, also where no window manager does it.
    if (QWidget* p = parentWidget()) p->window()->activateWindow();
}

}  // namespace bunkhold::ui
