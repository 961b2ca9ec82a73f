// The settings dialog on its template from the program's resources. It is a Unicode dialog: its
// texts go through the W calls in UTF-16, so that a message or glyphs in any script survive.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/saver_settings_dialog.h"
#include "platform/win32/saver_settings_dialog_controls.h"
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

int controlOf(const std::string& field) {
    for (const SaverDialogControl& control : saverDialogControls)
        if (field == control.field) return control.id;
    return SAVER_SETTINGS_SCALE;
}

// What the dialog is shown with, while it is up.
struct DialogState {
    SaverDialogFields* fields;
    const SaverDialogRules* rules;
};

void showFields(HWND dialog, const SaverDialogFields& fields, const SaverDialogRules& rules) {
    for (const SaverDialogControl& control : saverDialogControls) {
        auto found = fields.find(control.field);
        const std::string text = found == fields.end() ? std::string() : found->second;
        switch (control.kind) {
        case SaverDialogControlKind::Choice: {
            const int32_t chosen = std::atoi(text.c_str());
            SendDlgItemMessageW(dialog, control.id, CB_SETCURSEL, WPARAM(chosen - rules.smallestScale), 0);
            break;
        }
        case SaverDialogControlKind::Check:
            CheckDlgButton(dialog, control.id, text == "1" ? BST_CHECKED : BST_UNCHECKED);
            break;
        case SaverDialogControlKind::Text: setItemText(dialog, control.id, text); break;
        }
    }
}

// The scales the list offers.
void fillScales(HWND dialog, const SaverDialogRules& rules) {
    HWND scales = GetDlgItem(dialog, SAVER_SETTINGS_SCALE);
    for (int32_t scale = rules.smallestScale; scale <= rules.largestScale; ++scale) {
        wchar_t text[4];
        std::swprintf(text, 4, L"%d", int(scale));
        SendMessageW(scales, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
}

// The controls' values over `fields`: a number only where one is chosen in a list.
void readFields(HWND dialog, const SaverDialogRules& rules, SaverDialogFields* fields) {
    for (const SaverDialogControl& control : saverDialogControls) {
        std::string& field = (*fields)[control.field];
        switch (control.kind) {
        case SaverDialogControlKind::Choice: {
            LRESULT chosen = SendDlgItemMessageW(dialog, control.id, CB_GETCURSEL, 0, 0);
            if (chosen != CB_ERR) field = std::to_string(rules.smallestScale + int32_t(chosen));
            break;
        }
        case SaverDialogControlKind::Check:
            field.assign(1, IsDlgButtonChecked(dialog, control.id) == BST_CHECKED ? '1' : '0');
            break;
        case SaverDialogControlKind::Text: field = itemText(dialog, control.id); break;
        }
    }
}

// OK: fields that the caller's check takes as written end the dialog; otherwise a box says what
// cannot be used, the fields show what would be kept, and the dialog stays, on the first such field.
bool confirm(HWND dialog, const DialogState& state) {
    SaverDialogFields chosen = *state.fields;
    readFields(dialog, *state.rules, &chosen);
    std::vector<SaverDialogProblem> problems = state.rules->check(chosen);
    if (problems.empty()) {
        *state.fields = chosen;
        return true;
    }
    std::string text = "Some settings cannot be used as written:\n";
    for (const SaverDialogProblem& problem : problems) text += "\n" + problem.line;
    text += "\n\nThe fields now show what would be kept. Press OK again to keep it.";
    MessageBoxW(dialog, wideOf(text).c_str(), L"The DELUGE: settings not used", MB_OK | MB_ICONWARNING);
    showFields(dialog, chosen, *state.rules);
    SetFocus(GetDlgItem(dialog, controlOf(problems.front().field)));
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
void chooseColor(HWND dialog, const SaverDialogRules& rules) {
    static COLORREF customColors[16];
    const uint32_t rgb = rules.colorOf(itemText(dialog, SAVER_SETTINGS_COLOR));
    CHOOSECOLORW choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = dialog;
    choice.rgbResult = RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
    choice.lpCustColors = customColors;
    choice.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorW(&choice)) return;
    const COLORREF c = choice.rgbResult;
    setItemText(dialog, SAVER_SETTINGS_COLOR,
                rules.colorText(uint32_t(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c)));
}

const DialogState& stateOf(HWND dialog) {
    return *reinterpret_cast<const DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        const DialogState& state = stateOf(dialog);
        fillScales(dialog, *state.rules);
        showFields(dialog, *state.fields, *state.rules);
        return TRUE;  // the focus goes to the first control
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (confirm(dialog, stateOf(dialog))) EndDialog(dialog, IDOK);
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
        case SAVER_SETTINGS_COLOR_CHOOSE: chooseColor(dialog, *stateOf(dialog).rules); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

}  // namespace

bool showSaverSettingsDialog(HWND owner, SaverDialogFields* fields, const SaverDialogRules& rules) {
    SaverDialogFields chosen = *fields;
    DialogState state{&chosen, &rules};
    if (owner && !IsWindow(owner)) owner = nullptr;
    // The program's manifest asks for the version 6 controls, which Windows XP shows only once
    // the common controls library is loaded.
    InitCommonControls();
    INT_PTR answer = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(SAVER_SETTINGS_DIALOG), owner,
                                     dialogProcedure, reinterpret_cast<LPARAM>(&state));
    if (answer != IDOK) return false;
    *fields = chosen;
    return true;
}
