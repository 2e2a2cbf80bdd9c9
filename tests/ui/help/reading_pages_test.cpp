/*
 * Tests the two pages that show fixed text, About and Policies: the text itself, that it cannot be
 * edited, and that opening a page is logged. The About page may put a logo before its text, taken
 * from an assets folder under the current directory, so the fixture moves that directory into the
 * temporary home.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "session/state.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "ui/help/about_page.h"
#include "ui/help/policies_page.h"
#include "ui/help/product_info.h"
#include "ui/help/text_view.h"

using namespace bunkhold;

namespace {

class ReadingPages : public test::AppTest {
protected:
    // The base setup must run first because it provides home. In the new directory there is no
    // logo until a test writes one.
    void SetUp() override {
        AppTest::SetUp();
        old_dir = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(home->path().string()));
        session::set_logged_in("sam", "Manager", 1);
    }
    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow, before the base fixture is torn down.
    void TearDown() override {
        QDir::setCurrent(old_dir);
        AppTest::TearDown();
    }
    QString old_dir;
};

TEST_F(ReadingPages, AboutTextStartsAtTheTopWithoutALogoAndCannotBeEdited) {
    QWidget parent;
    ui::AboutPage page(&parent);
    const QString text = page.text_area()->toPlainText();
    EXPECT_TRUE(text.startsWith("\n" + ui::PRODUCT + "\nAbout & Developer Information\n"))
        << text.left(80).toStdString();
    EXPECT_TRUE(text.contains("Developer: Bunkhold Team | Quenmark\n"));
    EXPECT_FALSE(text.contains("Independent Solo Developer"));
    EXPECT_TRUE(text.contains("Version: v1.0 (April 2026)"));
    EXPECT_TRUE(page.text_area()->isReadOnly());

    page.text_area()->setFocus();
    // Typing is tried as well as reading the flag: the text must be the same afterwards.
    QTest::keyClicks(page.text_area(), "typed");
    EXPECT_EQ(page.text_area()->toPlainText(), text);
    EXPECT_TRUE(test::has_log("About Page", "About page loaded"));
}

TEST_F(ReadingPages, AReadableLogoComesFirstAndAnUnreadableOneIsPassedOver) {
    QDir().mkpath("assets");
    {
        // The inner block closes the file, so its bytes are written out before load_logo() looks
        // at it. The file exists but does not decode as an image.
        QFile broken("assets/icon.png");
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not an image");
    }
    EXPECT_FALSE(ui::AboutPage::load_logo().has_value());

    QImage logo(16, 16, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    // Falls back to PNG data under the .ico name where Qt cannot write the ICO format. The broken
    // icon.png is still there, so the loader has to go past it.
    ASSERT_TRUE(logo.save("assets/icon.ico", "ICO") || logo.save("assets/icon.ico", "PNG"));
    ASSERT_TRUE(ui::AboutPage::load_logo().has_value());

    QWidget parent;
    ui::AboutPage page(&parent);
    const QString text = page.text_area()->toPlainText();
    // The image is one object character, then two line breaks, then the text's own empty line.
    EXPECT_EQ(text.at(0), QChar::ObjectReplacementCharacter);
    EXPECT_TRUE(text.mid(1).startsWith("\n\n\n" + ui::PRODUCT));
}

TEST_F(ReadingPages, PoliciesShowTheSharedPolicyText) {
    QWidget parent;
    ui::PoliciesPage page(&parent);
    EXPECT_EQ(page.text_area()->toPlainText(), ui::policy_text());
    const QString text = ui::policy_text();
    EXPECT_TRUE(
        text.startsWith("\nBUNKHOLD HOSTEL MANAGEMENT SYSTEM (BHMS)\nPolicies, Terms & Agreements\n\n"
                        "Developer: Quenmark\nWebsite: [quenmark.example](https://quenmark.example)\n"));
    // Each heading must stand between a rule above and an empty line below; the rule is 44
    // characters long.
    for (const char* heading : {"TERMS & CONDITIONS", "PRIVACY POLICY", "SECURITY POLICY",
                                "ACCEPTABLE USE POLICY", "FINAL ACKNOWLEDGMENT"})
        EXPECT_TRUE(text.contains("\n\n" + ui::section_rule() + "\n\n" + heading + "\n\n")) << heading;
    EXPECT_EQ(ui::section_rule().size(), 44);
    EXPECT_TRUE(page.text_area()->isReadOnly());
    EXPECT_TRUE(test::has_log("Policies Page", "Policies page loaded"));
    EXPECT_EQ(test::log_entries().back()[0], "sam");
}

}  // namespace
