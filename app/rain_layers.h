#pragma once
// The rain on the desktop's layers (platform/window/window_layers.h): the screensaver's wallpaper
// behind every window and its cover above them, one rain on each output in one process. An
// output added while it runs gets a rain of its own, one removed takes its rain with it, and a
// rain is drawn only when its output asks for a frame, so a covered or switched-off output costs
// nothing.
#include "app/rain_settings.h"
#include "platform/window/window_layers.h"

// Opens the layer's surfaces and runs a rain on each as the settings say (their scale, look,
// frame rate and label; the music, once, when they ask for it, `silentNotice` written where it
// cannot play), until a key (the overlay's input, SIGINT, SIGTERM); then everything is released
// and the process ends with status 0. Returns false, with `why`, only when the display offers no
// such layers: nothing is done then.
bool runRainLayers(WindowLayer layer, const RainSettings& settings, const char* silentNotice, const char** why);
