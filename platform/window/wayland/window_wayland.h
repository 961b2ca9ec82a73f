#pragma once
// The window back-end on Wayland, for the chooser (window_choice.cpp).
#include "platform/window/window_backend.h"

extern const WindowBackend waylandWindowBackend;
