// A door of the rain other than the demo, headless: the rain follows its window's size and the
// run ends with everything released.
#include <gtest/gtest.h>

#include "app/rain_door.h"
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

}  // namespace
