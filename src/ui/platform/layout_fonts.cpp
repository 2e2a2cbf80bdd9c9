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
    for (const char* missing : {"Segoe UI"})
        if (!QFontDatabase::hasFamily(QString::fromLatin1(missing)))
            QFont::insertSubstitution(QString::fromLatin1(missing), sans);
}

}  // namespace bunkhold::ui::platform
