#include "tests/tools/frame_verdict.h"

#include <spng.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace verdict {

namespace {

// The label's colour 0xF8F8F8, near white: its strokes' edges are darker but stay grey, while a
// head (0xE8FFE8) or a highlight (0xFFD0D0) differs between its channels.
bool isLabelColour(const std::uint8_t* p) {
    return p[0] > 0xC0 && std::abs(p[0] - p[1]) <= 8 && std::abs(p[2] - p[1]) <= 8;
}

// A trail's green, well above the hatch's and far greener than red and blue.
bool isTrail(const std::uint8_t* p) { return p[1] >= 0x60 && p[1] > p[0] + 0x30 && p[1] > p[2] + 0x30; }

// A head's bright, slightly green white.
bool isHead(const std::uint8_t* p) { return p[0] > 0xC0 && p[1] > 0xE0 && p[2] > 0xC0; }

// 256 streams fall whatever the frame's size, so how much of it their heads light depends on
// the size. On frames of this many pixels and more (the demo's window and screens, the
// screensaver's, the pages' canvases down to 341 x 256, Wine's at scale 4) they light under 3%
// of the frame, more meaning one washed out; on smaller ones (the screensaver in a small window,
// its preview) they crowd and light 3% or more, fewer meaning the old frame cut down rather
// than the rain made anew at the new size.
constexpr long crowdedBelow = 40000;

constexpr Profile profiles[] = {
    // The demo, the screensaver and the frame tool natively: the window, full screen, the
    // screensaver's windows and screens. The hatch shows through between the trails on two
    // fifths of its places and more; the label's text lights 10 to 20 of its pixels.
    {.name = "native",
     .renderer = Renderer::Native,
     .labelLight = 5,
     .labelColour = true,
     .hatch = {2, 5},
     .hatchOfFrame = false,
     .tornRow = false,
     .heads = 20,
     .trailsOneIn = 200},
    // The screensaver natively in a small window (160 x 100 frame pixels), where the streams
    // crowd and cover all but a few percent of the hatch: it need only show, on its pattern.
    {.name = "small",
     .renderer = Renderer::Native,
     .labelLight = 5,
     .labelColour = true,
     .hatch = {0, 1},
     .hatchOfFrame = false,
     .tornRow = false,
     .heads = 20,
     .trailsOneIn = 200},
    // The Windows build under Wine: the demo's window, the screensaver's screens and its
    // preview. Wine's GDI+ draws no trails, so the hatch shows on nearly all its places; the
    // heads are thin anti-aliased strokes, a few hundred light pixels; the label's text lights
    // some 70 pixels of its rectangle, a head crossing it a few.
    {.name = "wine",
     .renderer = Renderer::Wine,
     .labelLight = 30,
     .labelColour = false,
     .hatch = {2, 5},
     .hatchOfFrame = false,
     .tornRow = true,
     .heads = 200,
     .trailsOneIn = 0},
    // A web page's canvas, as its own pixels or as the page shows it at a whole scale: the demo's
    // page, and the wallpaper's at any size and scale. Its layers can be as small as 341 x 256
    // (scale 3), where the trails cover more of the hatch: it shows on at least a sixteenth of
    // the frame, a quarter of its places.
    {.name = "web",
     .renderer = Renderer::Native,
     .labelLight = 5,
     .labelColour = true,
     .hatch = {1, 16},
     .hatchOfFrame = true,
     .tornRow = false,
     .heads = 20,
     .trailsOneIn = 200},
};

bool isHatch(const std::uint8_t* p, Renderer renderer) {
    if (renderer == Renderer::Wine) return p[0] == 0 && p[2] == 0 && p[1] >= 0x33 && p[1] <= 0x3A;
    return p[0] <= 0x0F && p[2] <= 0x0F && p[1] >= 0x33 && p[1] <= 0x3F;
}

bool isLight(const std::uint8_t* p, Renderer renderer) {
    const std::uint8_t above = renderer == Renderer::Wine ? 0x60 : 0xC0;
    return p[0] > above && p[1] > above && p[2] > above;
}

bool samePixel(const std::uint8_t* a, const std::uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

std::string format(const char* pattern, auto... values) {
    char line[256];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

// What the profile asks of the hatch, in words.
std::string hatchExpected(const Profile& profile) {
    if (profile.hatch.part == 0) return "some expected";
    return format("%ld in %ld of the %s expected", profile.hatch.part, profile.hatch.whole,
                  profile.hatchOfFrame ? "frame's pixels" : "places");
}

}  // namespace

const Profile* findProfile(std::string_view name) {
    for (const Profile& profile : profiles)
        if (profile.name == name) return &profile;
    return nullptr;
}

std::string profileNames() {
    std::string names;
    for (const Profile& profile : profiles) {
        if (!names.empty()) names += '|';
        names += profile.name;
    }
    return names;
}

Census count(const std::vector<std::uint8_t>& rgb, int width, int height, int scale, Renderer renderer) {
    Census c;
    c.width = width;
    c.height = height;
    c.scale = scale;
    for (int Y = 0; Y < height; ++Y) {
        for (int X = 0; X < width; ++X) {
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(Y) * width + X) * 3];
            const bool corner = X % scale == 0 && Y % scale == 0;
            if (scale >= 2) {
                const std::uint8_t* first =
                    &rgb[(static_cast<std::size_t>(Y - Y % scale) * width + (X - X % scale)) * 3];
                if (!samePixel(p, first)) ++c.uneven;
            }
            if (corner) ++c.framePixels;
            const int x = X / scale, y = Y / scale;
            const bool light = isLight(p, renderer);
            if (x >= 2 && x < 30 && y >= 2 && y < 15) {
                if (light) ++c.lightInLabel;
                if (corner && isLabelColour(p)) ++c.labelColour;
                continue;
            }
            ++c.outside;
            if (light) ++c.lightOutside;
            const bool hatch = isHatch(p, renderer);
            if ((y % 2 == 0 && x % 4 == 0) || (y % 2 == 1 && x % 4 == 2)) {
                ++c.hatchPlaces;
                if (hatch) ++c.hatchOn;
            } else if (hatch) {
                ++c.hatchOff;
            }
            if (corner && !hatch) {
                if (isTrail(p)) ++c.trails;
                else if (isHead(p)) ++c.heads;
            }
        }
    }
    return c;
}

