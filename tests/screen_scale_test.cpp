// The scale a rain takes from the screen's DPI where none was chosen.
#include <gtest/gtest.h>

#include "app/screen_scale.h"

namespace {

TEST(ScreenScale, TwoAt96DpiAndTheNearestWholeScaleElsewhere) {
    const struct {
        int32_t dpi, scale;
    } cases[] = {
        {96, 2},   {0, 2},    {-5, 2},   // unknown: as 96
        {1, 1},    {72, 1},   {95, 2},   // the smallest scale below
        {120, 2},  {121, 3},  {144, 3},  // 125 % is 2.5: a half goes down
        {168, 3},  {192, 4},  {240, 5},  // 175 %, 200 %, 250 %
        {288, 6},  {383, 8},  {384, 8},  {100000, 8}, {INT32_MAX, 8},
    };
    for (const auto& c : cases) EXPECT_EQ(rainScaleForDpi(c.dpi), c.scale) << c.dpi << " DPI";
}

}  // namespace
