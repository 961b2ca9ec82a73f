#include "app/scr_settings.h"

const char scrSettingsKey[] = "Software\\The DELUGE";
const char scrScaleValue[] = "Scale";
const char scrMusicValue[] = "Music";
const char scrFrameRateValue[] = "FrameRate";
const char scrPictureValue[] = "Picture";
const char scrMessageValue[] = "Message";
const char scrModuleValue[] = "Module";
const char scrGlyphsValue[] = "Glyphs";
const char scrColorValue[] = "Color";

namespace {

void readStored(RainSettings& settings, RainSetting setting, StoredNumber stored) {
    if (stored.found) readRainSetting(settings, setting, std::to_string(stored.value));
}

void readStored(RainSettings& settings, RainSetting setting, const StoredText& stored,
                std::vector<std::string>* lines) {
    if (!stored.found || stored.text.empty()) return;
    std::string line = readRainSetting(settings, setting, stored.text);
    if (lines && !line.empty()) lines->push_back(line);
}

}  // namespace

RainSettings settingsFromStored(const StoredSettings& stored, std::vector<std::string>* lines) {
    RainSettings settings;
    readStored(settings, RainSetting::Scale, stored.scale);
    readStored(settings, RainSetting::Music, stored.music);
    readStored(settings, RainSetting::Label, stored.frameRate);
    readStored(settings, RainSetting::Picture, stored.picture, lines);
    readStored(settings, RainSetting::Message, stored.message, lines);
    readStored(settings, RainSetting::Module, stored.module, lines);
    readStored(settings, RainSetting::Glyphs, stored.glyphs, lines);
    readStored(settings, RainSetting::Color, stored.color, lines);
    return settings;
}