std::string describe(const Census& c) {
    return format(
        "%dx%d at scale %d; label: %ld light, %ld of its colour; outside it: %ld light of %ld; "
        "hatch: %ld of %ld places, %ld off them; frame pixels: %ld, %ld trail, %ld head; "
        "%ld unlike their block",
        c.width, c.height, c.scale, c.lightInLabel, c.labelColour, c.lightOutside, c.outside, c.hatchOn, c.hatchPlaces,
        c.hatchOff, c.framePixels, c.trails, c.heads, c.uneven);
}

Verdict judge(const Census& c, const Facts& facts, const Profile& profile) {
    const int scale = facts.scale;
    const long block = static_cast<long>(scale) * scale;
    if (c.width != facts.width || c.height != facts.height)
        return {"size", format("the picture is %dx%d, expected %dx%d", c.width, c.height, facts.width, facts.height)};

    const long unevenAllowed = profile.tornRow ? static_cast<long>(c.width) * (scale - 1) : 0;
    if (c.uneven > unevenAllowed)
        return {"blocks",
                format("%ld pixels differ from their %dx%d block (%ld allowed): the frame is not enlarged by %d",
                       c.uneven, scale, scale, unevenAllowed, scale)};

    if (c.hatchOff != 0)
        return {"hatch-pattern", format("%ld dark green hatch pixels lie off the 25%% pattern", c.hatchOff)};
    const long hatchBase = profile.hatchOfFrame ? static_cast<long>(c.width) * c.height : c.hatchPlaces;
    const bool hatchShows =
        profile.hatch.part == 0 ? c.hatchOn > 0 : c.hatchOn * profile.hatch.whole >= hatchBase * profile.hatch.part;
    if (!hatchShows)
        return {"hatch", format("the hatch is missing: %ld of its %ld places are dark green (%s)", c.hatchOn,
                                c.hatchPlaces, hatchExpected(profile).c_str())};

    const long labelLight = profile.labelLight * block;
    if (facts.label == Label::Shown) {
        if (c.lightInLabel < labelLight)
            return {"label",
                    format("the fps label is missing: %ld light pixels in its rectangle, at least %ld expected",
                           c.lightInLabel, labelLight)};
        if (profile.labelColour && c.labelColour < 5)
            return {"label",
                    format("the fps label is missing: %ld pixels of its colour in its rectangle, at least 5 expected",
                           c.labelColour)};
    } else if (facts.label == Label::Hidden) {
        if (profile.labelColour ? c.labelColour != 0 : c.lightInLabel >= labelLight)
            return {"label",
                    profile.labelColour
                        ? format("a label shows where none is expected: %ld pixels of its colour", c.labelColour)
                        : format("a label shows where none is expected: %ld light pixels in its rectangle",
                                 c.lightInLabel)};
    }

    const bool sparse = c.lightOutside * 100 < c.outside * 3;
    if (c.framePixels >= crowdedBelow && !sparse)
        return {"washed-out",
                format("the frame is washed out: %ld of the %ld pixels outside the label are light (under "
                       "3%% expected on a frame of %ld pixels)",
                       c.lightOutside, c.outside, c.framePixels)};
    if (c.framePixels < crowdedBelow && sparse)
        return {"dense",
                format("the rain is as sparse as on a large frame: %ld of the %ld pixels outside the label are "
                       "light (3%% or more expected on a frame of %ld pixels): not made anew at this size",
                       c.lightOutside, c.outside, c.framePixels)};

    const long heads = profile.renderer == Renderer::Wine ? c.lightOutside : c.heads;
    if (heads < profile.heads)
        return {"heads",
                format("the rain's heads are missing: %ld %s, at least %ld expected", heads,
                       profile.renderer == Renderer::Wine ? "light pixels outside the label" : "bright frame pixels",
                       profile.heads)};
    if (profile.trailsOneIn != 0 && c.trails * profile.trailsOneIn < c.framePixels)
        return {"trails", format("the rain's trails are missing: %ld green frame pixels of %ld, one in %ld expected",
                                 c.trails, c.framePixels, profile.trailsOneIn)};
    return {};
}

