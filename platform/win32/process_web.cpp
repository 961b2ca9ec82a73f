// The calling thread's sleep and the program's own file, for a program in a web page or under
// node. The sleep hands the thread back to the browser (Asyncify), which resumes the program
// from a timer, or, when the page was paused meanwhile, once it goes on (process_web.js). The
// program's file is the absolute path the page gives it in its file system
// (Module.thisProgram); under node, the script's own path.
#include <emscripten.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>

#include "platform/win32/win32.h"

extern "C" void deluge_sleep(uint32_t milliseconds);  // process_web.js

void WINAPI Sleep(DWORD milliseconds) { deluge_sleep(milliseconds); }

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    if (module || !fileName || size == 0) return 0;
    char given[PATH_MAX];
    int length = EM_ASM_INT(
        {
            stringToUTF8(thisProgram, $0, $1);
            return lengthBytesUTF8(thisProgram);
        },
        given, int(sizeof given));
    char resolved[PATH_MAX];
    const char* path = length <= 0 || size_t(length) >= sizeof given ? nullptr
                       : given[0] == '/'                             ? given
                                                                     : realpath(given, resolved);
    size_t pathLength = path ? std::strlen(path) : 0;
    if (pathLength == 0 || pathLength >= size) {
        fileName[0] = 0;
        return 0;
    }
    std::memcpy(fileName, path, pathLength + 1);
    return DWORD(pathLength);
}
