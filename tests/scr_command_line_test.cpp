// The Windows screensaver's command line, as Windows and users write it.
#include <gtest/gtest.h>

#include "app/scr_command_line.h"

namespace {

TEST(ScrCommandLine, ModesAndHandles) {
    struct Case {
        const char* line;
        ScrMode mode;
        uint32_t window;
    };
    const Case cases[] = {
        // No argument, or only blanks: the settings, owned by nobody.
        {nullptr, ScrMode::Settings, 0},
        {"", ScrMode::Settings, 0},
        {"  \t", ScrMode::Settings, 0},
        // Either case, "/" or "-", blanks around.
        {"/s", ScrMode::Screens, 0},
        {"/S", ScrMode::Screens, 0},
        {"-s", ScrMode::Screens, 0},
        {"  /s  ", ScrMode::Screens, 0},
        // The handle after a space, several, a tab or a colon; up to 32 bits.
        {"/p 1234", ScrMode::Preview, 1234},
        {"/P   65548 ", ScrMode::Preview, 65548},
        {"-p\t7", ScrMode::Preview, 7},
        {"/p:1234", ScrMode::Preview, 1234},
        {"/p: 1234", ScrMode::Preview, 1234},
        {"/p 4294967295", ScrMode::Preview, 4294967295u},
        {"/c", ScrMode::Settings, 0},
        {"/C:1234", ScrMode::Settings, 1234},
        {"-c 99", ScrMode::Settings, 99},
        // /c without a usable owner still shows the dialog.
        {"/c:", ScrMode::Settings, 0},
        {"/c:12x", ScrMode::Settings, 0},
        {"/c 4294967296", ScrMode::Settings, 0},
        // A preview needs a window.
        {"/p", ScrMode::Nothing, 0},
        {"/p 0", ScrMode::Nothing, 0},
        {"/p -5", ScrMode::Nothing, 0},
        {"/p 0x1234", ScrMode::Nothing, 0},
        {"/p 12 34", ScrMode::Nothing, 0},
        {"/p 4294967296", ScrMode::Nothing, 0},
        // /a and anything else: nothing.
        {"/a", ScrMode::Nothing, 0},
        {"/a 1234", ScrMode::Nothing, 0},
        {"/x", ScrMode::Nothing, 0},
        {"/", ScrMode::Nothing, 0},
        {"/scale", ScrMode::Nothing, 0},
        {"/pp 12", ScrMode::Nothing, 0},
        {"s", ScrMode::Nothing, 0},
        {"1234", ScrMode::Nothing, 0},
    };
    for (const Case& c : cases) {
        ScrCommand command = parseScrCommandLine(c.line);
        const char* shown = c.line ? c.line : "(null)";
        EXPECT_EQ(command.mode, c.mode) << '"' << shown << '"';
        EXPECT_EQ(command.window, c.window) << '"' << shown << '"';
    }
}

}  // namespace
