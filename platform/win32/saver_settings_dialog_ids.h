#pragma once
// The identifiers of the settings dialog's template and controls, shared by the template
// (saver_settings_dialog.rc) and its code. Macros, as the resource compiler reads only those.
#define SAVER_SETTINGS_DIALOG 100
#define SAVER_SETTINGS_SCALE 101
#define SAVER_SETTINGS_MUSIC 102
#define SAVER_SETTINGS_LABEL 103
