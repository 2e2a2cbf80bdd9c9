#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

#include "session/currency.h"

namespace {

// Every currency symbol the hostel forms offer has each of its characters in some installed font, so no
// symbol is drawn as a missing-glyph box on a machine set up from scripts/packages.txt.
TEST(CurrencyGlyphs, EverySymbolIsCoveredByAnInstalledFont) {
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    QStringList uncovered;
    for (const auto& option : bunkhold::session::CURRENCY_OPTIONS) {
        const QString symbol = QString::fromUtf8(option.symbol);
        for (const char32_t ch : symbol.toUcs4()) {
            bool covered = false;
            for (const QString& family : families) {
                QFont font(family);
                font.setStyleStrategy(QFont::NoFontMerging);
                if (QFontMetrics(font).inFontUcs4(ch)) {
                    covered = true;
                    break;
                }
            }
            if (!covered)
                uncovered << QStringLiteral("%1 %2 U+%3")
                                 .arg(QString::fromUtf8(option.code), symbol)
                                 .arg(uint(ch), 4, 16, QChar('0'));
        }
    }
    EXPECT_TRUE(uncovered.isEmpty()) << uncovered.join(", ").toStdString();
}

}  // namespace
