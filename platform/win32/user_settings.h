#pragma once
// Numbers a program keeps for the current user: on Windows the registry's values under
// HKEY_CURRENT_USER. Windows only.
#include <cstdint>

// A value as it was found.
struct StoredNumber {
    bool found;      // the value exists and is a 32-bit number (REG_DWORD)
    uint32_t value;  // when found
};

// The value `name` of the key `key` (a path under HKEY_CURRENT_USER, such as "Software\\Maker").
StoredNumber readUserNumber(const char* key, const char* name);

// Writes the value `name` of the key `key` as a 32-bit number, making the key where it is not
// there yet; false when it could not be written.
bool writeUserNumber(const char* key, const char* name, uint32_t value);
