#pragma once
// Numbers and texts a program keeps for the current user: on Windows the registry's values under
// HKEY_CURRENT_USER. Windows only.
#include <cstdint>
#include <string>

// A value as it was found.
struct StoredNumber {
    bool found;      // the value exists and is a 32-bit number (REG_DWORD)
    uint32_t value;  // when found
};

// A text value as it was found.
struct StoredText {
    bool found;        // the value exists and is a string (REG_SZ)
    std::string text;  // when found: in UTF-8 (the registry keeps UTF-16)
};

// The value `name` of the key `key` (a path under HKEY_CURRENT_USER, such as "Software\\Maker").
StoredNumber readUserNumber(const char* key, const char* name);
StoredText readUserText(const char* key, const char* name);

// Writes the value `name` of the key `key` as a 32-bit number, making the key where it is not
// there yet; false when it could not be written.
bool writeUserNumber(const char* key, const char* name, uint32_t value);

// Writes the value `name` as a string (REG_SZ) of the UTF-8 `text`, as writeUserNumber does.
bool writeUserText(const char* key, const char* name, const std::string& text);
