#pragma once
// GDI+ that cannot start, for the tests of what the demo does then. The test program is linked
// with GdiplusStartup wrapped (-Wl,--wrap), so that the fault stays out of the platform library.

// From now on GdiplusStartup fails with GenericError.
void refuseGdiplusStartup();
