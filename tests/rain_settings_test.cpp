// The one check of what a door of the rain may choose: each setting from the text a door holds,
// and the strict reading of UTF-8 it rests on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/rain_settings.h"
#include "app/unicode_text.h"

namespace {

// Good text sets the setting; bad text gives its default and a line that names the setting and
// shows the text. Each value afterwards as the doors write it.
TEST(RainSettings, NumbersAndSwitchesReadFromTextOrTheirDefaults) {
    struct Case {
        RainSetting setting;
        const char* text;
        bool taken;
        const char* value;
    };
    // A frame rate above the full one is the full one: a host's cap never speeds the rain up.
    const Case cases[] = {
        {RainSetting::Scale, "1", true, "1"},           {RainSetting::Scale, "8", true, "8"},
        {RainSetting::Scale, "08", true, "8"},          {RainSetting::Scale, "0", false, "2"},
        {RainSetting::Scale, "9", false, "2"},          {RainSetting::Scale, "-2", false, "2"},
        {RainSetting::Scale, "2x", false, "2"},         {RainSetting::Scale, "0003", false, "2"},
        {RainSetting::Scale, "", false, "2"},           {RainSetting::Scale, "2147483652", false, "2"},
        {RainSetting::Label, "1", true, "1"},           {RainSetting::Label, "0", true, "0"},
        {RainSetting::Label, "yes", false, "0"},        {RainSetting::Music, "1", true, "1"},
        {RainSetting::Music, "2", false, "0"},          {RainSetting::Music, "", false, "0"},
        {RainSetting::Clock, "1", true, "1"},           {RainSetting::Clock, "on", false, "0"},
        {RainSetting::MaxFrameRate, "15", true, "15"},  {RainSetting::MaxFrameRate, "1", true, "1"},
        {RainSetting::MaxFrameRate, "144", true, "30"}, {RainSetting::MaxFrameRate, "0", false, "30"},
        {RainSetting::MaxFrameRate, "-5", false, "30"}, {RainSetting::MaxFrameRate, "1000", false, "30"},
        {RainSetting::Streams, "16", true, "16"},       {RainSetting::Streams, "4096", true, "4096"},
        {RainSetting::Streams, "0512", true, "512"},    {RainSetting::Streams, "15", false, "256"},
        {RainSetting::Streams, "4097", false, "256"},   {RainSetting::Streams, "1e3", false, "256"},
        {RainSetting::Speed, "0.25", true, "0.25"},     {RainSetting::Speed, "4", true, "4"},
        {RainSetting::Speed, "1.5", true, "1.5"},       {RainSetting::Speed, ".5", true, "0.5"},
        {RainSetting::Speed, "2.0", true, "2"},         {RainSetting::Speed, "0.2", false, "1"},
        {RainSetting::Speed, "4.01", false, "1"},       {RainSetting::Speed, "1.", false, "1"},
        {RainSetting::Speed, "1,5", false, "1"},        {RainSetting::Speed, "1.125", true, "1.13"},
        {RainSetting::Speed, "", false, "1"},           {RainSetting::Speed, "-1", false, "1"},
        {RainSetting::Trail, "3.75", true, "3.75"},     {RainSetting::Trail, "nan", false, "1"},
        {RainSetting::Trail, "1.500000", true, "1.5"},  {RainSetting::Trail, "3.9951", true, "4"},
        {RainSetting::Trail, "1.2345678", false, "1"},  {RainSetting::Trail, "1.2x", false, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.setting) << " \"" << c.text << "\"");
        RainSettings settings{
            .scale = 5, .labelShown = true, .music = true, .speed = 3, .streams = 99, .trail = 2, .clock = true};
        std::string error = readRainSetting(settings, c.setting, c.text);
        EXPECT_EQ(error.empty(), c.taken) << error;
        if (!c.taken) {
            EXPECT_EQ(error.rfind(std::string(rainSettingRow(c.setting).name) + ": ", 0), 0u) << error;
            EXPECT_NE(error.find(std::string(": ") + c.text), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
        EXPECT_EQ(rainSettingText(settings, c.setting), c.value);
    }
}

std::string repeated(const std::string& text, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

// The picture and the module, the message, the glyphs and the colour: what each takes, and for
// every bad text the one line that names the setting and says what was wrong, and what the
// setting holds then (its default, or what was kept of the text).
TEST(RainSettings, OwnSettingsTakenKeptInPartOrTheirDefaultsWithALine) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "rain-settings";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "file.png").string();
    std::ofstream(file) << "bytes";
    const std::string folderName = folder.string();
    const std::string missing = (folder / "missing.png").string();
    const std::string u0378 = "\xCD\xB8";                     // unassigned: no font has it
    const std::string smile = "\xF0\x9F\x98\x80";             // U+1F600, beyond U+FFFF
    const std::string katakana = "\xEF\xBE\x8C\xEF\xBD\xB1";  // ﾌｱ
    struct Case {
        RainSetting setting;
        std::string text;
        std::string said;   // "" when taken as it is; else a part of the line
        std::string value;  // the setting afterwards
    };
    const Case cases[] = {
        {RainSetting::Picture, file, "", file},
        {RainSetting::Picture, "", "", ""},
        {RainSetting::Picture, missing, "picture: no such file: " + missing, ""},
        {RainSetting::Picture, folderName, "picture: a folder, not a file: " + folderName, ""},
        {RainSetting::Picture, "\xFF.png", "picture: not a file name in UTF-8", ""},
        {RainSetting::Picture, file + std::string(1, '\0') + "x", "picture: not a file name: " + file + "?x", ""},
        {RainSetting::Module, file, "", file},
        {RainSetting::Module, missing, "module: no such file: " + missing, ""},
        {RainSetting::Module, folderName, "module: a folder, not a file", ""},
        {RainSetting::Message, "Hello, world", "", "Hello, world"},
        {RainSetting::Message, "two\nlines\tand a tab", "", "two lines and a tab"},
        {RainSetting::Message, "", "", ""},
        {RainSetting::Message, repeated("x", 256), "", repeated("x", 256)},
        {RainSetting::Message, repeated(katakana, 150), "message: longer than 256 characters, cut after the 256th",
         repeated(katakana, 128)},
        {RainSetting::Message, "A" + u0378 + "B" + smile + u0378,
         "message: no installed font has \xCD\xB8 (U+0378), \xF0\x9F\x98\x80 (U+1F600), left out", "AB"},
        {RainSetting::Message, "caf\xC3", "message: not UTF-8 text", ""},
        {RainSetting::Glyphs, "01", "", "01"},
        {RainSetting::Glyphs, katakana + "+", "", katakana + "+"},
        {RainSetting::Glyphs, repeated("a", 256), "", repeated("a", 256)},
        {RainSetting::Glyphs, "", "glyphs: none given; the katakana rain", ""},
        {RainSetting::Glyphs, repeated("a", 257), "glyphs: 257 characters, more than 256; the katakana rain", ""},
        {RainSetting::Glyphs, "0" + u0378 + "1\t", "glyphs: no installed font has \xCD\xB8 (U+0378), U+0009, left out",
         "01"},
        {RainSetting::Glyphs, smile + u0378, "; the katakana rain", ""},
        {RainSetting::Glyphs, "\xE0\x80\xB0", "glyphs: not UTF-8 text; the katakana rain", ""},
        {RainSetting::Color, "FF8040", "", "FF8040"},
        {RainSetting::Color, "#0080ff", "", "0080FF"},
        {RainSetting::Color, "FF0000, #00ff00,0000FF", "", "FF0000,00FF00,0000FF"},
        {RainSetting::Color, repeated("123456,", 7) + "ABCDEF", "", repeated("123456,", 7) + "ABCDEF"},
        {RainSetting::Color, "rainbow", "", "rainbow"},
        {RainSetting::Color, "", "color: not RRGGBB in hexadecimal", "00FF00"},
        {RainSetting::Color, "GG0000",
         "color: not RRGGBB in hexadecimal (such as 00FF00), up to 8 of them separated by commas, or rainbow; the "
         "green rain: GG0000",
         "00FF00"},
        {RainSetting::Color, "12345", "color: not RRGGBB", "00FF00"},
        {RainSetting::Color, "1234567", "color: not RRGGBB", "00FF00"},
        {RainSetting::Color, "#", "color: not RRGGBB", "00FF00"},
        {RainSetting::Color, "ff 000", "color: not RRGGBB", "00FF00"},
        {RainSetting::Color, "FF0000,", "color: not RRGGBB", "00FF00"},
        {RainSetting::Color, "FF0000,rainbow", "color: not RRGGBB", "00FF00"},
        {RainSetting::Color, repeated("123456,", 8) + "ABCDEF", "color: more than 8 colours", "00FF00"},
        {RainSetting::Background, "102030", "", "102030"},
        {RainSetting::Background, "none", "", "none"},
        {RainSetting::Background, "hatch", "", "hatch"},
        {RainSetting::Background, "transparent", "background: not RRGGBB in hexadecimal, hatch or none; the hatch",
         "hatch"},
        {RainSetting::Background, "", "background: not RRGGBB", "hatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.setting) << " \"" << c.text.substr(0, 40) << "\"");
        // Every setting set to something else before, so that a default shows.
        RainSettings settings{.picture = file,
                              .message = "old",
                              .module = file,
                              .glyphs = "old",
                              .color = {.colors = {0x123456}},
                              .background = {RainBackdrop::Color, 0x123456}};
        std::string line = readRainSetting(settings, c.setting, c.text);
        if (c.said.empty()) EXPECT_EQ(line, "");
        else EXPECT_NE(line.find(c.said), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(rainSettingText(settings, c.setting), c.value);
    }
    std::filesystem::remove_all(folder);
}

// A file named from another folder is kept as its full path, so that it is still found when a
// door moves to the folder of its sound library.
TEST(RainSettings, FilesAreKeptAsFullPaths) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "rain-settings-relative";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "song.mod") << "bytes";
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    RainSettings settings;
    EXPECT_EQ(readRainSetting(settings, RainSetting::Module, "song.mod"), "");
    std::filesystem::current_path(before);
    EXPECT_EQ(settings.module, (folder / "song.mod").string());
    std::filesystem::remove_all(folder);
}

