#pragma once
// A message box of its own on Wayland, where no dialog program can be counted on: a small window
// titled with the caption, the text, and a row of buttons at the bottom right, drawn with the
// platform's GDI text.
#include <cstdint>

struct WaylandBoxButton {
    int id;             // what choosing the button returns
    const char* label;  // "Yes", "No", "OK", ...
};

// Shows the box until a button is chosen and returns its id: Return chooses the highlighted
// button (at first `highlighted`), Tab and the arrows move the highlight, Escape and the close
// button choose the last button, a letter the button whose label starts with it, and a click the
// button under the pointer. 0, with nothing shown, when the box cannot be shown (no compositor, or
// one without windows).
int waylandMessageBox(const char* text, const char* caption, const WaylandBoxButton* buttons, int count,
                      int highlighted);
