#include "app/scr_settings.h"

const char scrSettingsKey[] = "Software\\The DELUGE";

bool scrKeepsNumber(const RainSettingRow& row) {
    return row.kind == RainSettingKind::Whole || row.kind == RainSettingKind::Switch;
}

namespace {

bool kept(const RainSettingRow& row) { return row.doors & RegistryDoor; }

}  // namespace

RainSettings settingsFromStored(const StoredSettings& stored, std::vector<std::string>* lines) {
    RainSettings settings;
    for (const RainSettingRow& row : rainSettingTable()) {
        auto found = stored.find(row.registryName);
        if (!kept(row) || found == stored.end() || found->second.empty()) continue;
        std::string line = readRainSetting(settings, row.setting, found->second);
        if (lines && !line.empty()) lines->push_back(line);
    }
    return settings;
}

StoredSettings storedOf(const RainSettings& settings) {
    StoredSettings stored;
    for (const RainSettingRow& row : rainSettingTable())
        if (kept(row)) stored[row.registryName] = rainSettingText(settings, row.setting);
    return stored;
}

SaverDialogFields dialogFieldsOf(const RainSettings& settings) { return storedOf(settings); }

SaverDialogRules scrDialogRules(const RainSettings& start, RainSettings& chosen) {
    const RainSettingRow& scale = rainSettingRow(RainSetting::Scale);
    SaverDialogRules rules;
    rules.smallestScale = int32_t(scale.low);
    rules.largestScale = int32_t(scale.high);
    rules.check = [&start, &chosen](SaverDialogFields& fields) {
        chosen = start;
        std::vector<SaverDialogProblem> problems;
        for (const RainSettingRow& row : rainSettingTable()) {
            if (!kept(row)) continue;
            const std::string& written = fields[row.registryName];
            if (written.empty()) resetRainSetting(chosen, row.setting);
            else if (std::string line = readRainSetting(chosen, row.setting, written); !line.empty())
                problems.push_back({row.registryName, line});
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
