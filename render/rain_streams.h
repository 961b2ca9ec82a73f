#pragma once
// The falling streams, 256 unless a door chose how many: each drops down a column at its own
// speed, shows a new random glyph at its head every frame and stamps a glyph into TrailLayer each
// time it has fallen a little more than a cell since its last stamp, in the ink of its column.
#include <cstdint>

#include "render/glyph_atlas.h"
#include "render/random_source.h"
#include "render/render_surfaces.h"

struct RainStream {
    float x;             // left edge of the column, 0 to W − cellWidth
    float y;             // top edge of the head; negative above the top edge
    float speed;         // pixels per frame, 2 to 6 times the streams' speed
    int32_t lastStampY;  // y, to the nearest integer, at the last stamp
};

constexpr uint16_t streamCount = 256;  // the streams unless a door chose how many
constexpr uint16_t minSpeed = 2;
constexpr uint16_t maxSpeed = 6;
constexpr int32_t highlightGate = 750;  // highlight stamps need frameCounter above this

// The streams, the glyph they share and the random source they draw from. The source is started
// once and never reseeded: streams made anew at another size draw on from where it is.
struct RainStreams {
    RainStream* table = nullptr;  // `count` streams, made by initStreams
    uint16_t count = streamCount;
    float speed = 1;              // every stream falls this many times as fast
    uint16_t inkShift = 0;        // the ink of the leftmost stripe of columns; the others follow it round
    uint16_t currentGlyph = 0;    // the glyph picked last, by whichever stream came before; every stamp shows it
    RandomSource random{rainRandomSeed};
};

// Creates the table of `count` streams for layers of `size` and gives every stream its start:
// staggered above the top edge, at its speed.
void initStreams(RainStreams& streams, LayerSize size);

// One frame of every stream, in index order: stamp into TrailLayer, pick, head into FrameLayer,
// advance, restart. A stream that falls more than maxSpeed pixels in the frame is checked for a
// stamp at even steps on its way, so that its stamps lie as far apart as at the usual speeds. Each
// stream draws in the ink of its stripe of columns (the atlas's inks laid across the width,
// turned by inkShift). Reads PictureLayer's memory for the highlight.
void updateStreams(RainStreams& streams, const GlyphAtlas& atlas, const RenderSurfaces& surfaces, int32_t frameCounter);

void freeStreamTable(RainStreams& streams);
