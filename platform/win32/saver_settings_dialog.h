#pragma once
// The screensaver's settings dialog: a control for each of the screensaver's settings
// (saver_settings_dialog_controls.h), with OK and Cancel. Windows only; its template is
// saver_settings_dialog.rc, in the screensaver's resources. The dialog knows its controls, not
// what the settings mean: it shows and hands back plain texts, and its caller checks them.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/win32.h"

// What the dialog's controls hold, each as text by its field's name (saverDialogControls): the
// number chosen in a list, "1" or "0" for a check box, the text the user writes (UTF-8).
using SaverDialogFields = std::map<std::string, std::string>;

// A text that cannot be used as written, the field it is in, and the line to show about it.
struct SaverDialogProblem {
    std::string field;
    std::string line;

    bool operator==(const SaverDialogProblem&) const = default;
};

// What the dialog asks of its caller.
struct SaverDialogRules {
    int32_t smallestScale = 1, largestScale = 1;  // the scales the list offers
    // At OK: puts into `fields` what would be kept of them, and returns a problem for each text
    // not taken as written (none: the dialog ends with these fields).
    std::function<std::vector<SaverDialogProblem>(SaverDialogFields& fields)> check;
    // The colour, 0xRRGGBB, that the colour field's text stands for (its first; the default when
    // none), and the text the field shows for a colour: for the system's colour dialog.
    std::function<uint32_t(const std::string& text)> colorOf;
    std::function<std::string(uint32_t color)> colorText;
};

// Shows the dialog with `fields`, owned by `owner` (none when null or not a window), until OK or
// Cancel: true for OK, `fields` then holding what was chosen, as the check last put it; false,
// `fields` as they were, for Cancel or the close box.
bool showSaverSettingsDialog(HWND owner, SaverDialogFields* fields, const SaverDialogRules& rules);
