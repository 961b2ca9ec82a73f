// decodeBase91 on any bytes: it never reads past the text, gives at most one byte per 8 bits the
// symbols carry, the same bytes for the same text, and decodes what the picture-block maker's
// encoder writes back to the same bytes.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "picture/base91.h"
#include "tools/base91_encoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t symbols = 0;
    for (char c : text) symbols += base91Value(static_cast<unsigned char>(c)) >= 0;

    // A pair of symbols carries at most 14 bits; a lone last symbol gives one byte.
    const std::vector<uint8_t> decoded = decodeBase91(text);
    fuzzCheck(decoded.size() <= symbols * 7 / 8 + 1, "at most 7 bits per symbol");
    fuzzCheck(decodeBase91(text) == decoded, "a second decode gives the same bytes");

    // The input as bytes, encoded and decoded, is the input again.
    const std::vector<uint8_t> input(data, data + size);
    fuzzCheck(decodeBase91(encodeBase91(input)) == input, "encoding and decoding gives the bytes back");
    return 0;
}
