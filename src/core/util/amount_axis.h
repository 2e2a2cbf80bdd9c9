#pragma once

// The amount axes of the bar charts: where an axis ends and how many ticks cut it, so that every tick
// falls on a step of 1, 2 or 5 times a power of ten.
namespace bunkhold::util {

// From 0 to `top`, with `ticks` evenly spaced ticks counting both ends.
struct AmountAxis {
    double top = 1;
    int ticks = 2;

    bool operator==(const AmountAxis&) const = default;
};

// A tenth above `highest` (0 for a negative one), in at most five steps, each a whole number so that no two
// ticks print the same: 0 and 1 for nothing.
AmountAxis whole_number_axis(double highest);

}  // namespace bunkhold::util
