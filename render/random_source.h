#pragma once
// The rain's uniform random source: it starts from a fixed seed and nothing reseeds it, so that
// every run draws the same sequence. Its doubles come from an explicit formula (the top 53 bits
// of a 64-bit generator), so every compiler and platform draws the same values.
#include <cstdint>

struct RandomSource {
    uint64_t state;
};

// Where the rain's source starts.
constexpr uint64_t rainRandomSeed = 0x44454C5547452131ull;

// The next value of a source, in [0, 1).
double randomUnit(RandomSource& source);

// a + r × (b − a) as a 32-bit float, with r = randomUnit(source); a is the lower bound.
float randomRange(RandomSource& source, float a, float b);
