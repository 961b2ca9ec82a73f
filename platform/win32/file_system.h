#pragma once
// File names as Windows' W calls take them (UTF-16) and as this system keeps them (UTF-8), for
// the calls that implement those W calls here.
#include <string>

#include "platform/win32/win32.h"

// A zero-terminated UTF-16 name as UTF-8, surrogate pairs joined; a lone surrogate becomes U+FFFD.
std::string posixFileName(const WCHAR* name);
