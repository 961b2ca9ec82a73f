#include "picture/picture_block.h"

namespace {
const char* nextRecord(BlockReader& reader) {
    if (reader.cursor >= reader.block.recordCount) return nullptr;
    return reader.block.records[reader.cursor++];
}
}  // namespace

// Decimal digits after an optional minus sign, up to the first other byte; clamped to 32 bits.
int32_t readBlockNumber(BlockReader& reader) {
    const char* text = nextRecord(reader);
    if (!text) return 0;
    bool negative = *text == '-';
    if (negative) ++text;
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (value <= INT32_MAX) value = value * 10 + (*text - '0');
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

std::string readBlockText(BlockReader& reader) {
    const char* text = nextRecord(reader);
    return text ? std::string(text) : std::string();
}

std::string readPictureText(const DataBlock& block) {
    BlockReader reader{block};
    int32_t lineCount = readBlockNumber(reader);
    for (int unused = 0; unused < 3; ++unused) readBlockNumber(reader);
    readBlockText(reader);  // the encoding's name, "Base91"
    std::string pictureText;
    // The counter is 16 bits wide and runs up to lineCount − 1 taken modulo 65536.
    const uint16_t last = static_cast<uint16_t>(static_cast<uint32_t>(lineCount) - 1u);
    for (uint16_t i = 0;; ++i) {
        pictureText += readBlockText(reader);
        if (i == last) break;
    }
    return pictureText;
}
