/*
 * Builds bar and pie charts and checks them by reading back their axes, series, slices and legend
 * markers instead of comparing pixels. The bar chart tests cover an axis rounded out as Qt does it
 * and one computed beforehand; the pie test covers labels, borders and the blank disc. The
 * builders return a chart that the caller has to own, so it goes into a unique_ptr or a
 * QChartView.
 */
#include <gtest/gtest.h>

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include <memory>

#include "ui/widgets/charts.h"
#include "util/amount_axis.h"

using namespace bunkhold;

namespace {

// The analytics page's revenue axis: core's top, rounded out exactly as Qt rounds it on its own.
TEST(Charts, ARoundedOutAxisIsQtsOwnRoundingOfItsTop) {
    for (double top : {1.0, 100.0, 110.0, 150.0, 333.3, 2090.0, 4400.0, 33000.0, 123456.7, 1.9e6}) {
        std::unique_ptr<QChart> chart(ui::charts::bar_chart({.categories = {"Jan"},
                                                             .sets = {{"Revenue", {top}, Qt::blue, {}}},
                                                             .axis = ui::charts::RoundedOut{top}}));
        auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).at(0));
        ASSERT_NE(y, nullptr);
        // A reference axis outside any chart, rounded by Qt itself. The comparison is exact, with
        // no tolerance, so the chart's axis has to arrive at the very same numbers.
        QValueAxis qt;
        qt.setRange(0, top);
        qt.applyNiceNumbers();
        EXPECT_EQ(y->min(), 0) << top;
        EXPECT_EQ(y->max(), qt.max()) << top;
        // Rounding may only raise the top; otherwise the tallest bar would be cut off.
        EXPECT_GE(y->max(), top) << top;
        EXPECT_EQ(y->tickCount(), qt.tickCount()) << top;
        EXPECT_EQ(y->labelFormat(), "%.0f");
    }
}

TEST(Charts, APieNamesItsWedgesInTheLegendAndLabelsOnlyThoseWithAValue) {
    struct Case {
        const char* what;
        std::vector<double> values;
        bool parted;
        int bordered;  // wedges drawn with a border
        bool blank;    // a pale disc out of the legend
    };
    const Case cases[] = {
        {"two wedges, parted", {3, 1}, true, 2, false},
        {"a lone wedge has no border", {4, 0}, true, 0, false},
        {"nothing: a pale disc", {0, 0}, true, 0, true},
        {"Qt's own borders", {3, 1}, false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::charts::Pie pie{.name = "pie", .parted = c.parted, .blank = QColor(Qt::lightGray)};
        // Wedge 0 is "Part 0" in the legend and "0%" on the slice. The percentages are only the
        // index, made up to tell the two texts apart, not shares of the total.
        for (std::size_t i = 0; i < c.values.size(); ++i)
            pie.wedges.push_back({QString("Part %1").arg(i), QString("%1%").arg(i), c.values[i], Qt::red});
        QChartView view(ui::charts::pie_chart(pie));  // the legend shows its markers once drawn
        view.show();
        QChart* chart = view.chart();
        auto* series = qobject_cast<QPieSeries*>(chart->series().at(0));
        ASSERT_NE(series, nullptr);
        EXPECT_EQ(series->objectName(), "pie");
        // The blank disc is one more slice after the wedges, so two zero values give three slices.
        ASSERT_EQ(series->count(), int(c.values.size()) + (c.blank ? 1 : 0));
        const auto markers = chart->legend()->markers(series);
        int bordered = 0;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            const QPieSlice* slice = series->slices()[int(i)];
            EXPECT_EQ(slice->label(), QString("%1%").arg(i));
            // A wedge of value 0 loses its label on the pie but keeps its legend entry.
            EXPECT_EQ(slice->isLabelVisible(), c.values[i] > 0);
            EXPECT_EQ(markers[int(i)]->label(), QString("Part %1").arg(i));
            EXPECT_TRUE(markers[int(i)]->isVisible());
            // Only the wedges are counted here, not the blank disc.
            if (slice->pen().style() != Qt::NoPen) ++bordered;
        }
        EXPECT_EQ(bordered, c.bordered);
        if (c.blank) {
            EXPECT_FALSE(markers.last()->isVisible());
        }
    }
}

TEST(Charts, ABarChartTakesItsAmountAxisAsGiven) {
    ui::charts::Bars bars{.name = "bars",
                          .categories = {"Jan", "Feb"},
                          .sets = {{"Revenue", {10, 1900}, Qt::blue, {}}},
                          .axis = util::whole_number_axis(1900)};
    std::unique_ptr<QChart> chart(ui::charts::bar_chart(bars));
    auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).at(0));
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->min(), 0);
    // Six ticks from 0 to 2500 make five steps of 500, so the axis leaves room above the 1900 bar.
    EXPECT_EQ(y->max(), 2500);
    EXPECT_EQ(y->tickCount(), 6);
    EXPECT_EQ(y->labelFormat(), "%.0f");
    EXPECT_FALSE(chart->legend()->isVisible());
    auto* series = qobject_cast<QBarSeries*>(chart->series().at(0));
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->objectName(), "bars");
    // February's amount, unchanged by the rounding of the axis.
    EXPECT_EQ(series->barSets().at(0)->at(1), 1900);
}

}  // namespace
