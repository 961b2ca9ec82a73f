// The Windows screensaver's settings from what the registry holds, and through its dialog's fields.
#include <gtest/gtest.h>

#include "app/scr_settings.h"

namespace {

constexpr StoredNumber missing{false, 0};
constexpr StoredNumber number(uint32_t value) { return StoredNumber{true, value}; }
StoredText text(const char* value) { return StoredText{true, value}; }

TEST(ScrSettings, StoredValuesOrTheirDefaults) {
    struct Case {
        StoredNumber scale, music, label;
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
        stored.scale = c.scale, stored.music = c.music, stored.label = c.label;
        RainSettings settings = settingsFromStored(stored);
        std::string shown = "scale " + (c.scale.found ? std::to_string(c.scale.value) : "missing") + ", music " +
                            (c.music.found ? std::to_string(c.music.value) : "missing") + ", label " +
                            (c.label.found ? std::to_string(c.label.value) : "missing");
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
    EXPECT_EQ(settings.color.colors[0], 0xFF8040u);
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
    EXPECT_EQ(settings.color.colors[0], defaultRainColor);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "picture: no such file: C:\\gone\\photo.jpg");
    EXPECT_EQ(lines[1].rfind("color: ", 0), 0u) << lines[1];
}

// The dialog shows the settings as fields and its check reads them back: unchanged fields give
// the same settings, with what the dialog does not show kept; empty glyphs and colour fields are
// their defaults without a problem; a text that cannot be used is a problem named by its field,
// the fields then showing what was kept.
TEST(ScrSettings, DialogFieldsThroughTheOneCheck) {
    const std::string picture = std::string(DELUGE_SOURCE_DIR) + "/picture/deluge-picture.png";
    RainSettings start;
    start.scale = 5, start.labelShown = true, start.music = true, start.maxFrameRate = 12;
    start.picture = picture, start.message = "rain", start.glyphs = "01", start.color.colors[0] = 0xFF8040;
    RainSettings chosen;
    SaverDialogRules rules = scrDialogRules(start, chosen);
    EXPECT_EQ(rules.smallestScale, smallestRainScale);
    EXPECT_EQ(rules.largestScale, largestRainScale);

    SaverDialogFields fields = dialogFieldsOf(start);
    EXPECT_EQ(fields.color, "FF8040");
    EXPECT_TRUE(rules.check(fields).empty());
    EXPECT_EQ(chosen, start);
    EXPECT_EQ(fields, dialogFieldsOf(start));

    fields.scale = 1, fields.music = false, fields.glyphs = "", fields.color = "";
    EXPECT_TRUE(rules.check(fields).empty());
    EXPECT_EQ(chosen.scale, 1);
    EXPECT_FALSE(chosen.music);
    EXPECT_EQ(chosen.glyphs, "");
    EXPECT_EQ(chosen.color.colors[0], defaultRainColor);
    EXPECT_EQ(chosen.maxFrameRate, 12) << "kept from the start, which the dialog does not show";
    EXPECT_EQ(fields.color, colorText(defaultRainColor));

    fields.picture = "/gone/photo.jpg", fields.message = "still", fields.color = "orange";
    const std::vector<SaverDialogProblem> problems = rules.check(fields);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], (SaverDialogProblem{SaverDialogField::Picture, "picture: no such file: /gone/photo.jpg"}));
    EXPECT_EQ(problems[1].field, SaverDialogField::Color);
    EXPECT_EQ(problems[1].line.rfind("color: ", 0), 0u) << problems[1].line;
    EXPECT_EQ(chosen.message, "still");
    EXPECT_EQ(fields, dialogFieldsOf(chosen));
    EXPECT_EQ(fields.picture, "");

    EXPECT_EQ(rules.colorOf("#ff8040"), 0xFF8040u);
    EXPECT_EQ(rules.colorOf("orange"), defaultRainColor);
    EXPECT_EQ(rules.colorText(0x0A0B0C), "0A0B0C");
}

}  // namespace
