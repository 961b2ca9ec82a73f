#pragma once
// The Windows screensaver's settings as they are kept: three numbers under
// HKEY_CURRENT_USER\Software\The DELUGE, which the settings dialog writes and /s and /p read.
#include "app/rain_settings.h"
#include "platform/win32/user_settings.h"

// The key and its values.
extern const char scrSettingsKey[];
extern const char scrScaleValue[];      // the scale, 1 to 8
extern const char scrMusicValue[];      // 1: the music plays, 0: silent
extern const char scrFrameRateValue[];  // 1: the frame-rate label shows, 0: none

// The settings from the stored values: each that is missing, not a number or out of its range
// reads as its default.
RainSettings settingsFromStored(StoredNumber scale, StoredNumber music, StoredNumber frameRate);
