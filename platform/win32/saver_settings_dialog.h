#pragma once
// The screensaver's settings dialog: the glyph size, the music and the frame-rate label, a picture,
// a message, a module, the glyphs and the colour, with OK and Cancel. Windows only; its template
// is saver_settings_dialog.rc, in the screensaver's resources. The dialog knows its controls, not
// what the settings mean: it shows and hands back plain values, and its caller checks them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/win32.h"

// What the dialog's controls hold: a scale chosen from a list, two switches, and the texts as the
// user writes them (UTF-8).
struct SaverDialogFields {
    int32_t scale = 0;
    bool music = false;
    bool labelShown = false;
    std::string picture, message, module, glyphs, color;

    bool operator==(const SaverDialogFields&) const = default;
};

// The text fields, for the caller's check to name the one a problem came from.
enum class SaverDialogField { Picture, Message, Module, Glyphs, Color };

// A text that cannot be used as written, and the line to show about it.
struct SaverDialogProblem {
    SaverDialogField field;
    std::string line;

    bool operator==(const SaverDialogProblem&) const = default;
};

// What the dialog asks of its caller.
struct SaverDialogRules {
    int32_t smallestScale = 1, largestScale = 1;  // the scales the list offers
    // At OK: puts into `fields` what would be kept of them, and returns a problem for each text
    // not taken as written (none: the dialog ends with these fields).
    std::function<std::vector<SaverDialogProblem>(SaverDialogFields& fields)> check;
    // The colour, 0xRRGGBB, that the colour field's text stands for (its default when none), and
    // the text the field shows for a colour: for the system's colour dialog.
    std::function<uint32_t(const std::string& text)> colorOf;
    std::function<std::string(uint32_t color)> colorText;
};

// Shows the dialog with `fields`, owned by `owner` (none when null or not a window), until OK or
// Cancel: true for OK, `fields` then holding what was chosen, as the check last put it; false,
// `fields` as they were, for Cancel or the close box.
bool showSaverSettingsDialog(HWND owner, SaverDialogFields* fields, const SaverDialogRules& rules);
