// The current user's numbers and texts in the registry, under HKEY_CURRENT_USER. Texts go
// through the W calls, in UTF-16, so that any character survives; the program keeps them in UTF-8.
#include <windows.h>

#include <vector>

#include "platform/win32/user_settings.h"
#include "platform/win32/wide_text.h"

namespace {

// The key opened for writing, made where it is not there yet; null when it cannot be.
HKEY keyToWrite(const char* key) {
    HKEY opened = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &opened,
                        nullptr) != ERROR_SUCCESS)
        return nullptr;
    return opened;
}

}  // namespace

StoredNumber readUserNumber(const char* key, const char* name) {
    StoredNumber stored{false, 0};
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return stored;
    DWORD type = REG_NONE, value = 0, size = sizeof value;
    if (RegQueryValueExA(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof value)
        stored = StoredNumber{true, value};
    RegCloseKey(opened);
    return stored;
}

StoredText readUserText(const char* key, const char* name) {
    StoredText stored{false, {}};
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return stored;
    const std::wstring wideName = wideOf(name);
    DWORD type = REG_NONE, size = 0;
    if (RegQueryValueExW(opened, wideName.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
        // The stored string need not end with a zero: one more is kept after it.
        std::vector<wchar_t> value(size / sizeof(wchar_t) + 1, L'\0');
        DWORD got = DWORD(value.size() * sizeof(wchar_t));
        if (RegQueryValueExW(opened, wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &got) ==
                ERROR_SUCCESS &&
            type == REG_SZ)
            stored = StoredText{true, utf8Of(std::wstring(value.data()))};
    }
    RegCloseKey(opened);
    return stored;
}

bool writeUserText(const char* key, const char* name, const std::string& text) {
    HKEY opened = keyToWrite(key);
    if (!opened) return false;
    const std::wstring wide = wideOf(text);
    bool written = RegSetValueExW(opened, wideOf(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                                  DWORD((wide.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    RegCloseKey(opened);
    return written;
}

bool writeUserNumber(const char* key, const char* name, uint32_t value) {
    HKEY opened = keyToWrite(key);
    if (!opened) return false;
    DWORD number = value;
    bool written = RegSetValueExA(opened, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number) ==
                   ERROR_SUCCESS;
    RegCloseKey(opened);
    return written;
}
