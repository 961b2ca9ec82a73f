// Every setting of the table at each of its doors under its own name, and at no other: the doors
// written by hand (the xscreensaver description, the dialog's controls, the page's list and
// panel, the wallpaper hosts' properties and their two packages' files) are read here, so that a
// setting added to the table but missing at a door, or named differently there, fails.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "app/rain_settings.h"
#include "app/saver_options.h"
#include "app/scr_settings.h"
#include "platform/win32/saver_settings_dialog_controls.h"

namespace {

using Names = std::set<std::string>;

std::string sourceText(const std::string& path) {
    std::ifstream file(std::string(DELUGE_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_TRUE(file.good()) << path;
    return text.str();
}

bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The words (letters, digits, '_') that follow each `before` in `text` and are followed by
// `after`. (std::regex would read better, but GCC 12 warns inside it under the sanitizers.)
Names wordsBetween(const std::string& text, const std::string& before, const std::string& after) {
    Names found;
    for (size_t at = text.find(before); at != std::string::npos; at = text.find(before, at + 1)) {
        size_t start = at + before.size(), end = start;
        while (end < text.size() && isWordCharacter(text[end])) ++end;
        if (end > start && text.compare(end, after.size(), after) == 0) found.insert(text.substr(start, end - start));
    }
    return found;
}

// The part of `text` from `start` to the first `end` after it.
std::string between(const std::string& text, const std::string& start, const std::string& end) {
    size_t from = text.find(start);
    EXPECT_NE(from, std::string::npos) << start;
    if (from == std::string::npos) return {};
    from += start.size();
    return text.substr(from, text.find(end, from) - from);
}

Names namesAt(RainDoor door) {
    Names names;
    for (const RainSettingRow& row : rainSettingTable())
        if (row.doors & door) names.insert(row.name);
    return names;
}

TEST(SettingDoors, EverySettingAtEachOfItsDoorsUnderItsName) {
    // The table: every setting once, its name and registry name unique.
    Names names, registryNames;
    for (RainSetting setting = RainSetting::Scale; setting <= RainSetting::Clock;
         setting = RainSetting(int(setting) + 1))
        EXPECT_EQ(rainSettingRow(setting).setting, setting) << "no row for setting " << int(setting);
    for (const RainSettingRow& row : rainSettingTable()) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        if (row.doors & RegistryDoor) EXPECT_TRUE(registryNames.insert(row.registryName).second) << row.registryName;
    }

    // The screensaver's command line takes each of its settings, and refuses the others.
    for (const RainSettingRow& row : rainSettingTable()) {
        const std::string option = std::string("-") + row.name;
        std::vector<const char*> arguments{"deluge-saver", option.c_str()};
        if (row.kind != RainSettingKind::Switch) arguments.push_back(row.defaultText);
        const SaverCommandLine line = parseSaverOptions(int(arguments.size()), arguments.data());
        EXPECT_EQ(line.ok, bool(row.doors & SaverDoor)) << option << ": " << line.error;
        EXPECT_EQ(saverUsage().find("  " + option + " ") != std::string::npos, bool(row.doors & SaverDoor)) << option;
    }
    // The xscreensaver description offers each as the command line names it (its command aside).
    std::string description = sourceText("scripts/deluge-saver.xml");
    description.erase(0, description.find("/>"));
    Names arguments = wordsBetween(description, "arg=\"-", " %\"");
    arguments.merge(wordsBetween(description, "arg-set=\"-", "\""));
    EXPECT_EQ(wordsBetween(description, " id=\"", "\""), namesAt(SaverDoor)) << "scripts/deluge-saver.xml";
    EXPECT_EQ(arguments, namesAt(SaverDoor)) << "scripts/deluge-saver.xml";

    // The Windows screensaver keeps each under its registry name, with a control of its dialog.
    Names stored, controls, inTemplate;
    for (const auto& [name, value] : storedOf(RainSettings{})) stored.insert(name);
    for (const SaverDialogControl& control : saverDialogControls) controls.insert(control.field);
    EXPECT_EQ(stored, registryNames);
    EXPECT_EQ(controls, registryNames) << "platform/win32/saver_settings_dialog_controls.h";
    const std::string dialog = sourceText("platform/win32/saver_settings_dialog.rc");
    for (const std::string& id : wordsBetween(dialog, "SAVER_SETTINGS_", ","))
        if (id.find('_') == std::string::npos) inTemplate.insert(id);  // not a button beside a field
    EXPECT_EQ(inTemplate.size(), std::size(saverDialogControls)) << "a control in the dialog's template for each";

    // The page hands over each of its settings, and its panel has a control for each of the panel's.
    EXPECT_EQ(wordsBetween(between(sourceText("web/rain-page.js"), "const delugeRainNames = [", "];"), "'", "'"),
              namesAt(PageDoor))
        << "web/rain-page.js";
    const std::string panel = between(sourceText("web/rain.html"), "<form id=\"settings\"", "</form>");
    Names inPanel = wordsBetween(panel, "name=\"", "\"");
    inPanel.merge(wordsBetween(panel, "data-kind=\"", "\""));
    Names settingsInPanel;
    for (const std::string& name : names)
        if (inPanel.count(name)) settingsInPanel.insert(name);
    EXPECT_EQ(settingsInPanel, namesAt(PanelDoor)) << "web/rain.html";

    // The wallpaper hosts: the properties the page takes and those the two packages offer.
    const std::string hosts = between(sourceText("web/wallpaper-hosts.js"), "const delugeHostProperties = {", "};");
    EXPECT_EQ(wordsBetween(hosts, "\n  ", ":"), namesAt(HostsDoor)) << "web/wallpaper-hosts.js";
    EXPECT_EQ(wordsBetween(sourceText("web/wallpaper/LivelyProperties.json"), "\n  \"", "\":"), namesAt(HostsDoor))
        << "web/wallpaper/LivelyProperties.json";
    EXPECT_EQ(wordsBetween(sourceText("web/wallpaper/project.json"), "\"", "\": { \"order\""), namesAt(HostsDoor))
        << "web/wallpaper/project.json";
}

}  // namespace
