// The settings dialog on its template from the program's resources.
#include <windows.h>

#include <cstdio>

#include "platform/win32/saver_settings_dialog.h"
#include "platform/win32/saver_settings_dialog_ids.h"

namespace {

void showSettings(HWND dialog, const RainSettings& settings) {
    HWND scales = GetDlgItem(dialog, SAVER_SETTINGS_SCALE);
    for (int32_t scale = smallestRainScale; scale <= largestRainScale; ++scale) {
        char text[4];
        std::snprintf(text, sizeof text, "%d", int(scale));
        SendMessageA(scales, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    SendMessageA(scales, CB_SETCURSEL, WPARAM(settings.scale - smallestRainScale), 0);
    CheckDlgButton(dialog, SAVER_SETTINGS_MUSIC, settings.music ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, SAVER_SETTINGS_LABEL, settings.labelShown ? BST_CHECKED : BST_UNCHECKED);
}

void readSettings(HWND dialog, RainSettings* settings) {
    LRESULT chosen = SendDlgItemMessageA(dialog, SAVER_SETTINGS_SCALE, CB_GETCURSEL, 0, 0);
    if (chosen != CB_ERR) settings->scale = smallestRainScale + int32_t(chosen);
    settings->music = IsDlgButtonChecked(dialog, SAVER_SETTINGS_MUSIC) == BST_CHECKED;
    settings->labelShown = IsDlgButtonChecked(dialog, SAVER_SETTINGS_LABEL) == BST_CHECKED;
}

INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        showSettings(dialog, *reinterpret_cast<const RainSettings*>(lParam));
        return TRUE;  // the focus goes to the first control
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            readSettings(dialog, reinterpret_cast<RainSettings*>(GetWindowLongPtrA(dialog, DWLP_USER)));
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {  // Cancel, Escape and the close box
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

}  // namespace

bool showSaverSettingsDialog(HWND owner, RainSettings* settings) {
    RainSettings chosen = *settings;
    if (owner && !IsWindow(owner)) owner = nullptr;
    INT_PTR answer = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(SAVER_SETTINGS_DIALOG), owner,
                                     dialogProcedure, reinterpret_cast<LPARAM>(&chosen));
    if (answer != IDOK) return false;
    *settings = chosen;
    return true;
}
