// The process entry in a web page, standing where Windows' start-up code stands: the page has
// made the program's files and working folder (site.js); the program's WinMain runs from here.
#include "platform/win32/win32.h"

int main() {
    char commandLine[] = "";
    return WinMain(nullptr, nullptr, commandLine, 1);
}
