#pragma once
// The identifiers of the settings dialog's template and controls, shared by the template
// (saver_settings_dialog.rc) and its code. Macros, as the resource compiler reads only those.
#define SAVER_SETTINGS_DIALOG 100
#define SAVER_SETTINGS_SCALE 101
#define SAVER_SETTINGS_MUSIC 102
#define SAVER_SETTINGS_LABEL 103
#define SAVER_SETTINGS_PICTURE 104
#define SAVER_SETTINGS_PICTURE_BROWSE 105
#define SAVER_SETTINGS_MESSAGE 106
#define SAVER_SETTINGS_MODULE 107
#define SAVER_SETTINGS_MODULE_BROWSE 108
#define SAVER_SETTINGS_GLYPHS 109
#define SAVER_SETTINGS_COLOR 110
#define SAVER_SETTINGS_COLOR_CHOOSE 111
#define SAVER_SETTINGS_SPEED 112
#define SAVER_SETTINGS_STREAMS 113
#define SAVER_SETTINGS_TRAIL 114
#define SAVER_SETTINGS_BACKGROUND 115
#define SAVER_SETTINGS_CLOCK 116
