// deluge.scr: the rain as a Windows screensaver. Windows starts it with /s to cover the screens
// while the user is away, with /p and a window of its own to show a preview in, and with /c (or
// nothing) for the settings, which are kept in the registry. Over the screens it ends when the
// user comes back, in the preview when its window goes away; neither shows a box.
#include <cstdint>
#include <string>
#include <vector>

#include "app/rain_door.h"
#include "app/scr_command_line.h"
#include "app/scr_settings.h"
#include "app/screen_scale.h"
#include "platform/win32/saver_settings_dialog.h"
#include "platform/win32/user_settings.h"
#include "platform/win32/win32.h"
#include "platform/window/window.h"

namespace {

// The preview is a small picture of the rain (about 152 × 112): drawn at its own size.
constexpr int32_t previewScale = 1;

// The stored settings; what cannot be taken as stored is said on stderr (which no one reads under
// Windows: the screensaver shows no box) and reads as its default. A scale never stored follows
// the primary display's DPI (its real one: the program's manifest declares it aware of DPI).
RainSettings storedSettings() {
    StoredSettings stored;
    for (const RainSettingRow& row : rainSettingTable()) {
        if (!(row.doors & RegistryDoor)) continue;
        if (scrKeepsNumber(row)) {
            if (StoredNumber number = readUserNumber(scrSettingsKey, row.registryName); number.found)
                stored[row.registryName] = std::to_string(number.value);
        } else if (StoredText text = readUserText(scrSettingsKey, row.registryName); text.found) {
            stored[row.registryName] = text.text;
        }
    }
    std::vector<std::string> lines;
    RainSettings settings = settingsFromStored(stored, &lines);
    if (!stored.count(rainSettingRow(RainSetting::Scale).registryName))
        settings.scale = rainScaleForDpi(windowDotsPerInch());
    for (const std::string& line : lines) sayRainSettingLine(line);
    return settings;
}

void storeSettings(const RainSettings& settings) {
    const StoredSettings stored = storedOf(settings);
    for (const RainSettingRow& row : rainSettingTable()) {
        auto value = stored.find(row.registryName);
        if (value == stored.end()) continue;
        if (scrKeepsNumber(row)) writeUserNumber(scrSettingsKey, row.registryName, uint32_t(std::stoul(value->second)));
        else writeUserText(scrSettingsKey, row.registryName, value->second);
    }
}

[[noreturn]] void coverScreens() {
    RainSettings settings = storedSettings();
    // Started again while it runs: the one that runs goes on.
    if (!windowCoverScreens()) windowEnd(0);
    windowSetTitle("The DELUGE");
    runRainDoor(settings);
}

[[noreturn]] void preview(uint32_t parent) {
    RainSettings settings = storedSettings();
    if (!windowAttach(parent)) windowEnd(0);
    // The preview looks as the rain will, small and silent.
    settings.scale = previewScale;
    settings.music = false;
    runRainDoor(settings);
}

void changeSettings(uint32_t owner) {
    const RainSettings stored = storedSettings();
    RainSettings chosen = stored;
    SaverDialogFields fields = dialogFieldsOf(stored);
    // OK ends the dialog only once the check has taken every field, into `chosen`.
    if (showSaverSettingsDialog(reinterpret_cast<HWND>(uintptr_t(owner)), &fields, scrDialogRules(stored, chosen)))
        storeSettings(chosen);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    ScrCommand command = parseScrCommandLine(commandLine);
    switch (command.mode) {
    case ScrMode::Screens: coverScreens();
    case ScrMode::Preview: preview(command.window);
    case ScrMode::Settings: changeSettings(command.window); return 0;
    case ScrMode::Nothing: return 0;
    }
    return 0;
}
