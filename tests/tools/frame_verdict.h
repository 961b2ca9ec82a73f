// The verdict on a screenshot of the running rain, for the tests that look at what a window, a
// screen or a page shows: the pixel classes of the picture (its census), and whether they are
// what a frame of the rain shows in a given setting (its profile: the demo natively, under Wine,
// in a small window, on a web page), with the first criterion that fails named.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace verdict {

// Who drew the frame, which decides what counts as the 25% hatch's foreground and as light.
// Native (our GDI+, also built for the web): the hatch is 0xF0003800 over black (green 0x35) or
// over itself frame after frame (0x38), alone or OR-ed with a trail faded to its floor of 9, so
// red and blue at most 0x0F and green 0x33..0x3F; light is all channels above 0xC0. Wine: the
// hatch has red and blue 0, green 0x33..0x3A, where nothing lies on it (Wine's GDI+ draws no
// trails); light is all channels above 0x60, since the heads' thin anti-aliased katakana strokes
// seldom reach full coverage there.
enum class Renderer { Native, Wine };

// The pixel classes of a screenshot whose frame is drawn at `scale` (each frame pixel a
// scale x scale block of the screenshot). The label's rectangle is x 2..29, y 2..14 and the
// hatch's places are even rows x mod 4 = 0, odd rows x mod 4 = 2, in frame pixels. The first
// group counts screenshot pixels; the second counts frame pixels, one per block (its top-left
// pixel), as a page counts the pixels of its canvas.
struct Census {
    int width = 0, height = 0, scale = 1;
    long lightInLabel = 0;  // light pixels inside the label's rectangle
    long lightOutside = 0;  // the same outside it: mostly the heads of the rain
    long outside = 0;       // pixels outside the label's rectangle
    long hatchOn = 0;       // hatch-coloured pixels on the hatch's places
    long hatchPlaces = 0;   // the hatch's places outside the label
    long hatchOff = 0;      // hatch-coloured pixels off the pattern
    long uneven = 0;        // at scale 2 and up, pixels unlike the top-left pixel of their block

    long framePixels = 0;  // the frame's pixels (blocks)
    long labelColour = 0;  // near-white ones in the label's rectangle: the label's own 0xF8F8F8
    long trails = 0;       // green ones outside it: the trails
    long heads = 0;        // bright ones outside it, neither hatch nor trail: the heads
};

// Counts the classes of an RGB image, 3 bytes a pixel, rows packed; scale 1 to 8.
Census count(const std::vector<std::uint8_t>& rgb, int width, int height, int scale, Renderer renderer);

// The census on one line, for a test's log.
std::string describe(const Census& census);

enum class Label { Shown, Hidden, Any };

// What the case knows of the frame it shows.
struct Facts {
    int scale = 1;
    int width = 0, height = 0;  // the screenshot's expected size
    Label label = Label::Shown;
};

// What a frame of the rain shows in one setting. Each threshold is written here once, with why.
struct Profile {
    std::string_view name;
    Renderer renderer;
    // The label shown: at least this many light pixels in its rectangle per frame pixel's block
    // (scale x scale screenshot pixels). Where the label is hidden (labelColour false), fewer.
    long labelLight;
    // The native renderer draws the label in near white and the heads tinted green, so the label
    // is told by its colour: shown, at least 5 frame pixels of it; hidden, none.
    bool labelColour;
    // The hatch shows on at least this share of its places (part in whole), or of the whole
    // frame's pixels where hatchOfFrame; a part of 0 asks for some.
    struct Share {
        long part, whole;
    } hatch;
    bool hatchOfFrame;
    // Wine copies the window's pixels to the X server while a frame is drawn into them, so a
    // screenshot may hold a new frame's top over the last one's bottom: the pixels of one row of
    // blocks may then differ from their block.
    bool tornRow;
    // The heads of the rain: at least this many of them. Native: bright frame pixels; Wine: light
    // pixels of the screenshot (its heads are thin anti-aliased strokes).
    long heads;
    // The trails: green frame pixels, at least one in this many of the frame's pixels; 0: not
    // asked (Wine's GDI+ draws no trails).
    long trailsOneIn;
};

// The profile of this name (native, wine, small, web), or null.
const Profile* findProfile(std::string_view name);
// The profiles' names, separated by '|', for a usage line.
std::string profileNames();

// The first criterion of the profile that the census fails: its name (size, blocks,
// hatch-pattern, hatch, label, washed-out or dense, heads, trails) and a sentence saying what is
// wrong.
// Both empty when the frame passes.
struct Verdict {
    std::string criterion;
    std::string reason;
    bool passes() const { return criterion.empty(); }
};
Verdict judge(const Census& census, const Facts& facts, const Profile& profile);

// A sheet of the glyph atlas, 3 columns (Trail, Head, Highlight) of 56 rows of 12 x 12 cells:
// every Head cell must have ink (a channel above 0x40) and differ from every other, which a box
// drawn for a missing glyph would not. Empty when it does; otherwise what is wrong.
std::string checkAtlasHeads(const std::vector<std::uint8_t>& rgb, int width, int height);

// A screenshot of a rain whose colour is a primary other than green, such as 0000FF, with its
// channels swapped so that the rain's takes green's place: the frame a green rain would show,
// which the profiles judge. `channel` is 0 for red, 1 for green (nothing changes), 2 for blue.
void swapIntoGreen(std::vector<std::uint8_t>& rgb, int channel);

// The highlights of a picture revealed through the rain: pale rose pixels, strongest in red,
// (what the Highlight stamps leave, fresh or fading) must be there, and lie only where a stamp
// whose top-left corner is on the disc of centre (x, y) and radius r can reach: `reach` pixels
// right and down of it (a glyph cell and its blur, in screenshot pixels). Empty when they do;
// otherwise what is wrong. `counts` says how many there are, and outside.
std::string checkHighlightsWithin(const std::vector<std::uint8_t>& rgb, int width, int height, double x, double y,
                                  double r, int reach, std::string& counts);

// Reads a PNG file of any colour type as RGB 8-bit; false with a message on failure.
bool readPng(const std::string& path, std::vector<std::uint8_t>& rgb, int& width, int& height, std::string& error);

}  // namespace verdict
