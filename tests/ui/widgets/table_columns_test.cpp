/*
 * Shows real tree widgets at set widths and checks how fit_columns shares the width among their
 * columns, and which texts end up cut and carry a tooltip. The sum of the column widths against
 * the viewport tells a filled table from one that scrolls sideways. The sample texts are matched
 * to the table widths, so changing either can move a test to a different case.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <QTreeWidget>

#include <numeric>

#include "ui/widgets/table_columns.h"

using namespace bunkhold;

namespace {

const char* const LONG_NAME = "hostel_backup_20261216_141230_before_the_restore_of_the_spring_term.db";

// A shown tree with the measurements the tests share. The tree owns the items that add gives it
// and goes with the table, so a pointer to it must not be kept longer.
struct Table {
    QTreeWidget tree;

    explicit Table(int width, const QStringList& headings = {"Date", "File Name", "Size", "Status"}) {
        tree.setHeaderLabels(headings);
        // Without the root decoration the first column has no indent, so its width goes to its
        // text.
        tree.setRootIsDecorated(false);
        tree.resize(width, 240);
        tree.show();
    }
    void add(const QStringList& cells) { tree.addTopLevelItem(new QTreeWidgetItem(cells)); }
    int width(int c) const { return tree.columnWidth(c); }
    int total() const {
        int sum = 0;
        for (int c = 0; c < tree.columnCount(); ++c) sum += tree.columnWidth(c);
        return sum;
    }
    int viewport() const { return tree.viewport()->width(); }
    // Whether the cell shows its whole text.
    bool whole(int row, int column) const {
        // The size hint is the width the full text asks for, so a hint wider than the column means
        // a cut text.
        const QModelIndex index = tree.model()->index(row, column);
        return tree.sizeHintForIndex(index).width() <= tree.columnWidth(column);
    }
    // The tooltip a pointer resting on the cell shows (asked before any other tooltip was shown).
    QString tooltip_at(int row, int column) {
        const QRect cell = tree.visualRect(tree.model()->index(row, column));
        // Sent straight to the viewport, whose coordinates visualRect uses, so no real pointer or
        // hover delay is needed.
        QHelpEvent help(QEvent::ToolTip, cell.center(), tree.viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(tree.viewport(), &help);
        // An earlier tip that is still visible would be read here as this cell's own, so a cell
        // expected to have none is asked first.
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

TEST(TableColumnsTest, ColumnsFitTheirTextAndTheLastFillsTheTable) {
    Table t(900);
    t.add({"2026-12-16 14:12:30", "hostel_backup_20261216_141230.db", "0.12 MB", "✅ Available"});
    ui::fit_columns(&t.tree);
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(t.whole(0, c)) << "column " << c;
    EXPECT_EQ(t.total(), t.viewport());
    EXPECT_GT(t.width(3), t.width(2)) << "the last column takes the spare width";

    // New rows are measured on the next turn of the event loop.
    t.add({"2026-12-17 09:00:00", LONG_NAME, "12.50 MB", "✅ Available"});
    QApplication::processEvents();
    EXPECT_TRUE(t.whole(1, 1));
    EXPECT_EQ(t.total(), t.viewport());
}

TEST(TableColumnsTest, DesignedWidthsHoldWhereThereIsRoomAndGiveWayWhereNot) {
    Table wide(900);
    wide.add({"1", "Single Room", "500.0"});
    // The fourth column is left out of the check below, because as the last one it takes the spare
    // width.
    ui::fit_columns(&wide.tree, {150, 150, 150, 150});
    for (int c = 0; c < 3; ++c) EXPECT_EQ(wide.width(c), 150);

    Table narrow(900);
    narrow.add({"2026-12-16 14:12:30", "hostel_backup_20261216_141230.db", "0.12 MB", "✅ Available"});
    // Four widths of 400 ask for 1600 pixels of a 900 pixel table, so they have to yield, though
    // not below the texts.
    ui::fit_columns(&narrow.tree, {400, 400, 400, 400});
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(narrow.whole(0, c)) << "column " << c;
    EXPECT_LE(narrow.total(), narrow.viewport());
}

TEST(TableColumnsTest, ANarrowTableElidesTheNamedColumnAndShowsTheWholeTextAsTooltip) {
    Table t(480);
    t.add({"2026-12-16 14:12:30", LONG_NAME, "0.12 MB", "✅ Available"});
    ui::TableColumns* columns = ui::fit_columns(&t.tree);
    // The widths are read below with no turn of the event loop between, so the mark has to take
    // effect at once.
    columns->may_shrink(1);

    EXPECT_EQ(t.total(), t.viewport()) << "no horizontal scrolling while a column can give way";
    EXPECT_FALSE(t.whole(0, 1));
    for (int c : {0, 2}) EXPECT_TRUE(t.whole(0, c)) << "column " << c;
    EXPECT_EQ(t.tooltip_at(0, 0), QString()) << "text that fits needs no tooltip";
    EXPECT_EQ(t.tooltip_at(0, 1), LONG_NAME);
    // The helper can be found again from the tree, so a caller need not keep the pointer.
    EXPECT_EQ(ui::TableColumns::of(&t.tree), columns);
}

TEST(TableColumnsTest, TheNamedStretchColumnTakesTheSpareWidth) {
    Table t(900, {"ID", "User", "Action", "Details", "Timestamp"});
    t.add({"1", "admin", "Login", "User logged in (role: Admin)", "2026-12-16 09:00:00"});
    // Index 3 is Details; without it the spare width would go to the last column, Timestamp.
    ui::fit_columns(&t.tree, {}, 3);
    EXPECT_EQ(t.total(), t.viewport());
    EXPECT_GT(t.width(3), t.width(4));
    EXPECT_TRUE(t.whole(0, 4));
}

// Columns marked to give way share the shortfall, first down to their headings, then further; the others
// (an invoice number that tells the rows apart, a status) keep their whole text and nothing scrolls.
TEST(TableColumnsTest, ColumnsThatMayShrinkGiveWaySoTheOthersReadWhole) {
    struct Case {
        int width;
        bool headings_whole;
    };
    // At 440 pixels the shrinking columns still have room for their headings; at 380 they are cut
    // below them, but not under 30 pixels.
    for (const auto& [width, headings_whole] : {Case{440, true}, Case{380, false}}) {
        SCOPED_TRACE(width);
        Table t(width, {"Invoice No", "Payment Type", "Method", "Status"});
        t.add({"INV-20260315-123456-1251", "Rent & Security Deposit", "Bank Transfer", "Unpaid"});
        ui::TableColumns* columns = ui::fit_columns(&t.tree, {}, 1);
        columns->may_shrink(1);
        columns->may_shrink(2);

        EXPECT_EQ(t.total(), t.viewport()) << "no horizontal scrolling";
        for (int c : {0, 3}) EXPECT_TRUE(t.whole(0, c)) << "column " << c;
        for (int c : {1, 2}) {
            EXPECT_FALSE(t.whole(0, c)) << "column " << c;
            // The section hint is the width the heading needs, so one comparison serves both
            // cases: true at 440, false at 380.
            EXPECT_EQ(t.width(c) >= t.tree.header()->sectionSizeHint(c), headings_whole) << "column " << c;
            EXPECT_GE(t.width(c), 30) << "column " << c;
        }
        EXPECT_GT(t.width(1), t.width(2)) << "the column with more to spare gives more";
        EXPECT_EQ(t.tooltip_at(0, 1), "Rent & Security Deposit");
    }
}

// A limited free-text column takes spare width as the stretch column; on a narrow table it cuts only a text
// longer than its limit and keeps that width, the table scrolling sideways rather than cut other columns.
TEST(TableColumnsTest, ALimitedColumnCutsOnlyALongTextAndNeverShrinksFurther) {
    const QString note = "Rent Adjustment - stay shortened by two weeks after the exam schedule moved";
    for (const int width : {900, 300}) {
        SCOPED_TRACE(width);
        Table t(width, {"Date", "Type", "Method"});
        t.add({"2026-03-15", "Monthly Rent", "Bank Transfer"});
        t.add({"2026-03-16", note, "Cash"});
        // The limit is 20 average characters: Monthly Rent, with 12, stays whole at both widths,
        // while the note is far longer.
        ui::fit_columns(&t.tree, {}, 1)->limit_width(1, 20);
        for (int c : {0, 1, 2}) EXPECT_TRUE(t.whole(0, c)) << "column " << c;
        if (width == 900) {
            EXPECT_EQ(t.total(), t.viewport());
        } else {
            EXPECT_FALSE(t.whole(1, 1));
            EXPECT_GE(t.width(1), t.tree.fontMetrics().averageCharWidth() * 20);
            // A sum wider than the viewport is what makes the table scroll sideways.
            EXPECT_GT(t.total(), t.viewport());
            EXPECT_EQ(t.tooltip_at(1, 1), note);
        }
    }
}

}  // namespace
