/*
 * Sends a help event to one spot on each kind of tooltip owner and checks that the tip stays on
 * its screen, reads back as the full text and wraps when long. The test first starts its own
 * program again with two offscreen screens, and that child run, known by an environment variable,
 * does the checking. There each combination of text, owner, screen and edge builds a fresh window,
 * moves the resting point to its target and inspects the visible tip.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>

#include "support/long_texts.h"
#include "support/ui_helpers.h"
#include "ui/activity/log_table_model.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/table_columns.h"

using namespace bunkhold;

namespace {

// A laptop's screen and a wide one to its right.
const QRect LAPTOP(0, 0, 1366, 768);
// Begins at x = 1366, just past the laptop's last column at 1365, so a tip running over the
// laptop's right edge would land on this screen.
const QRect WIDE(1366, 0, 1920, 1080);
// Set for the child run, and what keeps that run from starting yet another.
constexpr char ON_TWO_SCREENS[] = "BUNKHOLD_TEST_ON_TWO_SCREENS";

// The offscreen platform makes its screens with the QApplication: the test runs again in a program of its
// own whose platform is told to make the two.
void run_on_two_screens() {
    // Lives until the function returns, so the configuration stays on disk while the child runs.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile config(dir.filePath("screens.json"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QString(R"({"screens": [
        {"name": "laptop", "x": %1, "y": %2, "width": %3, "height": %4},
        {"name": "wide", "x": %5, "y": %6, "width": %7, "height": %8}]})")
                     .arg(LAPTOP.x())
                     .arg(LAPTOP.y())
                     .arg(LAPTOP.width())
                     .arg(LAPTOP.height())
                     .arg(WIDE.x())
                     .arg(WIDE.y())
                     .arg(WIDE.width())
                     .arg(WIDE.height())
                     .toUtf8());
    // Closing writes out the buffered text before the child opens the file.
    config.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName());
    environment.insert(ON_TWO_SCREENS, "1");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Taken from the running test, so the filter still matches after a rename.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    child.start(QCoreApplication::applicationFilePath(),
                {QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    // The default wait is 30 seconds; the child works through many combinations and gets five
    // minutes.
    ASSERT_TRUE(child.waitForFinished(300000));
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output;
    // Exit code 0 is not enough, since a filter that matches no test can end with it too.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// Finds the tip by the object name Qt gives its internal tooltip label; null when none is visible.
QLabel* shown_tip() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "qtooltip_label" && w->isVisible()) return qobject_cast<QLabel*>(w);
    return nullptr;
}

// Where a pointer rests on a tooltip's owner.
struct Rest {
    // Belongs to the host given to make, so it is valid only while that host lives.
    QWidget* widget;
    // In the widget's own coordinates; for cells and headings that widget is the viewport, where
    // Qt delivers their help events.
    QPoint at;
};

// An owner of a tooltip whose text is `tip`, built in `host` and shown: a short text is still cut where the
// owner shows the tooltip only for a cut text.
struct Owner {
    const char* name;
    // Takes tip ready for setToolTip and the raw text for owners that make their own tooltip. It
    // must show the host and process events before it measures, because the resting point depends
    // on the finished layout.
    std::function<Rest(QWidget* host, const QString& tip, const QString& text)> make;
};

const Owner OWNERS[] = {
    {"a button's tooltip",
     [](QWidget* host, const QString& tip, const QString&) {
         auto* button = new QPushButton("Pay", host);
         button->setToolTip(tip);
         host->show();
         QApplication::processEvents();
         return Rest{button, button->rect().center()};
     }},
    {"a label cut short",
     [](QWidget* host, const QString&, const QString& text) {
         auto* label = new ui::ElidedLabel(text, host);
         // Narrow enough to cut even the short text, without which this label would have no
         // tooltip to show.
         label->resize(80, 30);
         host->show();
         QApplication::processEvents();
         return Rest{label, label->rect().center()};
     }},
    {"a list cell's tooltip",
     [](QWidget* host, const QString& tip, const QString&) {
         auto* tree = new QTreeWidget(host);
         tree->setHeaderLabels({"Full Name", "Room"});
         auto* item = new QTreeWidgetItem({"Ali", "Dorm-401A"});
         item->setToolTip(0, tip);
         tree->addTopLevelItem(item);
         tree->resize(400, 150);
         host->show();
         QApplication::processEvents();
         return Rest{tree->viewport(), tree->visualRect(tree->model()->index(0, 0)).center()};
     }},
    {"an activity-log entry",
     [](QWidget* host, const QString&, const QString& text) {
         auto* view = new QTableView(host);
         auto* model = new ui::LogTableModel(view);
         // No tooltip is set here; the entry gets only the raw text as its details.
         model->set_rows({{1, "boss", "View Student", text.toStdString(), "2026-03-10 10:00:00"}});
         view->setModel(model);
         view->resize(600, 150);
         host->show();
         QApplication::processEvents();
         return Rest{view->viewport(),
                     view->visualRect(model->index(0, ui::LogTableModel::DETAILS)).center()};
     }},
    {"a list cell cut short",
     [](QWidget* host, const QString&, const QString& text) {
         auto* tree = new QTreeWidget(host);
         tree->setHeaderLabels({"Name", "Phone"});
         tree->addTopLevelItem(new QTreeWidgetItem({text, "0300"}));
         // The mark lets the name be cut at 160 pixels; an unmarked column would keep its text
         // whole and the list would scroll.
         ui::fit_columns(tree)->may_shrink(0);
         tree->resize(160, 150);
         host->show();
         QApplication::processEvents();
         return Rest{tree->viewport(), tree->visualRect(tree->model()->index(0, 0)).center()};
     }},
    {"a heading's tooltip",
     [](QWidget* host, const QString& tip, const QString&) {
         auto* tree = new QTreeWidget(host);
         tree->setHeaderLabels({"Full Name", "Room"});
         tree->headerItem()->setToolTip(0, tip);
         tree->resize(400, 150);
         host->show();
         QApplication::processEvents();
         const QHeaderView* header = tree->header();
         return Rest{header->viewport(),
                     {header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2}};
     }},
    {"a tab's tooltip",
     [](QWidget* host, const QString& tip, const QString&) {
         auto* tabs = new QTabBar(host);
         tabs->addTab("Details");
         tabs->addTab("Payments");
         tabs->setTabToolTip(1, tip);
         host->show();
         QApplication::processEvents();
         return Rest{tabs, tabs->tabRect(1).center()};
     }},
};

// Every tooltip, a widget's, a cell's, a heading's or a tab's, lies inside the screen under the pointer,
// near either edge of a laptop's screen and of a wide one. A text longer than a readable line is broken
// into lines, a 300-character word too, and its lines read back as the whole text; a shorter one shows as
// it always did.
TEST(TooltipTest, EveryTooltipLiesInsideTheScreenItIsShownOnAndLongOnesWrap) {
    // The parent run ends here either way; failures recorded in the helper still count against
    // this test.
    if (!qEnvironmentVariableIsSet(ON_TWO_SCREENS)) return run_on_two_screens();
    // Stops at once if the platform did not take up the configuration, as the targets on the wide
    // screen would then lie on no screen.
    ASSERT_EQ(QGuiApplication::screens().size(), 2);

    const auto repeated = [](const QString& text) { return QStringList(5, text).join(' '); };
    struct Text {
        const char* what;
        QString text;
        bool wraps;
    };
    // The wraps flag picks the last check of each round. The text with tags must read back with
    // them as plain characters.
    std::vector<Text> texts = {
        {"a short text", "Paid in cash at the front desk", false},
        {"a long name", test::long_names()[2], false},
        {"a word of 300 characters", test::long_word(), true},
        {"a text with Arabic marks",
         repeated(QString::fromUtf8("مُحَمَّدٌ عَبْدُ الرَّحِيمِ الْهَاشِمِيُّ دَفَعَ ١٢٬٥٠٠ د.إ و ٣٠٠ ؋")), true},
        {"a text that looks like markup", "<u>Ayesha</u> M " + QString(300, QChar('m')), true},
    };
    for (const QString& name : test::long_names()) texts.push_back({"long names", repeated(name), true});

    for (const Text& t : texts)
        for (const Owner& owner : OWNERS)
            for (const QRect& screen : {LAPTOP, WIDE})
                for (const bool right_edge : {false, true}) {
                    SCOPED_TRACE(std::string(owner.name) + ", " + t.what + " (" +
                                 t.text.left(12).toStdString() + ") at the " +
                                 (right_edge ? "right" : "left") + " edge of " +
                                 std::to_string(screen.width()));
                    // A tip left from the previous round would otherwise be found in place of the
                    // new one.
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w->objectName() == "qtooltip_label") w->hide();
                    // Destroyed at the end of each round together with the owner's widgets, which
                    // are its children.
                    QWidget host;
                    host.resize(600, 160);
                    const QString tip = ui::tooltip_text(t.text);
                    const Rest rest = owner.make(&host, tip, t.text);
                    // Twenty pixels inside the edge: x = 1345 at the laptop's right, 1386 at the
                    // wide screen's left.
                    const QPoint target = right_edge ? QPoint(screen.right() - 20, screen.top() + 100)
                                                     : QPoint(screen.left() + 20, screen.top() + 100);
                    // Moves the window by the distance from the resting point to the target, so
                    // the point lands there even if the window hangs over the edge.
                    host.move(host.pos() + target - rest.widget->mapToGlobal(rest.at));
                    QApplication::processEvents();
                    // Measured again after the move, because a platform may place a window
                    // elsewhere than asked.
                    const QPoint global = rest.widget->mapToGlobal(rest.at);
                    ASSERT_TRUE(screen.contains(global)) << global.x();

                    QHelpEvent help(QEvent::ToolTip, rest.at, global);
                    QApplication::sendEvent(rest.widget, &help);
                    const QLabel* shown = shown_tip();
                    ASSERT_NE(shown, nullptr);
                    EXPECT_TRUE(screen.contains(shown->geometry()))
                        << shown->geometry().x() << "+" << shown->width() << " x " << shown->geometry().y()
                        << "+" << shown->height();
                    EXPECT_EQ(test::shown_tooltip().toStdString(), t.text.toStdString());
                    // A wrapped tip is at least two lines high; a short one must match what
                    // tooltip_text made, even from owners given only the raw text.
                    if (t.wraps)
                        EXPECT_GE(shown->height(), 2 * shown->fontMetrics().lineSpacing());
                    else
                        EXPECT_EQ(shown->text().toStdString(), tip.toStdString());
                }
}

}  // namespace
