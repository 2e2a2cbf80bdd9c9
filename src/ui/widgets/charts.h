#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

#include "util/amount_axis.h"

class QChart;

// The pie and bar charts of the pages (Qt Charts), built from figures core computed: a page says what a
// chart shows and how it is dressed, and computes nothing. Where a font is left out, Qt's own stays.
namespace bunkhold::ui::charts {

struct Wedge {
    QString name{};   // its legend entry
    QString label{};  // drawn at the wedge while the wedge has a value
    double value = 0;
    QColor colour{};
};

// Labels laid across their wedges; the pie then needs no room around it.
struct InsideLabels {
    QColor colour{};
    QFont font{};
    double pie_size = 0.9;  // of the plot area's shorter side
};

struct Pie {
    QString name{};  // the series' object name
    std::vector<Wedge> wedges{};
    QString title{};  // none when empty
    std::optional<QFont> title_font{};
    // Without: labels at the ends of arms out of the pie, which shrinks whenever the plot area changes so
    // that every label stays inside the chart.
    std::optional<InsideLabels> inside{};
    // White borders part the wedges that have a value (a lone wedge keeps none); Qt's own borders without.
    bool parted = false;
    // A disc of this colour, out of the legend, where no wedge has a value; nothing when invalid.
    QColor blank{};
    Qt::Alignment legend_alignment = Qt::AlignTop;
    std::optional<QFont> legend_font{};
};

// Counter-clockwise from the top, one wedge and one legend entry per given wedge, in their order.
QChart* pie_chart(const Pie& pie);

struct BarSet {
    QString name{};
    std::vector<double> values{};  // one per category
    QColor colour{};
    QColor border{};  // Qt's own when invalid
};

// An amount axis from 0 to `top`, which Qt rounds out to its own nice numbers and ticks
// (QValueAxis::applyNiceNumbers).
struct RoundedOut {
    double top = 1;
};

struct Bars {
    QString name{};  // the series' object name
    QStringList categories{};
    std::vector<BarSet> sets{};
    std::variant<util::AmountAxis, RoundedOut> axis{};
    QString axis_title{};
    QString title{};
    std::optional<QFont> title_font{};
    std::optional<QFont> axis_font{};  // the labels of both axes
    std::optional<QFont> axis_title_font{};
    int category_angle = 0;  // of the category labels, in degrees
    bool category_grid = true;
    std::optional<double> bar_width{};      // of a category's slot, all its bars together
    std::optional<Qt::Alignment> legend{};  // hidden without
    std::optional<QFont> legend_font{};
};

// Categories along the bottom, amounts up the left with the ticks of `axis` (as given, or as Qt rounds it
// out), printed as whole numbers.
QChart* bar_chart(const Bars& bars);

}  // namespace bunkhold::ui::charts
