#include "tests/support/gdiplus_refusal.h"

#include "platform/gdiplus/gdiplus.h"

extern "C" Status __real_GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                                        GdiplusStartupOutput* output);

namespace {
bool refused = false;
}

extern "C" Status __wrap_GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                                        GdiplusStartupOutput* output) {
    return refused ? GenericError : __real_GdiplusStartup(token, input, output);
}

void refuseGdiplusStartup() { refused = true; }
