#pragma once
// The settings dialog's controls, one for each setting it shows, by the name its caller gives the
// setting's field (the registry value's). Plain data, so that a test on any platform can hold the
// dialog to the settings it must show.
#include "platform/win32/saver_settings_dialog_ids.h"

enum class SaverDialogControlKind {
    Choice,  // a list of the whole numbers the rules give; its field is the number chosen
    Check,   // a check box; its field is "1" or "0"
    Text,    // a line the user writes, in UTF-8
};

struct SaverDialogControl {
    char field[12];
    int id;
    SaverDialogControlKind kind;
};

inline constexpr SaverDialogControl saverDialogControls[] = {
    {"Scale", SAVER_SETTINGS_SCALE, SaverDialogControlKind::Choice},
    {"Music", SAVER_SETTINGS_MUSIC, SaverDialogControlKind::Check},
    {"FrameRate", SAVER_SETTINGS_LABEL, SaverDialogControlKind::Check},
    {"Picture", SAVER_SETTINGS_PICTURE, SaverDialogControlKind::Text},
    {"Message", SAVER_SETTINGS_MESSAGE, SaverDialogControlKind::Text},
    {"Module", SAVER_SETTINGS_MODULE, SaverDialogControlKind::Text},
    {"Glyphs", SAVER_SETTINGS_GLYPHS, SaverDialogControlKind::Text},
    {"Color", SAVER_SETTINGS_COLOR, SaverDialogControlKind::Text},
    {"Speed", SAVER_SETTINGS_SPEED, SaverDialogControlKind::Text},
    {"Streams", SAVER_SETTINGS_STREAMS, SaverDialogControlKind::Text},
    {"Trail", SAVER_SETTINGS_TRAIL, SaverDialogControlKind::Text},
    {"Background", SAVER_SETTINGS_BACKGROUND, SaverDialogControlKind::Text},
    {"Clock", SAVER_SETTINGS_CLOCK, SaverDialogControlKind::Check},
};
