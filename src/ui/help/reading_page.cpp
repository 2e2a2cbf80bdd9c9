/*
 * Sets up the layout shared by the reading pages and returns its empty text view for the caller to
 * fill.
 */
#include "ui/help/reading_page.h"

#include <QVBoxLayout>
#include <QWidget>

#include "ui/help/text_view.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

TextView* build_reading_page(QWidget* page, const QString& name) {
    // A QWidget subclass paints the background from its style sheet only with this attribute set.
    page->setAttribute(Qt::WA_StyledBackground, true);
    page->setStyleSheet((QString("#%1 { background: ") + theme::CONTENT_BG + "; }").arg(page->objectName()));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* text = new TextView(page, platform::font("Consolas", 11));
    text->setObjectName("textArea");
    text->setAccessibleName(name);
    layout->addWidget(text);
    return text;
}

}  // namespace bunkhold::ui
