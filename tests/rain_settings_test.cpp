// The one check of what a door of the rain may choose: each setting from the text a door holds.
#include <gtest/gtest.h>

#include "app/rain_settings.h"

namespace {

// Good text sets the setting; bad text leaves it as it was and says what is wrong in one line
// that shows the text.
TEST(RainSettings, ReadFromTextOrKeptWithAnError) {
    struct Case {
        RainSetting setting;
        const char* text;
        bool taken;
        int32_t value;  // the setting afterwards (the scale or the frame rate, or 0 and 1 for the switches)
    };
    // A frame rate above the full one is the full one: a host's cap never speeds the rain up.
    const Case cases[] = {
        {RainSetting::Scale, "1", true, 1},           {RainSetting::Scale, "8", true, 8},
        {RainSetting::Scale, "08", true, 8},          {RainSetting::Scale, "0", false, 2},
        {RainSetting::Scale, "9", false, 2},          {RainSetting::Scale, "-2", false, 2},
        {RainSetting::Scale, "2x", false, 2},         {RainSetting::Scale, "0003", false, 2},
        {RainSetting::Scale, "", false, 2},           {RainSetting::Scale, "2147483652", false, 2},
        {RainSetting::Label, "1", true, 1},           {RainSetting::Label, "0", true, 0},
        {RainSetting::Label, "yes", false, 0},        {RainSetting::Music, "1", true, 1},
        {RainSetting::Music, "2", false, 0},          {RainSetting::Music, "", false, 0},
        {RainSetting::MaxFrameRate, "15", true, 15},  {RainSetting::MaxFrameRate, "1", true, 1},
        {RainSetting::MaxFrameRate, "144", true, 30}, {RainSetting::MaxFrameRate, "0", false, 30},
        {RainSetting::MaxFrameRate, "-5", false, 30}, {RainSetting::MaxFrameRate, "1000", false, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.setting) << " \"" << c.text << "\"");
        RainSettings settings;
        std::string error = readRainSetting(settings, c.setting, c.text);
        EXPECT_EQ(error.empty(), c.taken) << error;
        if (!c.taken) {
            EXPECT_NE(error.find(std::string(": ") + c.text), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
        int32_t value = c.setting == RainSetting::Scale          ? settings.scale
                        : c.setting == RainSetting::Label        ? settings.labelShown
                        : c.setting == RainSetting::MaxFrameRate ? settings.maxFrameRate
                                                                 : settings.music;
        EXPECT_EQ(value, c.value);
    }
}

}  // namespace
