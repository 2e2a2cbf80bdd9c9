/*
 * Tests the help page: its list of topics, the text shown for the chosen topic, the search marks
 * and the hover colours. Each test calls open() first, which logs in an admin and shows a fresh
 * page on "Welcome". Clicking a topic label replaces the text and moves the bold font to that
 * label, while the search term stays in force and is matched against the new text.
 */
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include <memory>

#include "session/state.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "support/ui_input.h"
#include "ui/help/help_page.h"

using namespace bunkhold;
using test::child;
using test::click;

namespace {

class HelpUi : public test::AppTest {
protected:
    // The fixture owns the page, and a further call would replace it, which would leave pointers
    // to the old page's labels invalid.
    ui::HelpPage* open() {
        session::set_logged_in("admin", "Admin", 1);
        page = std::make_unique<ui::HelpPage>(nullptr, "admin");
        page->resize(1000, 700);
        page->show();
        return page.get();
    }
    QString text() { return child<QTextEdit>(page.get(), "topicText")->toPlainText(); }
    // Finds a label by its title, not its position. An unknown title is recorded as a test failure
    // and gives nullptr.
    ui::TopicLabel* label(const QString& title) {
        for (auto* l : page->findChildren<ui::TopicLabel*>())
            if (l->title() == title) return l;
        ADD_FAILURE() << "no topic " << title.toStdString();
        return nullptr;
    }
    std::unique_ptr<ui::HelpPage> page;
};

TEST_F(HelpUi, OpensOnWelcomeWithTwentySixTopicsAndLogsOnce) {
    open();
    EXPECT_EQ(page->current_topic(), "Welcome");
    EXPECT_EQ(child<QLabel>(page.get(), "topicTitle")->text(), "Welcome");
    EXPECT_TRUE(text().startsWith("Welcome to Bunkhold Hostel Management System (BHMS)\n"));
    EXPECT_TRUE(label("Welcome")->font().bold());
    EXPECT_FALSE(label("FAQ")->font().bold());

    QStringList titles;
    // Each topic is a pair whose first part is the title. The order matters as well as the number,
    // so the first, the fifteenth (index 14) and the last are checked.
    for (const auto& t : ui::help::build_topics()) titles << t.first;
    ASSERT_EQ(titles.size(), 26);
    EXPECT_EQ(titles.first(), "Welcome");
    EXPECT_EQ(titles[14], "Backup & Data Safety");
    EXPECT_EQ(titles.last(), "Contact Support");

    auto entries = test::log_entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], (std::vector<std::string>{"admin", "Help Page", "Help page loaded"}));
}

TEST_F(HelpUi, ClickingATopicShowsItsText) {
    open();
    QTest::mouseClick(label("Backup & Data Safety"), Qt::LeftButton);
    EXPECT_EQ(page->current_topic(), "Backup & Data Safety");
    EXPECT_TRUE(text().contains("Documents/Bunkhold/database/bunkhold_logs.db"));
    EXPECT_TRUE(label("Backup & Data Safety")->font().bold());
    EXPECT_FALSE(label("Welcome")->font().bold());
    QTest::mouseClick(label("Contact Support"), Qt::LeftButton);
    EXPECT_TRUE(text().contains("support@quenmark.example"));
    EXPECT_TRUE(text().contains("+1 555 0100"));
}

TEST_F(HelpUi, SearchMarksEveryMatchInAnyCaseAcrossTopicsUntilCleared) {
    open();
    auto* search = child<QLineEdit>(page.get(), "helpSearchEdit");
    // Blanks around the term are dropped and case is ignored, so "  BEDS " has to find the same
    // places as "beds" in the lowered text.
    QTest::keyClicks(search, "  BEDS ");
    const QString plain = text().toLower();
    const int expected = plain.count("beds");
    // Without this check the test could pass with no match at all, as the loop over the hits would
    // then have nothing to compare.
    ASSERT_GT(expected, 0);
    auto hits = page->search_hits();
    ASSERT_EQ(int(hits.size()), expected);
    for (const auto& [start, length] : hits) EXPECT_EQ(plain.mid(start, length), "beds");

    // The search field is not touched here: the hits must be worked out again for the new topic's
    // text.
    QTest::mouseClick(label("Rooms & Beds"), Qt::LeftButton);
    EXPECT_EQ(int(page->search_hits().size()), text().toLower().count("beds"));
    EXPECT_GT(page->search_hits().size(), 1u);

    click(page.get(), "helpClearButton");
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_TRUE(page->search_hits().empty());

    // A term made of blanks alone counts as no search and does not mark every space in the text.
    QTest::keyClicks(search, "   ");
    EXPECT_TRUE(page->search_hits().empty());
    search->clear();
    QTest::keyClicks(search, "room types");  // the inner blank is matched as typed
    for (const auto& [start, length] : page->search_hits())
        EXPECT_EQ(text().mid(start, length).toLower(), "room types");
    EXPECT_FALSE(page->search_hits().empty());
}

TEST_F(HelpUi, HoverDarkensOtherTopicsButNotTheCurrentOne) {
    open();
    auto* faq = label("FAQ");
    const QString normal = faq->styleSheet();
    // Enter and leave events are sent directly, so the result does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(faq, &enter);
    EXPECT_TRUE(faq->styleSheet().contains("#22304A"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(faq, &leave);
    EXPECT_EQ(faq->styleSheet(), normal);

    auto* welcome = label("Welcome");
    const QString current = welcome->styleSheet();
    QApplication::sendEvent(welcome, &enter);
    EXPECT_EQ(welcome->styleSheet(), current);
}

}  // namespace
