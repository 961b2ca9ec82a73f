// Every setting of the table at each of its doors under its own name, and at no other: the doors
// written by hand (the xscreensaver description, the dialog's controls, the page's list and
// panel, the wallpaper hosts' properties and their two packages' files) are read here, so that a
// setting added to the table but missing at a door, or named differently there, fails.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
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

// The first group of each match of `pattern` in `text`.
Names matches(const std::string& text, const std::string& pattern) {
    Names found;
    const std::regex expression(pattern);
    for (auto match = std::sregex_iterator(text.begin(), text.end(), expression); match != std::sregex_iterator();
         ++match)
        found.insert((*match)[1]);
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
    // The xscreensaver description offers each as the command line names it.
    const std::string description = sourceText("scripts/deluge-saver.xml");
    EXPECT_EQ(matches(description, "id=\"(\\w+)\""), namesAt(SaverDoor)) << "scripts/deluge-saver.xml";
    EXPECT_EQ(matches(description, "<(?:number|boolean|string|file)[^>]*arg(?:-set)?=\"-(\\w+)(?: %)?\""),
              namesAt(SaverDoor))
        << "scripts/deluge-saver.xml";

    // The Windows screensaver keeps each under its registry name, with a control of its dialog.
    Names stored, controls;
    for (const auto& [name, value] : storedOf(RainSettings{})) stored.insert(name);
    for (const SaverDialogControl& control : saverDialogControls) controls.insert(control.field);
    EXPECT_EQ(stored, registryNames);
    EXPECT_EQ(controls, registryNames) << "platform/win32/saver_settings_dialog_controls.h";
    EXPECT_EQ(matches(sourceText("platform/win32/saver_settings_dialog.rc"), "(SAVER_SETTINGS_[A-Z]+),").size(),
              std::size(saverDialogControls))
        << "a control in the dialog's template for each";

    // The page hands over each of its settings, and its panel has a control for each of the panel's.
    EXPECT_EQ(matches(between(sourceText("web/rain-page.js"), "const delugeRainNames = [", "];"), "'(\\w+)'"),
              namesAt(PageDoor))
        << "web/rain-page.js";
    const std::string panel = between(sourceText("web/rain.html"), "<form id=\"settings\"", "</form>");
    Names inPanel = matches(panel, "(?:name|data-kind)=\"(\\w+)\"");
    Names settingsInPanel;
    for (const std::string& name : names)
        if (inPanel.count(name)) settingsInPanel.insert(name);
    EXPECT_EQ(settingsInPanel, namesAt(PanelDoor)) << "web/rain.html";

    // The wallpaper hosts: the properties the page takes and those the two packages offer.
    EXPECT_EQ(
        matches(between(sourceText("web/wallpaper-hosts.js"), "const delugeHostProperties = {", "};"), "\\n  (\\w+):"),
        namesAt(HostsDoor))
        << "web/wallpaper-hosts.js";
    EXPECT_EQ(matches(sourceText("web/wallpaper/LivelyProperties.json"), "\\n  \"(\\w+)\":"), namesAt(HostsDoor))
        << "web/wallpaper/LivelyProperties.json";
    EXPECT_EQ(matches(sourceText("web/wallpaper/project.json"), "\"(\\w+)\": \\{ \"order\""), namesAt(HostsDoor))
        << "web/wallpaper/project.json";
}

}  // namespace
