#include "app/scr_settings.h"

const char* const scrSettingsKey = "Software\\The DELUGE";
const char* const scrScaleValue = "Scale";
const char* const scrMusicValue = "Music";
const char* const scrFrameRateValue = "FrameRate";

namespace {

bool storedSwitch(StoredNumber stored, bool fallback) {
    return stored.found && stored.value <= 1 ? stored.value == 1 : fallback;
}

}  // namespace

SaverSettings settingsFromStored(StoredNumber scale, StoredNumber music, StoredNumber frameRate) {
    SaverSettings settings = scrDefaultSettings;
    if (scale.found && scale.value >= uint32_t(saverSmallestScale) && scale.value <= uint32_t(saverLargestScale))
        settings.scale = int32_t(scale.value);
    settings.music = storedSwitch(music, scrDefaultSettings.music);
    settings.labelShown = storedSwitch(frameRate, scrDefaultSettings.labelShown);
    return settings;
}
