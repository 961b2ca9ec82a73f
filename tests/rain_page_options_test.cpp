// The rain page's query string: good values taken, anything else leaving its default, a bad
// value said on stderr.
#include <gtest/gtest.h>

#include "app/rain_page_options.h"

TEST(RainPageOptions, QueryStrings) {
    struct Case {
        const char* query;
        int32_t scale;
        bool fps;
        bool music;
        int32_t maxFrameRate;
        const char* said;  // what stderr got
    };
    const Case cases[] = {
        {"", 2, false, false, 30, ""},
        {nullptr, 2, false, false, 30, ""},
        {"?scale=3", 3, false, false, 30, ""},
        {"scale=1&fps=1&music=1&maxfps=15", 1, true, true, 15, ""},
        {"?music=1&scale=8&maxfps=60", 8, false, true, 30, ""},
        {"?fps=1&fps=0", 2, false, false, 30, ""},       // the last one counts
        {"?scale=%34&fps=%31", 4, true, false, 30, ""},  // written as a query string encodes them
        // Out of range, malformed or empty values keep the default and are said, the value decoded;
        // unknown names and parameters without a value are ignored.
        {"?scale=0", 2, false, false, 30, "scale: not a number from 1 to 8: 0\n"},
        {"?scale=9&maxfps=0", 2, false, false, 30,
         "scale: not a number from 1 to 8: 9\nmaxfps: not a number of frames a second from 1 up: 0\n"},
        {"?scale=2.5&fps=yes&music=2", 2, false, false, 30,
         "scale: not a number from 1 to 8: 2.5\nfps: not 0 or 1: yes\nmusic: not 0 or 1: 2\n"},
        {"?scale=&fps", 2, false, false, 30, "scale: not a number from 1 to 8: \n"},
        {"?scale=%3Cb%3Ebig+one%3C%2Fb%3E%zz", 2, false, false, 30,
         "scale: not a number from 1 to 8: <b>big one</b>%zz\n"},
        {"?Scale=4&size=4&&=1&fps=1", 2, true, false, 30, ""},
        // A line says each value on one line: control bytes shown as '?'.
        {"?music=%0A%00&maxfps=%0D", 2, false, false, 30,
         "music: not 0 or 1: ??\nmaxfps: not a number of frames a second from 1 up: ?\n"},
    };
    for (const Case& c : cases) {
        const char* shown = c.query ? c.query : "(null)";
        testing::internal::CaptureStderr();
        RainSettings settings = readRainPageQuery(c.query);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << shown;
        EXPECT_EQ(settings.scale, c.scale) << shown;
        EXPECT_EQ(settings.labelShown, c.fps) << shown;
        EXPECT_EQ(settings.music, c.music) << shown;
        EXPECT_EQ(settings.maxFrameRate, c.maxFrameRate) << shown;
    }
}

// The rain's own look from the query, URL-decoded, through the one check; what it cannot take is
// a line each, and the rest of the query still counts.
TEST(RainPageOptions, OwnLookFromTheQuery) {
    std::vector<std::string> lines;
    RainSettings settings =
        parseRainPageQuery("?message=Hello%2C+world%21&glyphs=%EF%BE%8C01&color=%23ff8040&scale=3", &lines);
    EXPECT_EQ(settings.message, "Hello, world!");
    EXPECT_EQ(settings.glyphs,
              "\xEF\xBE\x8C"
              "01");
    EXPECT_EQ(settings.color.colors[0], 0xFF8040u);
    EXPECT_EQ(settings.scale, 3);
    EXPECT_TRUE(lines.empty());

    settings = parseRainPageQuery("glyphs=&color=nope&message=%FF%FE&picture=%2Fno%2Fsuch.png&fps=1", &lines);
    EXPECT_EQ(settings.glyphs, "");
    EXPECT_EQ(settings.color.colors[0], defaultRainColor);
    EXPECT_EQ(settings.message, "");
    EXPECT_EQ(settings.picture, "");
    EXPECT_TRUE(settings.labelShown);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "glyphs: none given; the katakana rain");
    EXPECT_EQ(lines[1].rfind("color: ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("message: not UTF-8 text", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "picture: no such file: /no/such.png");
}

// The page's own background, transparent, and the new settings by their names; and the settings as
// the program takes them, which the page's panel shows: "%230000FF" is 0000FF, "08" is 8, and a
// value not taken is its default.
TEST(RainPageOptions, NewSettingsAndWhatThePanelShows) {
    std::vector<std::string> lines;
    RainSettings settings =
        parseRainPageQuery("speed=2&streams=64&trail=0.5&background=transparent&color=rainbow&clock=1", &lines);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(settings.speed, 2.0f);
    EXPECT_EQ(settings.streams, 64);
    EXPECT_EQ(settings.trail, 0.5f);
    EXPECT_EQ(settings.background.backdrop, RainBackdrop::Transparent);
    EXPECT_TRUE(settings.color.rainbow);
    EXPECT_TRUE(settings.clock);

    const std::string taken = rainPageSettingsTaken("color=%230000FF&scale=08&speed=9&background=none");
    for (const char* line : {"scale=8\n", "fps=0\n", "maxfps=30\n", "color=0000FF\n", "speed=1\n", "streams=256\n",
                             "background=none\n", "clock=0\n", "message=\n"})
        EXPECT_NE(taken.find(line), std::string::npos) << line << " in\n" << taken;
}

// URL-decoding as a browser's: "%XX" a byte, '+' a space, and a '%' without two hexadecimal
// digits after it left as it is.
TEST(RainPageOptions, UrlDecoding) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},         {"plain", "plain"}, {"a+b", "a b"},   {"%41%62", "Ab"}, {"%e3%82%a6", "\xE3\x82\xA6"},
        {"100%", "100%"}, {"%4", "%4"},       {"%G1x", "%G1x"}, {"%%41", "%A"},   {"%2B+", "+ "},
    };
    for (const auto& [text, decoded] : cases) EXPECT_EQ(urlDecoded(text), std::string(decoded)) << text;
    EXPECT_EQ(urlDecoded("a%00b"), std::string("a\0b", 3));
}
