// The Windows screensaver's settings from what the registry holds, and through its dialog's fields.
#include <gtest/gtest.h>

#include "app/scr_settings.h"

namespace {

// Numbers as the registry holds them (in decimal, as the screensaver hands them over): each in
// range taken, each out of range its own default, the others as stored.
TEST(ScrSettings, StoredNumbersOrTheirDefaults) {
    struct Case {
        StoredSettings stored;
        int32_t scale;
        bool music, label;
        int32_t streams;
    };
    const Case cases[] = {
        {{}, 2, false, false, 256},
        {{{"Scale", "4"}, {"FrameRate", "1"}, {"Streams", "4096"}}, 4, false, true, 4096},
        {{{"Scale", "1"}, {"Music", "1"}, {"FrameRate", "0"}, {"Streams", "16"}}, 1, true, false, 16},
        {{{"Scale", "0"}, {"Music", "1"}, {"Streams", "15"}}, 2, true, false, 256},
        {{{"Scale", "9"}, {"Music", "2"}, {"FrameRate", "1"}, {"Streams", "4097"}}, 2, false, true, 256},
        {{{"Scale", "2147483652"}, {"FrameRate", "4294967295"}}, 2, false, false, 256},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& [name, value] : c.stored) shown += name + "=" + value + " ";
        RainSettings settings = settingsFromStored(c.stored);
        EXPECT_EQ(settings.scale, c.scale) << shown;
        EXPECT_EQ(settings.music, c.music) << shown;
        EXPECT_EQ(settings.labelShown, c.label) << shown;
        EXPECT_EQ(settings.streams, c.streams) << shown;
    }
}

// The texts go through the same check as every door's: taken, or their defaults with a line each;
// a value missing or empty is the default without a line.
TEST(ScrSettings, StoredTextsOrTheirDefaults) {
    StoredSettings stored{{"Message", "\xE3\x82\xA6\xE3\x82\xA9\xE3\x83\xBC\xE3\x83\x88"},  // full-width katakana
                          {"Glyphs", "\xEF\xBE\x8C\xEF\xBD\xB1"},
                          {"Color", "FF8040,0000FF"},
                          {"Speed", "1.5"},
                          {"Background", "none"}};
    std::vector<std::string> lines;
    RainSettings settings = settingsFromStored(stored, &lines);
    EXPECT_EQ(settings.message, stored["Message"]);
    EXPECT_EQ(settings.glyphs, stored["Glyphs"]);
    EXPECT_EQ(settings.color.count, 2);
    EXPECT_EQ(settings.color.colors[1], 0x0000FFu);
    EXPECT_EQ(settings.speed, 1.5f);
    EXPECT_EQ(settings.background.backdrop, RainBackdrop::None);
    EXPECT_TRUE(lines.empty());

    stored = {{"Picture", "C:\\gone\\photo.jpg"},
              {"Module", ""},
              {"Glyphs", ""},
              {"Color", "orange"},
              {"Background", "transparent"}};
    settings = settingsFromStored(stored, &lines);
    EXPECT_EQ(settings, RainSettings{});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "picture: no such file: C:\\gone\\photo.jpg");
    EXPECT_EQ(lines[1].rfind("color: ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("background: ", 0), 0u) << "transparent is the page's alone: " << lines[2];
}

// Stored as the dialog stores them and read back, every setting the registry keeps comes back
// the same; one it does not keep comes back as its default.
TEST(ScrSettings, StoredAndReadBackTheSame) {
    RainSettings settings;
    settings.scale = 5, settings.labelShown = true, settings.music = true, settings.message = "rain";
    settings.glyphs = "01", settings.color = RainPalette{{0xFF8040, 0x0000FF, 0x000001}, 3, false};
    settings.speed = 0.25f, settings.streams = 1000, settings.trail = 3.5f, settings.clock = true;
    settings.background = {RainBackdrop::Color, 0x102030};
    EXPECT_EQ(settingsFromStored(storedOf(settings)), settings);
    settings.color = RainPalette{.rainbow = true};
    EXPECT_EQ(settingsFromStored(storedOf(settings)), settings);
    settings.maxFrameRate = 12;
    EXPECT_EQ(settingsFromStored(storedOf(settings)).maxFrameRate, fullFrameRate);
}

// The dialog shows the settings as fields and its check reads them back: unchanged fields give
// the same settings, with what the dialog does not show kept; an empty field is its setting's
// default without a problem; a text that cannot be used is a problem named by its field, the
// fields then showing what was kept.
TEST(ScrSettings, DialogFieldsThroughTheOneCheck) {
    const std::string picture = std::string(DELUGE_SOURCE_DIR) + "/picture/deluge-picture.png";
    RainSettings start;
    start.scale = 5, start.labelShown = true, start.music = true, start.maxFrameRate = 12;
    start.picture = picture, start.message = "rain", start.glyphs = "01", start.color.colors[0] = 0xFF8040;
    start.speed = 2, start.streams = 64;
    RainSettings chosen;
    SaverDialogRules rules = scrDialogRules(start, chosen);
    EXPECT_EQ(rules.smallestScale, smallestRainScale);
    EXPECT_EQ(rules.largestScale, largestRainScale);

    SaverDialogFields fields = dialogFieldsOf(start);
    EXPECT_EQ(fields["Color"], "FF8040");
    EXPECT_EQ(fields["Scale"], "5");
    EXPECT_EQ(fields["FrameRate"], "1");
    EXPECT_TRUE(rules.check(fields).empty());
    EXPECT_EQ(chosen, start);
    EXPECT_EQ(fields, dialogFieldsOf(start));

    fields["Scale"] = "1", fields["Music"] = "0", fields["Glyphs"] = "", fields["Color"] = "", fields["Speed"] = "";
    EXPECT_TRUE(rules.check(fields).empty());
    EXPECT_EQ(chosen.scale, 1);
    EXPECT_FALSE(chosen.music);
    EXPECT_EQ(chosen.glyphs, "");
    EXPECT_EQ(chosen.color, RainPalette{});
    EXPECT_EQ(chosen.speed, 1.0f);
    EXPECT_EQ(chosen.streams, 64);
    EXPECT_EQ(chosen.maxFrameRate, 12) << "kept from the start, which the dialog does not show";
    EXPECT_EQ(fields["Color"], colorText(defaultRainColor));

    fields["Picture"] = "/gone/photo.jpg", fields["Message"] = "still", fields["Color"] = "orange";
    fields["Streams"] = "5000";
    const std::vector<SaverDialogProblem> problems = rules.check(fields);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0], (SaverDialogProblem{"Picture", "picture: no such file: /gone/photo.jpg"}));
    EXPECT_EQ(problems[1].field, "Color");
    EXPECT_EQ(problems[1].line.rfind("color: ", 0), 0u) << problems[1].line;
    EXPECT_EQ(problems[2], (SaverDialogProblem{"Streams", "streams: not a number from 16 to 4096: 5000"}));
    EXPECT_EQ(chosen.message, "still");
    EXPECT_EQ(fields, dialogFieldsOf(chosen));
    EXPECT_EQ(fields["Picture"], "");
    EXPECT_EQ(fields["Streams"], "256");

    EXPECT_EQ(rules.colorOf("#ff8040"), 0xFF8040u);
    EXPECT_EQ(rules.colorOf("0000FF,FF0000"), 0x0000FFu);
    EXPECT_EQ(rules.colorOf("orange"), defaultRainColor);
    EXPECT_EQ(rules.colorText(0x0A0B0C), "0A0B0C");
}

}  // namespace
