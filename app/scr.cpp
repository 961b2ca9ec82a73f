// deluge.scr: the rain as a Windows screensaver. Windows starts it with /s to cover the screens
// while the user is away, with /p and a window of its own to show a preview in, and with /c (or
// nothing) for the settings, which are kept in the registry. Over the screens it ends when the
// user comes back, in the preview when its window goes away; neither shows a box.
#include <cstdint>

#include "app/rain_door.h"
#include "app/scr_command_line.h"
#include "app/scr_settings.h"
#include "platform/win32/saver_settings_dialog.h"
#include "platform/win32/win32.h"
#include "platform/window/window.h"

namespace {

// The preview is a small picture of the rain (about 152 × 112): drawn at its own size.
constexpr int32_t previewScale = 1;

RainSettings storedSettings() {
    return settingsFromStored(readUserNumber(scrSettingsKey, scrScaleValue),
                              readUserNumber(scrSettingsKey, scrMusicValue),
                              readUserNumber(scrSettingsKey, scrFrameRateValue));
}

void storeSettings(const RainSettings& settings) {
    writeUserNumber(scrSettingsKey, scrScaleValue, uint32_t(settings.scale));
    writeUserNumber(scrSettingsKey, scrMusicValue, settings.music ? 1 : 0);
    writeUserNumber(scrSettingsKey, scrFrameRateValue, settings.labelShown ? 1 : 0);
}

[[noreturn]] void coverScreens() {
    RainSettings settings = storedSettings();
    // Started again while it runs: the one that runs goes on.
    if (!windowCoverScreens()) windowEnd(0);
    windowSetTitle("The DELUGE");
    runRainDoor(settings);
}

[[noreturn]] void preview(uint32_t parent) {
    RainSettings stored = storedSettings();
    if (!windowAttach(parent)) windowEnd(0);
    // The preview is silent.
    runRainDoor(RainSettings{.scale = previewScale, .labelShown = stored.labelShown});
}

void changeSettings(uint32_t owner) {
    RainSettings settings = storedSettings();
    if (showSaverSettingsDialog(reinterpret_cast<HWND>(uintptr_t(owner)), &settings)) storeSettings(settings);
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
