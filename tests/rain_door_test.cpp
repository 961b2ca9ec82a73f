// A door of the rain other than the demo, headless: the rain follows its window's size and the
// settings its host hands over, and the run ends with everything released.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/rain_door.h"
#include "app/rain_page_options.h"
#include "platform/window/window.h"
#include "tests/support/demo_child.h"

namespace {

// After each present: the client area's size and how many pixels of its bottom-right quarter the
// frame reached (the hatch's green is in a quarter of them).
void noteClientArea(const Surface& window, int64_t presents, void*) {
    int drawn = 0;
    for (int32_t y = window.height / 2; y < window.height; ++y)
        for (int32_t x = window.width / 2; x < window.width; ++x) drawn += (window.row(y)[x] & 0x00FFFFFF) != 0;
    childWrite("present " + std::to_string(presents) + " " + std::to_string(window.width) + "x" +
               std::to_string(window.height) + " " + std::to_string(drawn));
    if (presents == 2) offscreenResizeWindow(640, 400);
}

// Grown between the second and the third frame, the window is painted whole from the third on;
// the process ends with status 0 and nothing alive.
TEST(RainDoor, FollowsTheWindowAndReleasesEverything) {
    OffscreenScript script;
    script.keyAfterPresents = 4;
    script.onPresent = noteClientArea;
    DemoRun run = runDoorInChild(script, [] {
        windowOpen(320, 200, 32, 1, 0, 0);
        runRainDoor(RainSettings{.scale = 2, .labelShown = true});
    });
    EXPECT_EQ(run.exitStatus, 0);
    std::vector<std::string> presents = run.starting("present ");
    ASSERT_EQ(presents.size(), 4u);
    for (size_t i = 0; i < presents.size(); ++i) {
        int number = 0, width = 0, height = 0, drawn = 0;
        ASSERT_EQ(std::sscanf(presents[i].c_str(), "present %d %dx%d %d", &number, &width, &height, &drawn), 4);
        EXPECT_EQ(width, i < 2 ? 320 : 640) << presents[i];
        EXPECT_GT(drawn, width * height / 4 / 8) << presents[i];
    }
    EXPECT_EQ(run.liveObjects, "");
}

// What the host hands over first, at the third frame; at the 40th it hands over "scale=2&maxfps=60".
const char* firstHanded = "";

// FNV-1a over the pixels of a frame inside or outside the label's place.
uint64_t frameHash(const Surface& frame, bool inLabel) {
    uint64_t hash = 14695981039346656037ull;
    for (int32_t y = 0; y < frame.height; ++y)
        for (int32_t x = 0; x < frame.width; ++x)
            if ((x >= 2 && x < 30 && y >= 2 && y < 15) == inLabel) hash = (hash ^ frame.row(y)[x]) * 1099511628211ull;
    return hash;
}

// After each present of a frame that the display enlarges: its size, the simulated clock, and
// hashes of its label's place and of the rest.
void noteFrame(const Surface& frame, int64_t presents, void*) {
    char line[128];
    std::snprintf(line, sizeof line, "frame %lld %dx%d %.4f %016llx %016llx", static_cast<long long>(presents),
                  frame.width, frame.height, windowTimer(), static_cast<unsigned long long>(frameHash(frame, true)),
                  static_cast<unsigned long long>(frameHash(frame, false)));
    childWrite(line);
    if (presents == 3) offscreenHandSettings(firstHanded);
    if (presents == 40) offscreenHandSettings("scale=2&maxfps=60");
}

struct Frame {
    int width = 0, height = 0;
    double time = 0;
    unsigned long long label = 0, rest = 0;
};

std::vector<Frame> runWithSettingsHanded(const char* first) {
    firstHanded = first;
    OffscreenScript script;
    script.keyAfterPresents = 70;
    script.onPresent = noteFrame;
    DemoRun run = runDoorInChild(script, [] {
        offscreenSetDisplayEnlarges(true);
        windowOpen(640, 400, 32, 1, 0, 0);
        runRainDoor(RainSettings{.scale = 2}, nullptr, readRainPageQuery);
    });
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.liveObjects, "");
    std::vector<Frame> frames;
    for (const std::string& line : run.starting("frame ")) {
        Frame f;
        int number = 0;
        EXPECT_EQ(std::sscanf(line.c_str(), "frame %d %dx%d %lf %llx %llx", &number, &f.width, &f.height, &f.time,
                              &f.label, &f.rest),
                  6);
        frames.push_back(f);
    }
    return frames;
}

// Settings handed over while the rain runs are taken up between frames: from the next frame on,
// the rain at the new scale, paced to the new frame rate, and with the label once it has counted
// a second (the same rain as without it, but in the label's place); handed again, the rain back
// at its old scale, at 30 frames a second, without the label.
TEST(RainDoor, TakesUpSettingsHandedOver) {
    std::vector<Frame> labelled = runWithSettingsHanded("scale=4&fps=1&maxfps=15&colour=red");
    std::vector<Frame> plain = runWithSettingsHanded("scale=4&maxfps=15");
    ASSERT_EQ(labelled.size(), 70u);
    ASSERT_EQ(plain.size(), 70u);
    for (size_t i = 0; i < labelled.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i + 1);
        const int width = i < 3 ? 320 : i < 40 ? 160 : 320;
        EXPECT_EQ(labelled[i].width, width);
        EXPECT_EQ(labelled[i].height, width * 5 / 8);
        EXPECT_EQ(labelled[i].rest, plain[i].rest);
        const bool labelShown = i >= 20 && i < 40;  // renewed a second after the settings came
        if (i < 17 || i >= 40) EXPECT_EQ(labelled[i].label, plain[i].label);
        else if (labelShown) EXPECT_NE(labelled[i].label, plain[i].label);
    }
    // Paced anew: the last ten frames at each rate.
    EXPECT_NEAR((labelled[39].time - labelled[29].time) / 10, 1.0 / 15, 0.004);
    EXPECT_NEAR((labelled[69].time - labelled[59].time) / 10, 1.0 / 30, 0.004);
}

// A look handed over alone (a colour, the scale as it was) makes the rain anew in it from the
// next frame.
TEST(RainDoor, TakesUpALookHandedOver) {
    std::vector<Frame> blue = runWithSettingsHanded("color=0000FF");
    std::vector<Frame> plain = runWithSettingsHanded("maxfps=30");
    ASSERT_EQ(blue.size(), 70u);
    ASSERT_EQ(plain.size(), 70u);
    for (size_t i = 0; i < 40; ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i + 1);
        EXPECT_EQ(blue[i].width, 320);
        if (i < 3) EXPECT_EQ(blue[i].rest, plain[i].rest);
        else EXPECT_NE(blue[i].rest, plain[i].rest);
    }
}

}  // namespace
