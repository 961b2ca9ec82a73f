// The Windows screensaver's settings from what the registry holds.
#include <gtest/gtest.h>

#include "app/scr_settings.h"

namespace {

constexpr StoredNumber missing{false, 0};
constexpr StoredNumber number(uint32_t value) { return StoredNumber{true, value}; }
StoredText text(const char* value) { return StoredText{true, value}; }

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
        StoredSettings stored;
        stored.scale = c.scale, stored.music = c.music, stored.frameRate = c.frameRate;
        RainSettings settings = settingsFromStored(stored);
        std::string shown = "scale " + (c.scale.found ? std::to_string(c.scale.value) : "missing") + ", music " +
                            (c.music.found ? std::to_string(c.music.value) : "missing") + ", frame rate " +
                            (c.frameRate.found ? std::to_string(c.frameRate.value) : "missing");
        EXPECT_EQ(settings.scale, c.expectedScale) << shown;
        EXPECT_EQ(settings.music, c.expectedMusic) << shown;
        EXPECT_EQ(settings.labelShown, c.expectedLabel) << shown;
    }
}

// The texts go through the same check as every door's: taken, or their defaults with a line each;
// a value missing or empty is the default without a line.
TEST(ScrSettings, StoredTextsOrTheirDefaults) {
    StoredSettings stored;
    stored.message = text("\xE3\x82\xA6\xE3\x82\xA9\xE3\x83\xBC\xE3\x83\x88");  // full-width katakana
    stored.glyphs = text("\xEF\xBE\x8C\xEF\xBD\xB1");
    stored.color = text("FF8040");
    std::vector<std::string> lines;
    RainSettings settings = settingsFromStored(stored, &lines);
    EXPECT_EQ(settings.message, stored.message.text);
    EXPECT_EQ(settings.glyphs, stored.glyphs.text);
    EXPECT_EQ(settings.color, 0xFF8040u);
    EXPECT_TRUE(lines.empty());

    stored = StoredSettings{};
    stored.picture = text("C:\\gone\\photo.jpg");
    stored.module = text("");
    stored.glyphs = text("");
    stored.color = text("orange");
    settings = settingsFromStored(stored, &lines);
    EXPECT_EQ(settings.picture, "");
    EXPECT_EQ(settings.module, "");
    EXPECT_EQ(settings.glyphs, "");
    EXPECT_EQ(settings.color, defaultRainColor);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "picture: no such file: C:\\gone\\photo.jpg");
    EXPECT_EQ(lines[1].rfind("color: ", 0), 0u) << lines[1];
}

}  // namespace
