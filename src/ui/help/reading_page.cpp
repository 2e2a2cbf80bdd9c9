#include "ui/help/reading_page.h"

#include <QVBoxLayout>
#include <QWidget>

#include "ui/help/text_view.h"
#include "ui/platform/fonts.h"

namespace bunkhold::ui {

TextView* build_reading_page(QWidget* page) {
    page->setAttribute(Qt::WA_StyledBackground, true);
    page->setStyleSheet(QStringLiteral("#%1 { background: #ECF0F1; }").arg(page->objectName()));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* text = new TextView(page, platform::font("Consolas", 11));
    text->setObjectName("textArea");
    layout->addWidget(text);
    return text;
}

}  // namespace bunkhold::ui
