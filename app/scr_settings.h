#pragma once
// The Windows screensaver's settings as they are kept under HKEY_CURRENT_USER\Software\The DELUGE,
// a value for each setting of the table that the registry keeps (its registryName), which the
// settings dialog writes and /s and /p read; and the settings as that dialog shows them and reads
// them back.
#include <map>
#include <string>
#include <vector>

#include "app/rain_settings.h"
#include "platform/win32/saver_settings_dialog.h"

// The key.
extern const char scrSettingsKey[];

// Whether the registry keeps the setting as a 32-bit number (REG_DWORD: the whole numbers and
// the switches) or as a text (REG_SZ: every other).
bool scrKeepsNumber(const RainSettingRow& row);

// The values found under the key, each by its name, as text (a number in decimal); a value that
// is missing, or not of its setting's type, is not there.
using StoredSettings = std::map<std::string, std::string>;

// The settings from the stored values: each that is missing, empty, or not taken by the check
// reads as its default; `lines`, when given, gets the line the check says of each that is not
// taken as stored.
RainSettings settingsFromStored(const StoredSettings& stored, std::vector<std::string>* lines = nullptr);

// The values to store for `settings`, by name, as text.
StoredSettings storedOf(const RainSettings& settings);

// The settings dialog's fields showing `settings`, each as the doors write it: the same texts as
// the registry keeps.
SaverDialogFields dialogFieldsOf(const RainSettings& settings);

// The settings dialog's rules: the scales the table gives, the colour as readRainSetting reads
// and colorText writes it, and a check that reads the fields into `chosen`, from `start` (which
// keeps what the dialog does not show), through the one check of the settings: an empty field
// is its setting's default; a problem for each other text not taken as written, with its line,
// `chosen` then holding what was kept. The check leaves the fields showing `chosen`. The rules
// refer to `start` and `chosen`, which must outlive them.
SaverDialogRules scrDialogRules(const RainSettings& start, RainSettings& chosen);
