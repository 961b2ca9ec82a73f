// The calling thread's sleep and the program's own file, for a native program on POSIX.
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/win32/win32.h"

void WINAPI Sleep(DWORD milliseconds) {
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    if (module || !fileName || size == 0) return 0;
    ssize_t length = readlink("/proc/self/exe", fileName, size);
    if (length <= 0 || DWORD(length) >= size) {
        fileName[0] = 0;
        return 0;
    }
    fileName[length] = 0;
    return DWORD(length);
}
