#include "app/scr_settings.h"

const char scrSettingsKey[] = "Software\\The DELUGE";
const char scrScaleValue[] = "Scale";
const char scrMusicValue[] = "Music";
const char scrLabelValue[] = "FrameRate";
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
    readStored(settings, RainSetting::Label, stored.label);
    readStored(settings, RainSetting::Picture, stored.picture, lines);
    readStored(settings, RainSetting::Message, stored.message, lines);
    readStored(settings, RainSetting::Module, stored.module, lines);
    readStored(settings, RainSetting::Glyphs, stored.glyphs, lines);
    readStored(settings, RainSetting::Color, stored.color, lines);
    return settings;
}

SaverDialogFields dialogFieldsOf(const RainSettings& settings) {
    SaverDialogFields fields;
    fields.scale = settings.scale;
    fields.music = settings.music;
    fields.labelShown = settings.labelShown;
    fields.picture = settings.picture;
    fields.message = settings.message;
    fields.module = settings.module;
    fields.glyphs = settings.glyphs;
    fields.color = colorText(settings.color.colors[0]);
    return fields;
}

SaverDialogRules scrDialogRules(const RainSettings& start, RainSettings& chosen) {
    SaverDialogRules rules;
    rules.smallestScale = smallestRainScale;
    rules.largestScale = largestRainScale;
    rules.check = [&start, &chosen](SaverDialogFields& fields) {
        chosen = start;
        chosen.scale = fields.scale;
        chosen.music = fields.music;
        chosen.labelShown = fields.labelShown;
        const struct {
            SaverDialogField field;
            RainSetting setting;
            const std::string& written;
        } texts[] = {{SaverDialogField::Picture, RainSetting::Picture, fields.picture},
                     {SaverDialogField::Message, RainSetting::Message, fields.message},
                     {SaverDialogField::Module, RainSetting::Module, fields.module},
                     {SaverDialogField::Glyphs, RainSetting::Glyphs, fields.glyphs},
                     {SaverDialogField::Color, RainSetting::Color, fields.color}};
        std::vector<SaverDialogProblem> problems;
        for (const auto& text : texts) {
            // An empty field is the setting's default: the katakana, green.
            if (text.written.empty() && text.setting == RainSetting::Glyphs) chosen.glyphs.clear();
            else if (text.written.empty() && text.setting == RainSetting::Color) chosen.color = RainPalette{};
            else if (std::string line = readRainSetting(chosen, text.setting, text.written); !line.empty())
                problems.push_back({text.field, line});
        }
        fields = dialogFieldsOf(chosen);
        return problems;
    };
    rules.colorOf = [](const std::string& text) {
        RainSettings shown;
        readRainSetting(shown, RainSetting::Color, text);
        return shown.color.colors[0];
    };
    rules.colorText = colorText;
    return rules;
}
