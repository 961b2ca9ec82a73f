#include "picture/base91.h"

#include <array>

namespace {

constexpr std::array<int8_t, 256> symbolValues = [] {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    for (int i = 0; i < base91SymbolCount; ++i) values[static_cast<unsigned char>(base91Alphabet[i])] = int8_t(i);
    return values;
}();

}  // namespace

int base91Value(unsigned char byte) { return symbolValues[byte]; }

std::vector<uint8_t> decodeBase91(const std::string& text) {
    int32_t value = -1;
    uint32_t queue = 0;
    int32_t bitCount = 0;
    std::vector<uint8_t> output;
    output.reserve(text.size() * 7 / 8 + 1);
    for (char c : text) {
        int s = symbolValues[static_cast<unsigned char>(c)];
        if (s < 0) continue;
        if (value < 0) {
            value = s;
            continue;
        }
        // The first symbol of a pair is the low part; the pair carries 13 bits, or 14 when its
        // low 13 bits are 88 or less.
        value += s * 91;
        queue |= static_cast<uint32_t>(value) << bitCount;
        bitCount += (value & 8191) > 88 ? 13 : 14;
        while (bitCount > 7) {
            output.push_back(static_cast<uint8_t>(queue & 255));
            queue >>= 8;
            bitCount -= 8;
        }
        value = -1;
    }
    if (value != -1) output.push_back(static_cast<uint8_t>((queue | static_cast<uint32_t>(value) << bitCount) & 255));
    return output;
}
