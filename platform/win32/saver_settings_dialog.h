#pragma once
// The screensaver's settings dialog: the glyph size, the music and the frame-rate label, with OK
// and Cancel. Windows only; its template is saver_settings_dialog.rc, in the screensaver's
// resources. It offers the scales from smallestRainScale to largestRainScale.
#include "app/rain_settings.h"
#include "platform/win32/win32.h"

// Shows the dialog with `settings` chosen, owned by `owner` (none when null or not a window), until
// OK or Cancel: true for OK, `settings` then holding what was chosen; false, `settings` as it was,
// for Cancel or the close box.
bool showSaverSettingsDialog(HWND owner, RainSettings* settings);
