#include <gtest/gtest.h>

#include "util/amount_axis.h"

using bunkhold::util::AmountAxis;

namespace {

TEST(AmountAxis, WholeNumberRules) {
    struct Case {
        double highest;
        AmountAxis whole;  // a tenth above, at most five whole-number steps
    };
    const Case cases[] = {
        {0, {1, 2}},         // nothing: 0 and 1
        {-5, {1, 2}},        // a negative amount reaches no further than nothing
        {0.4, {1, 2}},       // a fraction still steps by a whole number
        {3, {4, 5}},         // steps of 1
        {7, {8, 5}},         // steps of 2
        {100, {150, 4}},     // a tenth above 100: steps of 50
        {1800, {2000, 5}},   // steps of 500
        {1900, {2500, 6}},   // five steps of 500
        {5000, {6000, 4}},   // steps of 2000
        {30000, {40000, 5}}  // steps of 10000
    };
    for (const Case& c : cases) EXPECT_EQ(bunkhold::util::whole_number_axis(c.highest), c.whole) << c.highest;
}

}  // namespace
