#include "app/scr_settings.h"

const char scrSettingsKey[] = "Software\\The DELUGE";
const char scrScaleValue[] = "Scale";
const char scrMusicValue[] = "Music";
const char scrFrameRateValue[] = "FrameRate";

namespace {

void readStored(RainSettings& settings, RainSetting setting, StoredNumber stored) {
    if (stored.found) readRainSetting(settings, setting, std::to_string(stored.value));
}

}  // namespace

RainSettings settingsFromStored(StoredNumber scale, StoredNumber music, StoredNumber frameRate) {
    RainSettings settings;
    readStored(settings, RainSetting::Scale, scale);
    readStored(settings, RainSetting::Music, music);
    readStored(settings, RainSetting::Label, frameRate);
    return settings;
}
