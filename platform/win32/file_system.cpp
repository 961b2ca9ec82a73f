// What a path names and the path from the working folder, on POSIX: the W calls take UTF-16, and
// file names here are UTF-8.
#include "platform/win32/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "platform/text/utf8.h"

namespace {

// UTF-8 back to UTF-16, for a path this system made from a valid one.
std::u16string utf16Of(const std::string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        auto byte = [&](size_t at) { return at < text.size() ? uint32_t(uint8_t(text[at])) & 0x3F : 0u; };
        uint32_t lead = uint8_t(text[i]), c;
        if (lead < 0x80) c = lead, i += 1;
        else if (lead < 0xE0) c = (lead & 0x1F) << 6 | byte(i + 1), i += 2;
        else if (lead < 0xF0) c = (lead & 0x0F) << 12 | byte(i + 1) << 6 | byte(i + 2), i += 3;
        else c = (lead & 0x07) << 18 | byte(i + 1) << 12 | byte(i + 2) << 6 | byte(i + 3), i += 4;
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

}  // namespace

std::string posixFileName(const WCHAR* name) {
    std::string out;
    for (; name && *name; ++name) {
        uint32_t c = *name;
        if (c >= 0xD800 && c < 0xDC00 && name[1] >= 0xDC00 && name[1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (*++name - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
        appendUtf8(out, c);
    }
    return out;
}

DWORD WINAPI GetFileAttributesW(LPCWSTR fileName) {
    struct stat status {};
    if (!fileName || !*fileName || stat(posixFileName(fileName).c_str(), &status) != 0) return INVALID_FILE_ATTRIBUTES;
    return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

// A relative path is joined to the working folder as it is, without resolving "." or "..".
DWORD WINAPI GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart) {
    if (!fileName || !*fileName) return 0;
    std::string path = posixFileName(fileName);
    if (path[0] != '/') {
        char here[PATH_MAX];
        if (!getcwd(here, sizeof here)) return 0;
        std::string folder = here;
        path = folder + (folder.back() == '/' ? "" : "/") + path;
    }
    std::u16string full = utf16Of(path);
    if (full.size() + 1 > bufferLength) return DWORD(full.size() + 1);
    for (size_t i = 0; i < full.size(); ++i) buffer[i] = WCHAR(full[i]);
    buffer[full.size()] = 0;
    if (filePart) {
        size_t slash = full.find_last_of(u'/');
        *filePart = slash + 1 < full.size() ? buffer + slash + 1 : nullptr;
    }
    return DWORD(full.size());
}
