#pragma once
// The Windows screensaver's settings as they are kept under HKEY_CURRENT_USER\Software\The DELUGE:
// three numbers and five texts, which the settings dialog writes and /s and /p read; and the
// settings as that dialog shows them and reads them back.
#include <string>
#include <vector>

#include "app/rain_settings.h"
#include "platform/win32/saver_settings_dialog.h"
#include "platform/win32/user_settings.h"

// The key and its values.
extern const char scrSettingsKey[];
extern const char scrScaleValue[];  // the scale, 1 to 8
extern const char scrMusicValue[];  // 1: the music plays, 0: silent
extern const char scrLabelValue[];  // 1: the frame-rate label shows, 0: none; its name, "FrameRate", stays as stored
// The rain's own settings as texts (REG_SZ); an empty one stands for the default.
extern const char scrPictureValue[];  // a picture file's full path
extern const char scrMessageValue[];  // a line of text
extern const char scrModuleValue[];   // a module file's full path
extern const char scrGlyphsValue[];   // the characters that rain
extern const char scrColorValue[];    // RRGGBB

// What was found under the key.
struct StoredSettings {
    StoredNumber scale{false, 0}, music{false, 0}, label{false, 0};
    StoredText picture{false, {}}, message{false, {}}, module{false, {}}, glyphs{false, {}}, color{false, {}};
};

// The settings from the stored values: each that is missing, empty, not of its kind or out of its
// range reads as its default; `lines`, when given, gets the line the check says of each that is
// not taken as stored.
RainSettings settingsFromStored(const StoredSettings& stored, std::vector<std::string>* lines = nullptr);

// The settings dialog's fields showing `settings`, the colour always written out.
SaverDialogFields dialogFieldsOf(const RainSettings& settings);

// The settings dialog's rules: the scales smallestRainScale to largestRainScale, the colour as
// readRainSetting reads and colorText writes it, and a check that reads the fields into `chosen`,
// from `start` (which keeps what the dialog does not show), through the one check of the
// settings: an empty glyphs or colour field is its default; a problem for each other text not
// taken as written, with its line, `chosen` then holding what was kept. The check leaves the
// fields showing `chosen`. The rules refer to `start` and `chosen`, which must outlive them.
SaverDialogRules scrDialogRules(const RainSettings& start, RainSettings& chosen);
