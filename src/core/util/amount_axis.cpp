#include "util/amount_axis.h"

#include <algorithm>
#include <cmath>

namespace bunkhold::util {

namespace {

// The step of 1, 2 or 5 times a power of ten nearest `x` (`ceiling`: the smallest not below it), as Qt
// Charts rounds.
double nice_number(double x, bool ceiling) {
    const double z = std::pow(10.0, std::floor(std::log10(x)));
    const double q = x / z;
    double m = 10;
    if (ceiling)
        m = q <= 1.0 ? 1 : q <= 2.0 ? 2 : q <= 5.0 ? 5 : 10;
    else
        m = q < 1.5 ? 1 : q < 3.0 ? 2 : q < 7.0 ? 5 : 10;
    return m * z;
}

}  // namespace

AmountAxis whole_number_axis(double highest) {
    const double reach = std::max(highest, 0.0) * 1.1;
    double step = 1;
    for (double power = 1; step * 5 < reach; power *= 10)
        for (double mantissa : {1.0, 2.0, 5.0}) {
            step = mantissa * power;
            if (step * 5 >= reach) break;
        }
    const int steps = std::max(1, int(std::ceil(reach / step)));
    return {step * steps, steps + 1};
}

AmountAxis nice_number_axis(double highest) {
    constexpr int TICKS = 5;
    const double reach = std::max(highest * 1.1, 100.0);
    const double step = nice_number(nice_number(reach, true) / (TICKS - 1), false);
    const double steps = std::ceil(reach / step);
    return {steps * step, int(steps) + 1};
}

}  // namespace bunkhold::util
