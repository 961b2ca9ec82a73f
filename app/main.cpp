#include "app/deluge.h"
#include "platform/win32/win32.h"

// The demo reads no command line.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { runDeluge(); }
