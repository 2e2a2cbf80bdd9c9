#include "ui/widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>

#include "ui/platform/fonts.h"

namespace bunkhold::ui {

PageHeader page_header(QWidget* parent, const QString& title, const QString& title_name,
                       const QString& status_name) {
    PageHeader h;
    h.widget = new QWidget(parent);
    auto* row = new QHBoxLayout(h.widget);
    row->setContentsMargins(0, 0, 0, 0);
    h.title = new QLabel(title, h.widget);
    h.title->setObjectName(title_name);
    h.title->setFont(platform::font("Arial", 18, true));
    h.title->setStyleSheet(QString("color: %1;").arg(theme::TITLE_TEXT));
    row->addWidget(h.title);
    row->addStretch(1);
    if (status_name.isEmpty()) return h;
    h.status = new QLabel("Ready", h.widget);
    h.status->setObjectName(status_name);
    h.status->setFont(platform::font("Arial", 10));
    h.status->setStyleSheet(QString("color: %1;").arg(theme::SUCCESS));
    row->addWidget(h.status);
    return h;
}

void fill_background(QWidget* w, const QColor& colour) {
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
}

QLabel* section_title(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setFont(platform::font("Arial", 11, true));
    label->setStyleSheet(QString("color: %1;").arg(theme::SECONDARY_TEXT));
    return label;
}

}  // namespace bunkhold::ui
