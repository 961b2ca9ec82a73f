#pragma once
// Text as users give it (UTF-8, read strictly, since it comes from command lines, query strings,
// the registry and files) and as Windows' W calls and GDI+ take it (UTF-16).
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/win32.h"

// The characters of `text`; false when it is not UTF-8: a byte that starts no character, a
// character cut short, one written in more bytes than it needs, a surrogate, or a value above
// U+10FFFF.
bool decodeUtf8(std::string_view text, std::u32string& characters);

// Characters (valid ones: no surrogate, none above U+10FFFF) as UTF-8.
std::string encodeUtf8(std::u32string_view characters);

// Characters as zero-terminated UTF-16, those beyond U+FFFF as surrogate pairs.
std::vector<WCHAR> utf16Of(std::u32string_view characters);

// Zero-terminated UTF-16 as characters, surrogate pairs joined; a lone surrogate becomes U+FFFD.
std::u32string charactersOf(const WCHAR* text);
