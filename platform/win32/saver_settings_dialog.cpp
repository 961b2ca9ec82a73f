// The settings dialog on its template from the program's resources. It is a Unicode dialog: its
// texts go through the W calls in UTF-16, so that a message or glyphs in any script survive.
#include <windows.h>

#include <commdlg.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/saver_settings_dialog.h"
#include "platform/win32/saver_settings_dialog_ids.h"
#include "platform/win32/wide_text.h"

namespace {

// The longest path a file dialog hands back.
constexpr DWORD longestPath = 32768;

std::string itemText(HWND dialog, int id) {
    std::wstring text(size_t(GetWindowTextLengthW(GetDlgItem(dialog, id))) + 1, L'\0');
    text.resize(GetDlgItemTextW(dialog, id, text.data(), int(text.size())));
    return utf8Of(text);
}

void setItemText(HWND dialog, int id, const std::string& text) { SetDlgItemTextW(dialog, id, wideOf(text).c_str()); }

// The texts of the rain's own settings, the colour always written out.
void showTexts(HWND dialog, const RainSettings& settings) {
    setItemText(dialog, SAVER_SETTINGS_PICTURE, settings.picture);
    setItemText(dialog, SAVER_SETTINGS_MESSAGE, settings.message);
    setItemText(dialog, SAVER_SETTINGS_MODULE, settings.module);
    setItemText(dialog, SAVER_SETTINGS_GLYPHS, settings.glyphs);
    setItemText(dialog, SAVER_SETTINGS_COLOR, colorText(settings.color));
}

void showSettings(HWND dialog, const RainSettings& settings) {
    HWND scales = GetDlgItem(dialog, SAVER_SETTINGS_SCALE);
    for (int32_t scale = smallestRainScale; scale <= largestRainScale; ++scale) {
        wchar_t text[4];
        std::swprintf(text, 4, L"%d", int(scale));
        SendMessageW(scales, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    SendMessageW(scales, CB_SETCURSEL, WPARAM(settings.scale - smallestRainScale), 0);
    CheckDlgButton(dialog, SAVER_SETTINGS_MUSIC, settings.music ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, SAVER_SETTINGS_LABEL, settings.labelShown ? BST_CHECKED : BST_UNCHECKED);
    showTexts(dialog, settings);
}

// The dialog's values through the one check of the settings: the line it says of each text not
// taken as written, with the control it came from.
struct Problem {
    int control;
    std::string line;
};
std::vector<Problem> readSettings(HWND dialog, RainSettings* settings) {
    LRESULT chosen = SendDlgItemMessageW(dialog, SAVER_SETTINGS_SCALE, CB_GETCURSEL, 0, 0);
    if (chosen != CB_ERR) settings->scale = smallestRainScale + int32_t(chosen);
    settings->music = IsDlgButtonChecked(dialog, SAVER_SETTINGS_MUSIC) == BST_CHECKED;
    settings->labelShown = IsDlgButtonChecked(dialog, SAVER_SETTINGS_LABEL) == BST_CHECKED;
    const struct {
        int control;
        RainSetting setting;
    } texts[] = {{SAVER_SETTINGS_PICTURE, RainSetting::Picture},
                 {SAVER_SETTINGS_MESSAGE, RainSetting::Message},
                 {SAVER_SETTINGS_MODULE, RainSetting::Module},
                 {SAVER_SETTINGS_GLYPHS, RainSetting::Glyphs},
                 {SAVER_SETTINGS_COLOR, RainSetting::Color}};
    std::vector<Problem> problems;
    for (const auto& text : texts) {
        const std::string written = itemText(dialog, text.control);
        // An empty field is the setting's default: the katakana, green.
        if (written.empty() && text.setting == RainSetting::Glyphs) settings->glyphs.clear();
        else if (written.empty() && text.setting == RainSetting::Color) settings->color = defaultRainColor;
        else if (std::string line = readRainSetting(*settings, text.setting, written); !line.empty())
            problems.push_back({text.control, line});
    }
    return problems;
}

// OK: every value taken as written ends the dialog; otherwise a box says what cannot be used,
// the fields show what would be kept, and the dialog stays, on the first such field.
bool confirm(HWND dialog, RainSettings* settings) {
    RainSettings chosen = *settings;
    std::vector<Problem> problems = readSettings(dialog, &chosen);
    if (problems.empty()) {
        *settings = chosen;
        return true;
    }
    std::string text = "Some settings cannot be used as written:\n";
    for (const Problem& problem : problems) text += "\n" + problem.line;
    text += "\n\nThe fields now show what would be kept. Press OK again to keep it.";
    MessageBoxW(dialog, wideOf(text).c_str(), L"The DELUGE: settings not used", MB_OK | MB_ICONWARNING);
    showTexts(dialog, chosen);
    SetFocus(GetDlgItem(dialog, problems.front().control));
    return false;
}

// The system's file dialog for the field `edit`, starting from the file it names.
void browse(HWND dialog, int edit, const wchar_t* filter, const wchar_t* title) {
    std::wstring file = wideOf(itemText(dialog, edit));
    file.resize(longestPath, L'\0');
    OPENFILENAMEW open{};
    open.lStructSize = sizeof open;
    open.hwndOwner = dialog;
    open.lpstrFilter = filter;
    open.lpstrFile = file.data();
    open.nMaxFile = longestPath;
    open.lpstrTitle = title;
    open.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (GetOpenFileNameW(&open)) SetDlgItemTextW(dialog, edit, file.c_str());
}

// The system's colour dialog, starting from the colour in the field.
void chooseColor(HWND dialog) {
    static COLORREF customColors[16];
    RainSettings shown;
    readRainSetting(shown, RainSetting::Color, itemText(dialog, SAVER_SETTINGS_COLOR));
    const uint32_t rgb = shown.color;
    CHOOSECOLORW choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = dialog;
    choice.rgbResult = RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
    choice.lpCustColors = customColors;
    choice.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorW(&choice)) return;
    const COLORREF c = choice.rgbResult;
    setItemText(dialog, SAVER_SETTINGS_COLOR,
                colorText(uint32_t(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c)));
}

INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        showSettings(dialog, *reinterpret_cast<const RainSettings*>(lParam));
        return TRUE;  // the focus goes to the first control
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (confirm(dialog, reinterpret_cast<RainSettings*>(GetWindowLongPtrW(dialog, DWLP_USER))))
                EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:  // Cancel, Escape and the close box
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case SAVER_SETTINGS_PICTURE_BROWSE:
            browse(dialog, SAVER_SETTINGS_PICTURE, L"Pictures (PNG, JPEG)\0*.png;*.jpg;*.jpeg\0All files\0*.*\0",
                   L"A picture to show through the rain");
            return TRUE;
        case SAVER_SETTINGS_MODULE_BROWSE:
            browse(dialog, SAVER_SETTINGS_MODULE,
                   L"Modules (MOD, XM, S3M, IT, MPTM)\0*.mod;*.xm;*.s3m;*.it;*.mptm\0All files\0*.*\0",
                   L"A module to play");
            return TRUE;
        case SAVER_SETTINGS_COLOR_CHOOSE: chooseColor(dialog); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

}  // namespace

bool showSaverSettingsDialog(HWND owner, RainSettings* settings) {
    RainSettings chosen = *settings;
    if (owner && !IsWindow(owner)) owner = nullptr;
    INT_PTR answer = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(SAVER_SETTINGS_DIALOG), owner,
                                     dialogProcedure, reinterpret_cast<LPARAM>(&chosen));
    if (answer != IDOK) return false;
    *settings = chosen;
    return true;
}
