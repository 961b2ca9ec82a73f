// The current user's numbers in the registry, under HKEY_CURRENT_USER.
#include <windows.h>

#include "platform/win32/user_settings.h"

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

bool writeUserNumber(const char* key, const char* name, uint32_t value) {
    HKEY opened = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &opened,
                        nullptr) != ERROR_SUCCESS)
        return false;
    DWORD number = value;
    bool written = RegSetValueExA(opened, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number) ==
                   ERROR_SUCCESS;
    RegCloseKey(opened);
    return written;
}
