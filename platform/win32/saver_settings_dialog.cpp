// The settings dialog on its template from the program's resources. It is a Unicode dialog: its
// texts go through the W calls in UTF-16, so that a message or glyphs in any script survive.
#include <windows.h>

#include <commctrl.h>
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

// The text fields and their controls.
constexpr struct {
    SaverDialogField field;
    int control;
    std::string SaverDialogFields::*text;
} textFields[] = {{SaverDialogField::Picture, SAVER_SETTINGS_PICTURE, &SaverDialogFields::picture},
                  {SaverDialogField::Message, SAVER_SETTINGS_MESSAGE, &SaverDialogFields::message},
                  {SaverDialogField::Module, SAVER_SETTINGS_MODULE, &SaverDialogFields::module},
                  {SaverDialogField::Glyphs, SAVER_SETTINGS_GLYPHS, &SaverDialogFields::glyphs},
                  {SaverDialogField::Color, SAVER_SETTINGS_COLOR, &SaverDialogFields::color}};

int controlOf(SaverDialogField field) {
    for (const auto& text : textFields)
        if (text.field == field) return text.control;
    return SAVER_SETTINGS_PICTURE;
}

// What the dialog is shown with, while it is up.
struct DialogState {
    SaverDialogFields* fields;
    const SaverDialogRules* rules;
};

void showTexts(HWND dialog, const SaverDialogFields& fields) {
    for (const auto& text : textFields) setItemText(dialog, text.control, fields.*text.text);
}

void showFields(HWND dialog, const SaverDialogFields& fields, const SaverDialogRules& rules) {
    HWND scales = GetDlgItem(dialog, SAVER_SETTINGS_SCALE);
    for (int32_t scale = rules.smallestScale; scale <= rules.largestScale; ++scale) {
        wchar_t text[4];
        std::swprintf(text, 4, L"%d", int(scale));
        SendMessageW(scales, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    SendMessageW(scales, CB_SETCURSEL, WPARAM(fields.scale - rules.smallestScale), 0);
    CheckDlgButton(dialog, SAVER_SETTINGS_MUSIC, fields.music ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, SAVER_SETTINGS_LABEL, fields.labelShown ? BST_CHECKED : BST_UNCHECKED);
    showTexts(dialog, fields);
}

// The controls' values over `fields`: a scale only where one is chosen in the list.
void readFields(HWND dialog, const SaverDialogRules& rules, SaverDialogFields* fields) {
    LRESULT chosen = SendDlgItemMessageW(dialog, SAVER_SETTINGS_SCALE, CB_GETCURSEL, 0, 0);
    if (chosen != CB_ERR) fields->scale = rules.smallestScale + int32_t(chosen);
    fields->music = IsDlgButtonChecked(dialog, SAVER_SETTINGS_MUSIC) == BST_CHECKED;
    fields->labelShown = IsDlgButtonChecked(dialog, SAVER_SETTINGS_LABEL) == BST_CHECKED;
    for (const auto& text : textFields) fields->*text.text = itemText(dialog, text.control);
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
    showTexts(dialog, chosen);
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