// UTF-8 is read strictly, so that no malformed byte reaches the glyphs, the message or a file
// name: every malformed sequence is refused, and every well-formed one read whole.
TEST(UnicodeText, Utf8IsReadStrictly) {
    struct Case {
        const char* bytes;
        std::u32string characters;  // empty with `malformed`
        bool malformed;
    };
    const Case cases[] = {
        {"", U"", false},
        {"ASCII ~", U"ASCII ~", false},
        {"\xC2\xA0\xDF\xBF", U"\u00A0\u07FF", false},
        {"\xE0\xA0\x80\xEF\xBD\xA6\xEF\xBF\xBF", U"\u0800\uFF66\uFFFF", false},
        {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", U"\U00010000\U0010FFFF", false},
        {"\x80", U"", true},              // a continuation byte alone
        {"a\xBF", U"", true},             // the same after a character
        {"\xC0\x80", U"", true},          // NUL written long
        {"\xC1\xBF", U"", true},          // '\x7F' written long
        {"\xE0\x80\xAF", U"", true},      // '/' written long
        {"\xF0\x8F\xBF\xBF", U"", true},  // U+FFFF written long
        {"\xED\xA0\x80", U"", true},      // a surrogate
        {"\xED\xBF\xBF", U"", true},      // another
        {"\xF4\x90\x80\x80", U"", true},  // above U+10FFFF
        {"\xF5\x80\x80\x80", U"", true},  // a byte that starts nothing
        {"\xFF", U"", true},              // another
        {"\xE3\x81", U"", true},          // cut short at the end
        {"\xE3\x81"
         "a",
         U"", true},                  // cut short before a character
        {"\xF0\x9F\x98", U"", true},  // four bytes cut at three
        {"\xC3\x28", U"", true},      // a lead byte before ASCII
    };
    for (const Case& c : cases) {
        std::u32string characters = U"stale";
        bool read = decodeUtf8(c.bytes, characters);
        EXPECT_EQ(read, !c.malformed) << testing::PrintToString(std::string(c.bytes));
        if (read) {
            EXPECT_EQ(characters, c.characters);
            EXPECT_EQ(encodeUtf8(characters), c.bytes);
            EXPECT_EQ(charactersOf(utf16Of(characters).data()), characters);
        }
    }
    // UTF-16 with a surrogate half alone: the replacement character in its place.
    const WCHAR lone[] = {'a', 0xD800, 'b', 0xDC00, 0};
    EXPECT_EQ(charactersOf(lone), U"a\uFFFDb\uFFFD");
    EXPECT_EQ(utf16Of(U"\U0001F600"), (std::vector<WCHAR>{0xD83D, 0xDE00, 0}));
}

}  // namespace
