#include "ui/widgets/charts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFontMetricsF>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>
#include <QtMath>

#include <algorithm>
#include <cmath>

#include "ui/widgets/theme.h"

namespace bunkhold::ui::charts {

namespace {

// Keeps the pie small enough for every wedge's label to stay in the chart's plot area. A label stands at
// the end of an arm of `labelArmLengthFactor` times the radius, out from the middle of its wedge, and runs
// sideways away from the pie with its foot on the arm's end; the pie is drawn `pieSize` of the plot area's
// shorter side across.
void fit_pie_labels(QChart* chart, QPieSeries* series) {
    constexpr double LARGEST = 0.7;    // Qt's own size, kept where the labels allow it
    constexpr double SMALLEST = 0.25;  // a chart too small for its labels still shows its pie
    constexpr double PAD = 4;
    const QRectF area = chart->plotArea();
    const double shorter = std::min(area.width(), area.height());
    if (shorter <= 0) return;
    double radius = LARGEST * shorter / 2;
    for (const QPieSlice* slice : series->slices()) {
        if (!slice->isLabelVisible()) continue;
        const QFontMetricsF metrics(slice->labelFont());
        const double width = metrics.horizontalAdvance(slice->label()) + 2 * PAD;
        const double height = metrics.height() + 2 * PAD;
        const double middle = qDegreesToRadians(slice->startAngle() + slice->angleSpan() / 2);
        const double reach = 1 + slice->labelArmLengthFactor();
        const double across = std::abs(std::sin(middle)) * reach, up = std::cos(middle) * reach;
        if (across > 0) radius = std::min(radius, (area.width() / 2 - width) / across);
        if (up > 0) radius = std::min(radius, (area.height() / 2 - height) / up);
        if (up < 0) radius = std::min(radius, (area.height() / 2 - PAD) / -up);
    }
    series->setPieSize(std::max(radius * 2 / shorter, SMALLEST));
}

}  // namespace

QChart* pie_chart(const Pie& pie) {
    auto* series = new QPieSeries;
    series->setObjectName(pie.name);
    series->setPieStartAngle(360);
    series->setPieEndAngle(0);
    // Borders drawn around a lone wedge (or an empty one) would show as lines from the centre.
    const auto filled =
        std::count_if(pie.wedges.begin(), pie.wedges.end(), [](const Wedge& w) { return w.value > 0; });
    for (const Wedge& w : pie.wedges) {
        auto* slice = series->append(w.name, w.value);
        slice->setColor(w.colour);
        if (pie.parted) {
            if (filled > 1 && w.value > 0)
                slice->setBorderColor(QColor(theme::SURFACE));
            else
                slice->setPen(Qt::NoPen);
        }
        slice->setLabel(w.label);
        slice->setLabelVisible(w.value > 0);
        if (pie.inside) {
            slice->setLabelPosition(QPieSlice::LabelInsideHorizontal);
            slice->setLabelColor(pie.inside->colour);
            slice->setLabelFont(pie.inside->font);
        }
    }
    if (filled == 0 && pie.blank.isValid()) {
        auto* blank = series->append(QString(), 1);
        blank->setColor(pie.blank);
        blank->setPen(Qt::NoPen);
    }
    if (pie.inside) series->setPieSize(pie.inside->pie_size);

    auto* chart = new QChart;
    if (!pie.title.isEmpty()) chart->setTitle(pie.title);
    if (pie.title_font) chart->setTitleFont(*pie.title_font);
    chart->addSeries(series);
    chart->legend()->setAlignment(pie.legend_alignment);
    if (pie.legend_font) chart->legend()->setFont(*pie.legend_font);
    // The legend names the wedges whatever their labels say.
    const auto markers = chart->legend()->markers(series);
    for (int i = 0; i < markers.size(); ++i) {
        if (std::size_t(i) < pie.wedges.size())
            markers[i]->setLabel(pie.wedges[std::size_t(i)].name);
        else
            markers[i]->setVisible(false);
    }
    if (!pie.inside)
        QObject::connect(chart, &QChart::plotAreaChanged, series,
                         [chart, series] { fit_pie_labels(chart, series); });
    return chart;
}

QChart* bar_chart(const Bars& bars) {
    auto* series = new QBarSeries;
    series->setObjectName(bars.name);
    for (const BarSet& s : bars.sets) {
        auto* set = new QBarSet(s.name);
        set->setColor(s.colour);
        if (s.border.isValid()) set->setBorderColor(s.border);
        for (double v : s.values) *set << v;
        series->append(set);
    }
    if (bars.bar_width) series->setBarWidth(*bars.bar_width);

    auto* chart = new QChart;
    chart->addSeries(series);
    if (!bars.title.isEmpty()) chart->setTitle(bars.title);
    if (bars.title_font) chart->setTitleFont(*bars.title_font);
    auto* x = new QBarCategoryAxis;
    x->append(bars.categories);
    x->setLabelsAngle(bars.category_angle);
    if (bars.axis_font) x->setLabelsFont(*bars.axis_font);
    x->setGridLineVisible(bars.category_grid);
    auto* y = new QValueAxis;
    y->setTickType(QValueAxis::TicksFixed);
    if (const auto* given = std::get_if<util::AmountAxis>(&bars.axis)) {
        y->setRange(0, given->top);
        y->setTickCount(given->ticks);
    } else {
        y->setRange(0, std::get<RoundedOut>(bars.axis).top);
        y->applyNiceNumbers();
    }
    y->setMinorTickCount(0);
    y->setLabelFormat("%.0f");
    if (bars.axis_font) y->setLabelsFont(*bars.axis_font);
    y->setTitleText(bars.axis_title);
    if (bars.axis_title_font) y->setTitleFont(*bars.axis_title_font);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    if (bars.legend) {
        chart->legend()->setAlignment(*bars.legend);
        if (bars.legend_font) chart->legend()->setFont(*bars.legend_font);
    } else {
        chart->legend()->hide();
    }
    return chart;
}

}  // namespace bunkhold::ui::charts
