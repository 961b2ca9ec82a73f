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
