// The screensaver's command line.
#include <gtest/gtest.h>

#include <vector>

#include "app/saver_options.h"

namespace {

// Takes the vector by value, so inserting the program name in front only changes this copy; the
// parser then sees the test's arguments from index 1 on, as it would after argv[0].
SaverCommandLine parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "deluge-saver");
    return parseSaverOptions(int(arguments.size()), arguments.data());
}

// Every case must parse with ok set. A case with no -scale expects 2, and flags are accepted with
// one dash or two. A window id may be decimal or hex with 0x or 0X, up to 0x1FFFFFFF.
TEST(SaverOptions, GoodCommandLines) {
    struct Case {
        std::vector<const char*> arguments;
        SaverTarget target;
        uint64_t windowId;
        bool fps;
        int32_t scale;
        bool music;
    };
    const Case cases[] = {
        {{}, SaverTarget::OwnWindow, 0, false, 2, false},
        {{"-root"}, SaverTarget::Root, 0, false, 2, false},
        {{"--root", "-fps", "-scale", "4"}, SaverTarget::Root, 0, true, 4, false},
        {{"-window-id", "4194305"}, SaverTarget::WindowId, 4194305, false, 2, false},
        {{"-window-id", "0x400001", "-music"}, SaverTarget::WindowId, 0x400001, false, 2, true},
        {{"-window-id", "0X1fffffff", "-scale", "1"}, SaverTarget::WindowId, 0x1FFFFFFF, false, 1, false},
        {{"-root", "-window"}, SaverTarget::OwnWindow, 0, false, 2, false},  // the last target counts
        {{"--scale", "8", "--fps"}, SaverTarget::OwnWindow, 0, true, 8, false},
    };
    for (const Case& c : cases) {
        SaverCommandLine line = parse(c.arguments);
        // Joins the arguments, each followed by a space, so any failure message shows the whole
        // command line of its case.
        std::string shown;
        for (const char* a : c.arguments) shown += std::string(a) + " ";
        ASSERT_TRUE(line.ok) << shown << line.error;
        EXPECT_EQ(line.options.target, c.target) << shown;
        // The window id is compared only for the WindowId target; for the other cases it is left
        // unchecked.
        if (c.target == SaverTarget::WindowId) EXPECT_EQ(line.options.windowId, c.windowId) << shown;
        EXPECT_EQ(line.options.settings.labelShown, c.fps) << shown;
        EXPECT_EQ(line.options.settings.scale, c.scale) << shown;
        EXPECT_EQ(line.options.settings.music, c.music) << shown;
        EXPECT_FALSE(line.options.help) << shown;
    }
    // Only the help flag is checked for -h and --help; the other options of these results are not
    // looked at.
    EXPECT_TRUE(parse({"-h"}).options.help);
    EXPECT_TRUE(parse({"--help"}).options.help);
}

// The rain's own settings, through the one check: good values taken, bad ones a notice each and
// their defaults, the saver still running; -module turns the music on, even when its file is
// gone (the default module then plays).
TEST(SaverOptions, OwnSettingsTakenOrNoticed) {
    // --glyphs with two dashes is taken like -glyphs. A #RRGGBB color lands in colors[0] as
    // 0xFF8040, with no alpha byte. With no -module given, music stays off.
    SaverCommandLine line = parse({"-root", "-message", "Hello", "--glyphs", "01", "-color", "#FF8040", "-fps"});
    ASSERT_TRUE(line.ok) << line.error;
    const RainSettings& settings = line.options.settings;
    EXPECT_EQ(settings.message, "Hello");
    EXPECT_EQ(settings.glyphs, "01");
    EXPECT_EQ(settings.color.colors[0], 0xFF8040u);
    EXPECT_TRUE(settings.labelShown);
    EXPECT_FALSE(settings.music);
    EXPECT_TRUE(line.notices.empty());

    // The empty glyphs text is kept as "" and still gets a notice. Module and picture fall back to
    // "" because their files do not exist.
    line = parse({"-glyphs", "", "-color", "green", "-module", "/nonexistent/song.xm", "-picture", "/nonexistent.png"});
    ASSERT_TRUE(line.ok) << line.error;
    EXPECT_EQ(line.options.settings.glyphs, "");
    EXPECT_EQ(line.options.settings.color.colors[0], defaultRainColor);
    EXPECT_EQ(line.options.settings.module, "");
    EXPECT_EQ(line.options.settings.picture, "");
    EXPECT_TRUE(line.options.settings.music);
    // There is one notice per bad value, in the order the arguments were given. rfind(prefix, 0)
    // == 0 checks that a notice starts with that prefix.
    ASSERT_EQ(line.notices.size(), 4u);
    EXPECT_EQ(line.notices[0].rfind("glyphs: ", 0), 0u) << line.notices[0];
    EXPECT_EQ(line.notices[1].rfind("color: ", 0), 0u) << line.notices[1];
    EXPECT_NE(line.notices[2].find("module: no such file: /nonexistent/song.xm"), std::string::npos);
    EXPECT_NE(line.notices[3].find("picture: no such file: /nonexistent.png"), std::string::npos);
}

// Every bad command line is refused with a line that names what was wrong.
TEST(SaverOptions, BadCommandLinesNameTheirFault) {
    struct Case {
        std::vector<const char*> arguments;
        const char* named;
    };
    // A case fails for a missing value, an unknown word, a scale outside 1 to 8, or a window id
    // that is zero, not plain digits, above 0x1FFFFFFF or too large to read. --message is expected
    // to be named as -message.
    const Case cases[] = {
        {{"-bogus"}, "-bogus"},
        {{"root"}, "root"},
        {{"-root", "extra"}, "extra"},
        {{"-scale"}, "-scale"},
        {{"-scale", "0"}, "0"},
        {{"-scale", "9"}, "9"},
        {{"-scale", "2x"}, "2x"},
        {{"-scale", "-2"}, "-2"},
        {{"-window-id"}, "-window-id"},
        {{"-window-id", "0"}, "0"},
        {{"-window-id", "0x"}, "0x"},
        {{"-window-id", "12ab"}, "12ab"},
        {{"-window-id", "-5"}, "-5"},
        {{"-window-id", "0x20000000"}, "0x20000000"},
        {{"-window-id", "99999999999999999999999"}, "99999999999999999999999"},
        {{"-fps=1"}, "-fps=1"},
        {{"-picture"}, "-picture"},
        {{"-root", "--message"}, "-message"},
        {{"-module"}, "-module"},
        {{"-glyphs"}, "-glyphs"},
        {{"-color"}, "-color"},
    };
    // Each refusal must clear ok, contain the named text and keep its error on a single line with
    // no newline.
    for (const Case& c : cases) {
        SaverCommandLine line = parse(c.arguments);
        EXPECT_FALSE(line.ok) << c.named;
        EXPECT_NE(line.error.find(c.named), std::string::npos) << line.error;
        EXPECT_EQ(line.error.find('\n'), std::string::npos) << line.error;
    }
}

}  // namespace
