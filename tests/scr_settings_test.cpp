// The Windows screensaver's settings from what the registry holds.
#include <gtest/gtest.h>

#include "app/scr_settings.h"

namespace {

constexpr StoredNumber missing{false, 0};
constexpr StoredNumber number(uint32_t value) { return StoredNumber{true, value}; }

TEST(ScrSettings, StoredValuesOrTheirDefaults) {
    struct Case {
        StoredNumber scale, music, frameRate;
        int32_t expectedScale;
        bool expectedMusic, expectedLabel;
    };
    const Case cases[] = {
        {missing, missing, missing, 2, false, false},
        {number(4), missing, number(1), 4, false, true},
        {number(1), number(1), number(0), 1, true, false},
        {number(8), number(0), number(1), 8, false, true},
        // Out of range: each its own default, the others as stored.
        {number(0), number(1), missing, 2, true, false},
        {number(9), number(2), number(1), 2, false, true},
        {number(99), number(1), number(0xFFFFFFFFu), 2, true, false},
        {number(0x80000004u), missing, number(7), 2, false, false},
    };
    for (const Case& c : cases) {
        RainSettings settings = settingsFromStored(c.scale, c.music, c.frameRate);
        std::string shown = "scale " + (c.scale.found ? std::to_string(c.scale.value) : "missing") + ", music " +
                            (c.music.found ? std::to_string(c.music.value) : "missing") + ", frame rate " +
                            (c.frameRate.found ? std::to_string(c.frameRate.value) : "missing");
        EXPECT_EQ(settings.scale, c.expectedScale) << shown;
        EXPECT_EQ(settings.music, c.expectedMusic) << shown;
        EXPECT_EQ(settings.labelShown, c.expectedLabel) << shown;
    }
}

}  // namespace
