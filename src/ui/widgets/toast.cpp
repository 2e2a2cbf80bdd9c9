/*
 * Builds a frameless window with one centred, word-wrapped label, fits it to the text, places it
 * over the middle of the parent if there is one, and has a single-shot timer close it. Closing
 * also deletes the window, so the returned pointer is good only until then.
 */
#include "ui/widgets/toast.h"
#include "ui/widgets/theme.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

#include "ui/platform/fonts.h"
#include "ui/widgets/plain_text.h"

namespace bunkhold::ui {

namespace {
constexpr int WRAP_WIDTH = 300;
}

QWidget* show_toast(QWidget* parent, const QString& message, int duration, const QString& bg) {
    auto* toast = new QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::ToolTip);
    toast->setObjectName("toast");
    toast->setAttribute(Qt::WA_DeleteOnClose);
    toast->setStyleSheet(QStringLiteral("background: %1;").arg(bg));
    auto* layout = new QVBoxLayout(toast);
    layout->setContentsMargins(20, 10, 20, 10);
    auto* label = text_label(message, toast);
    label->setObjectName("toastMessage");
    set_text_role(label, TextRole::OnFill);
    label->setFont(platform::font("Segoe UI", 10, true));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    // Wrapped at 300 pixels: a word-wrapped label would otherwise choose a narrower shape of its own.
    const QRect wrapped = label->fontMetrics().boundingRect(QRect(0, 0, WRAP_WIDTH, 100000),
                                                            Qt::TextWordWrap | Qt::AlignCenter, message);
    // A short message gives a label as narrow as its text; a single word wider than 300 pixels
    // measures wider than the rectangle and is capped here.
    label->setFixedWidth(std::min(wrapped.width(), WRAP_WIDTH));
    layout->addWidget(label);
    toast->adjustSize();
    if (parent) {
        QPoint centre = parent->mapToGlobal(parent->rect().center());
        toast->move(centre - QPoint(150, 40));
    }
    toast->show();
    // The toast is also the timer's context object, so a toast destroyed early takes the pending
    // close with it.
    QTimer::singleShot(duration, toast, &QWidget::close);
    return toast;
}

}  // namespace bunkhold::ui