void swapIntoGreen(std::vector<std::uint8_t>& rgb, int channel) {
    if (channel == 1) return;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        std::swap(rgb[i + 1], rgb[i + static_cast<std::size_t>(channel)]);
}

std::string checkHighlightsWithin(const std::vector<std::uint8_t>& rgb, int width, int height, double x, double y,
                                  double r, int reach, std::string& counts) {
    long rose = 0, outside = 0;
    for (int Y = 0; Y < height; ++Y)
        for (int X = 0; X < width; ++X) {
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(Y) * width + X) * 3];
            if (!(p[0] >= 0x60 && p[0] >= p[1] + 0x18 && p[0] >= p[2] + 0x18)) continue;
            ++rose;
            const double nearX = std::clamp(x, double(X - reach), double(X + 1));
            const double nearY = std::clamp(y, double(Y - reach), double(Y + 1));
            if (std::hypot(nearX - x, nearY - y) > r + 2) ++outside;
        }
    counts = format("%ld pale rose pixels, %ld of them out of reach of the disc", rose, outside);
    if (rose < 50) return format("the highlights are missing: %ld pale rose pixels, at least 50 expected", rose);
    if (outside > 0) return format("%ld pale rose pixels lie out of reach of the disc", outside);
    return "";
}

std::string checkAtlasHeads(const std::vector<std::uint8_t>& rgb, int width, int height) {
    constexpr int cell = 12, glyphs = 56, first = 0xFF66;
    if (width != 3 * cell || height != glyphs * cell)
        return "the sheet is " + std::to_string(width) + "x" + std::to_string(height) + ", not 36x672";
    std::map<std::string, int> seen;  // each cell's bytes, and the glyph they were first seen in
    for (int glyph = 0; glyph < glyphs; ++glyph) {
        std::string shape;
        bool ink = false;
        for (int y = glyph * cell; y < (glyph + 1) * cell; ++y) {
            const std::uint8_t* row = &rgb[(static_cast<std::size_t>(y) * width + cell) * 3];
            shape.append(reinterpret_cast<const char*>(row), cell * 3);
        }
        for (unsigned char channel : shape) ink = ink || channel > 0x40;
        if (!ink) return format("the Head glyph U+%04X has no ink", first + glyph);
        auto [earlier, added] = seen.emplace(shape, glyph);
        if (!added)
            return format("the Head glyphs U+%04X and U+%04X are alike", first + earlier->second, first + glyph);
    }
    return "";
}

bool readPng(const std::string& path, std::vector<std::uint8_t>& rgb, int& width, int& height, std::string& error) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    spng_ihdr ihdr{};
    std::size_t size = 0;
    int status = ctx ? spng_set_png_file(ctx.get(), file.get()) : SPNG_EMEM;
    if (status == 0) status = spng_get_ihdr(ctx.get(), &ihdr);
    if (status == 0) status = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGB8, &size);
    if (status == 0) {
        rgb.resize(size);
        status = spng_decode_image(ctx.get(), rgb.data(), size, SPNG_FMT_RGB8, SPNG_DECODE_TRNS);
    }
    if (status != 0) {
        error = path + ": " + spng_strerror(status);
        return false;
    }
    width = static_cast<int>(ihdr.width);
    height = static_cast<int>(ihdr.height);
    return true;
}

}  // namespace verdict
