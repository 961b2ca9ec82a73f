// The rain page's query string: good values taken, anything else leaving its default.
#include <gtest/gtest.h>

#include "app/rain_page_options.h"

TEST(RainPageOptions, QueryStrings) {
    struct Case {
        const char* query;
        int32_t scale;
        bool fps;
        bool music;
    };
    const Case cases[] = {
        {"", 2, false, false},
        {nullptr, 2, false, false},
        {"?scale=3", 3, false, false},
        {"scale=1&fps=1&music=1", 1, true, true},
        {"?music=1&scale=8", 8, false, true},
        {"?fps=1&fps=0", 2, false, false},  // the last one counts
        // Out of range, malformed or empty values keep the default; so do unknown names and
        // parameters without a value.
        {"?scale=0", 2, false, false},
        {"?scale=9", 2, false, false},
        {"?scale=-2", 2, false, false},
        {"?scale=2.5&fps=yes&music=2", 2, false, false},
        {"?scale=&fps", 2, false, false},
        {"?scale=0003", 2, false, false},
        {"?Scale=4&size=4&&=1&fps=1", 2, true, false},
    };
    for (const Case& c : cases) {
        RainSettings settings = parseRainPageQuery(c.query);
        const char* shown = c.query ? c.query : "(null)";
        EXPECT_EQ(settings.scale, c.scale) << shown;
        EXPECT_EQ(settings.labelShown, c.fps) << shown;
        EXPECT_EQ(settings.music, c.music) << shown;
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
    EXPECT_EQ(settings.color, 0xFF8040u);
    EXPECT_EQ(settings.scale, 3);
    EXPECT_TRUE(lines.empty());

    settings = parseRainPageQuery("glyphs=&color=nope&message=%FF%FE&picture=%2Fno%2Fsuch.png&fps=1", &lines);
    EXPECT_EQ(settings.glyphs, "");
    EXPECT_EQ(settings.color, defaultRainColor);
    EXPECT_EQ(settings.message, "");
    EXPECT_EQ(settings.picture, "");
    EXPECT_TRUE(settings.labelShown);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "glyphs: none given; the katakana rain");
    EXPECT_EQ(lines[1].rfind("color: ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("message: not UTF-8 text", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "picture: no such file: /no/such.png");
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
