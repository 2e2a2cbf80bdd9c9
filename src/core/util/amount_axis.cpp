#include "util/amount_axis.h"

#include <algorithm>
#include <cmath>

namespace bunkhold::util {

// Tries steps 1, 2, 5, 10, 20 and so on until five cover the reach. For 100 the reach is 110: step
// 20 gives only 100, so 50 is taken, with top 150 and 4 ticks.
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

}  // namespace bunkhold::util
