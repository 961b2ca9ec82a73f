#pragma once
// The protocols beyond the core that the Wayland back-end speaks, in the code wayland-scanner
// makes from their descriptions at build time: xdg-shell (windows), viewporter (a surface shown
// larger than its buffer) and wlr-layer-shell (the desktop's layers).
#include "viewporter-client-protocol.h"
#include "xdg-shell-client-protocol.h"
// The layer-shell header names a parameter `namespace`, which C++ reserves.
#define namespace layer_namespace
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
