#pragma once
// The demo: one procedure, start-up, the frame loop until a key, shutdown, over the state it keeps
// for the whole run.
#include <cstdint>
#include <string>

#include "app/frame_loop.h"
#include "app/rain.h"
#include "music/music_player.h"
#include "platform/win32/win32.h"

struct DelugeRun {
    bool fullScreen = false;  // the display-mode question was answered Yes
    uint32_t modeFlags = 0;   // for the window library's open: 0 in a window, 0x09 in full screen
    ULONG_PTR gdiplusToken = 0;
    HWND windowHandle = nullptr;
    std::string windowTitle = "The DELUGE v1.42 by QAX";
    MusicPlayer music;
    Rain rain;
    FramePacer pacer;
};

// The whole run over `run`, which the entry point keeps (a headless run looks into it from the
// window library's hooks). Ends the process with status 0.
[[noreturn]] void runDeluge(DelugeRun& run);
