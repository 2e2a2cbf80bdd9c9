/*
 * Logs the visit and fills a read-only text view with a logo, if one can be loaded, followed by
 * the product description.
 */
#include "ui/help/about_page.h"

#include <QDir>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include "activity/log_store.h"
#include "session/state.h"
#include "ui/help/product_info.h"
#include "ui/help/reading_page.h"
#include "ui/help/text_view.h"

namespace bunkhold::ui {

AboutPage::AboutPage(QWidget* parent, const QString&) : QWidget(parent) {
    setObjectName("aboutPage");
    activity::log_action(session::current_user(), "About Page", "About page loaded");
    text_ = build_reading_page(this, "About");
    insert_about();
    text_->setReadOnly(true);
}

std::optional<QImage> AboutPage::load_logo() {
    for (const char* name : {"assets/icon.png", "assets/icon.ico"}) {
        const QString path = QDir::current().filePath(name);
        if (!QFileInfo::exists(path)) continue;
        QImage image;
        // A file that exists but can't be decoded does not end the search; the next name is tried.
        if (image.load(path)) return image;
    }
    return std::nullopt;
}

void AboutPage::insert_about() {
    logo_ = load_logo();
    QTextCursor cursor(text_->document());
    cursor.movePosition(QTextCursor::Start);
    if (logo_) {
        const QUrl name(QStringLiteral("about-logo"));
        // insertImage() refers to the picture by name only, so the image is registered in the
        // document under the same name first.
        text_->document()->addResource(QTextDocument::ImageResource, name, *logo_);
        cursor.insertImage(name.toString());
        cursor.insertText("\n\n");
    }
    cursor.insertText(about_text());
    // The text went in through a separate cursor; this one is the view's own and brings the top
    // into sight.
    text_->moveCursor(QTextCursor::Start);
}

}  // namespace bunkhold::ui
