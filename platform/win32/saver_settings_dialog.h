#pragma once
// The screensaver's settings dialog: the glyph size, the music and the frame-rate label, with OK
// and Cancel. Windows only; its template is saver_settings_dialog.rc, in the screensaver's
// resources.
#include <cstdint>

#include "platform/win32/win32.h"

// The scales the dialog offers, in screen pixels per pixel of the rain.
constexpr int32_t saverSmallestScale = 1;
constexpr int32_t saverLargestScale = 8;

struct SaverSettings {
    int32_t scale;    // saverSmallestScale to saverLargestScale
    bool music;       // the module plays
    bool labelShown;  // the frame-rate label shows
};

// Shows the dialog with `settings` chosen, owned by `owner` (none when null or not a window), until
// OK or Cancel: true for OK, `settings` then holding what was chosen; false, `settings` as it was,
// for Cancel or the close box.
bool showSaverSettingsDialog(HWND owner, SaverSettings* settings);
