#include "ui/widgets/toast.h"
#include "ui/widgets/theme.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/platform/fonts.h"
#include "ui/widgets/plain_text.h"

namespace bunkhold::ui {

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
    label->setMaximumWidth(300);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    toast->adjustSize();
    if (parent) {
        QPoint centre = parent->mapToGlobal(parent->rect().center());
        toast->move(centre - QPoint(150, 40));
    }
    toast->show();
    QTimer::singleShot(duration, toast, &QWidget::close);
    return toast;
}

}  // namespace bunkhold::ui
