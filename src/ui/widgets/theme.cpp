#include "ui/widgets/theme.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>

#include "ui/platform/fonts.h"

namespace bunkhold::ui {

PageHeader page_header(QWidget* parent, const QString& title, const QString& title_name,
                       const QString& status_name, const HeaderLook& look) {
    PageHeader h;
    h.widget = new QWidget(parent);
    auto* row = new QHBoxLayout(h.widget);
    row->setContentsMargins(0, 0, 0, 0);
    if (!look.band.isEmpty()) {
        fill_background(h.widget, QColor(look.band));
        row->setContentsMargins(16, 10, 16, 10);
    }
    h.title = new QLabel(title, h.widget);
    h.title->setObjectName(title_name);
    h.title->setFont(platform::font("Arial", 18, true));
    if (!look.title_colour.isEmpty()) h.title->setStyleSheet(QString("color: %1;").arg(look.title_colour));
    row->addWidget(h.title);
    if (look.centred) {
        h.title->setAlignment(Qt::AlignCenter);
        h.title->setContentsMargins(0, 20, 0, 20);
    } else {
        row->addStretch(1);
    }
    if (status_name.isEmpty()) return h;
    h.status = new QLabel(look.status_text, h.widget);
    h.status->setObjectName(status_name);
    if (look.status_size > 0) h.status->setFont(platform::font("Arial", look.status_size));
    h.status->setStyleSheet(QString("color: %1;").arg(look.status_colour));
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
