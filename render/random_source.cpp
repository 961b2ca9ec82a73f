/*
 * Draws uniform numbers from one 64-bit state: randomUnit advances and mixes it, turning the top
 * 53 bits into a double in [0, 1), and randomRange scales that into [a, b).
 */
#include "render/random_source.h"

// SplitMix64: a Weyl sequence through a 64-bit mixing function.
double randomUnit(RandomSource& source) {
    uint64_t z = (source.state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

float randomRange(RandomSource& source, float a, float b) {
    double r = randomUnit(source);
    return static_cast<float>(a + r * (double(b) - double(a)));
}
