#include "ui/platform/layout_fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace bunkhold::ui::platform {

void use_layout_fonts() {
    const QString sans = QStringLiteral("DejaVu Sans");
    if (!QFontDatabase::hasFamily(sans)) return;
    QFont base = QApplication::font();
    base.setFamily(sans);
    QApplication::setFont(base);
    if (!QFontDatabase::hasFamily(QStringLiteral("Segoe UI")))
        QFont::insertSubstitution(QStringLiteral("Segoe UI"), sans);
    // The emoji of labels and buttons are drawn in colour from the emoji font: tried first, before the
    // symbol fonts fontconfig offers (their outline emoji are taller and would change every row's height).
    const QString emoji = QStringLiteral("Noto Color Emoji");
    if (!QFontDatabase::hasFamily(emoji)) return;
    const QString liberation = QStringLiteral("Liberation Sans");
    for (const char* name : {"DejaVu Sans", "Segoe UI", "Arial", "Helvetica", "Liberation Sans"}) {
        const QString family = QString::fromLatin1(name);
        // A family the machine lacks keeps the font that stands in for it as its first choice.
        if (!QFontDatabase::hasFamily(family) && QFont::substitutes(family).isEmpty())
            QFont::insertSubstitution(family, liberation);
        QFont::insertSubstitution(family, emoji);
    }
}

}  // namespace bunkhold::ui::platform
