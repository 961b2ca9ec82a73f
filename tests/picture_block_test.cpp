// The picture text: the basE91 decoder, the block reader, the block maker and the stored block.
#include <gtest/gtest.h>

#include <random>

#include "picture/base91.h"
#include "picture/picture_block.h"
#include "tests/support/picture_files.h"
#include "tools/base91_encoder.h"
#include "tools/picture_block_writer.h"

namespace {

TEST(Base91, WorkedExamples) {
    struct Case {
        std::string text;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"", {}},          {"A", {0x00}},   {"AB", {0x5B}}, {"BA", {0x01}}, {"abc", {0xB3, 0x89}},
        {"A\xB4", {0xFE}}, {"A-A", {0x00}},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeBase91(c.text), c.bytes) << '"' << c.text << '"';
}

// Random files of every length up to a few hundred bytes survive the maker's encoder and the
// decoder; the text uses every symbol, 0xB4 included.
TEST(Base91, RoundTripOfRandomBytes) {
    std::mt19937 random(91);
    std::string allText;
    for (size_t size = 0; size < 400; ++size) {
        std::vector<uint8_t> bytes(size);
        for (uint8_t& b : bytes) b = uint8_t(random());
        std::string text = encodeBase91(bytes);
        ASSERT_EQ(decodeBase91(text), bytes) << size << " bytes";
        allText += text;
    }
    for (int i = 0; i < base91SymbolCount; ++i)
        EXPECT_NE(allText.find(base91Alphabet[i]), std::string::npos) << "symbol " << i;
}

// A lone last symbol adds exactly one byte to what its pairs give.
TEST(Base91, OddSymbolCountGivesOneMoreByte) {
    std::mt19937 random(7);
    for (int pairs = 0; pairs < 40; ++pairs) {
        std::string text;
        for (int i = 0; i < 2 * pairs + 1; ++i) text += base91Alphabet[random() % base91SymbolCount];
        size_t evenBytes = decodeBase91(text.substr(0, text.size() - 1)).size();
        std::vector<uint8_t> odd = decodeBase91(text);
        ASSERT_EQ(odd.size(), evenBytes + 1) << text;
        EXPECT_EQ(std::vector<uint8_t>(odd.begin(), odd.end() - 1), decodeBase91(text.substr(0, text.size() - 1)));
    }
}

// Line breaks, quotes, hyphens, spaces, backslashes, zero bytes and the lead byte of the accent's
// UTF-8 form change nothing wherever they stand.
TEST(Base91, BytesOutsideTheAlphabetAreSkipped) {
    const std::string clean = encodeBase91({0x89, 'P', 'N', 'G', 0x00, 0xFF, 0x10, 0x42, 0x99});
    const std::vector<uint8_t> expected = decodeBase91(clean);
    const std::string noise[] = {"\n", "\r\n", "\"", "-", " ", "\\", "'", std::string(1, '\0'), "\xC2"};
    for (const std::string& n : noise)
        for (size_t at = 0; at <= clean.size(); ++at) {
            std::string text = clean;
            text.insert(at, n);
            ASSERT_EQ(decodeBase91(text), expected)
                << "noise " << int(static_cast<unsigned char>(n[0])) << " at " << at;
        }
    for (int byte = 0; byte < 256; ++byte) {
        bool symbol = std::string(base91Alphabet).find(char(byte)) != std::string::npos;
        EXPECT_EQ(base91Value(uint8_t(byte)) >= 0, symbol) << byte;
    }
}

struct TestBlock {
    std::vector<std::string> texts;
    std::vector<const char*> pointers;
    DataBlock block{};
    explicit TestBlock(std::vector<std::string> records) : texts(std::move(records)) {
        for (const std::string& t : texts) pointers.push_back(t.c_str());
        block = DataBlock{pointers.data(), uint32_t(pointers.size())};
    }
};

TEST(PictureBlockReader, LineCountDecidesHowManyLinesAreRead) {
    struct Case {
        const char* lineCount;
        std::string text;
    } cases[] = {{"3", "aaabbbcc"}, {"2", "aaabbb"}, {"1", "aaa"}, {"5", "aaabbbcc"}, {"0", "aaabbbcc"}};
    for (const Case& c : cases) {
        TestBlock t({c.lineCount, "0", "6", "8", "Base91", "aaa", "bbb", "cc"});
        EXPECT_EQ(readPictureText(t.block), c.text) << "lineCount " << c.lineCount;
    }
}

TEST(PictureBlockReader, ReadsPastTheEndGiveZeroAndEmptyText) {
    TestBlock t({"12", "x"});
    BlockReader reader{t.block};
    EXPECT_EQ(readBlockNumber(reader), 12);
    EXPECT_EQ(readBlockNumber(reader), 0) << "a text that holds no digits";
    EXPECT_EQ(readBlockNumber(reader), 0);
    EXPECT_EQ(readBlockText(reader), "");
    EXPECT_EQ(reader.cursor, 2u);
    TestBlock numbers({"2147483647", "99999999999", "-5"});
    BlockReader numberReader{numbers.block};
    EXPECT_EQ(readBlockNumber(numberReader), 2147483647);
    EXPECT_EQ(readBlockNumber(numberReader), 2147483647) << "clamped to 32 bits";
    EXPECT_EQ(readBlockNumber(numberReader), -5);
}

// The maker's records for random files read back, through the reader and the decoder, to the
// file; the lines are 900 characters but the last, and the header describes them.
TEST(PictureBlockMaker, RecordsReadBackToTheFile) {
    std::mt19937 random(3);
    for (size_t size : {1u, 700u, 787u, 5000u}) {
        std::vector<uint8_t> file(size);
        for (uint8_t& b : file) b = uint8_t(random());
        TestBlock t(pictureBlockRecords(file));
        const std::vector<std::string>& r = t.texts;
        size_t lines = r.size() - 5, characters = 0;
        for (size_t i = 5; i < r.size(); ++i) {
            characters += r[i].size();
            EXPECT_EQ(r[i].size(), i + 1 < r.size() ? pictureLineLength : (characters - 1) % pictureLineLength + 1);
        }
        EXPECT_EQ(r[0], std::to_string(lines));
        EXPECT_EQ(r[1], "0");
        EXPECT_EQ(r[2], std::to_string(size));
        EXPECT_EQ(r[3], std::to_string(characters));
        EXPECT_EQ(r[4], "Base91");
        EXPECT_EQ(decodeBase91(readPictureText(t.block)), file) << size << " bytes";
    }
}

// The block compiled into the program: header numbers that match its lines, lines of symbols
// only, and exactly the bytes of the committed picture. The source that holds it is plain ASCII,
// so no editor or compiler can turn the 0xB4 symbol into two bytes.
TEST(StoredPictureBlock, IsTheCommittedPicture) {
    const DataBlock& block = PictureBlock;
    ASSERT_GE(block.recordCount, 6u);
    BlockReader header{block};
    int32_t lineCount = readBlockNumber(header);
    int32_t zero = readBlockNumber(header);
    int32_t fileSize = readBlockNumber(header);
    int32_t characters = readBlockNumber(header);
    EXPECT_EQ(readBlockText(header), "Base91");
    EXPECT_EQ(uint32_t(lineCount), block.recordCount - 5);
    EXPECT_EQ(zero, 0);
    size_t total = 0;
    for (uint32_t i = 5; i < block.recordCount; ++i) {
        std::string line = block.records[i];
        total += line.size();
        if (i + 1 < block.recordCount) {
            EXPECT_EQ(line.size(), pictureLineLength) << "line " << i - 4;
        }
        for (char c : line) ASSERT_GE(base91Value(static_cast<unsigned char>(c)), 0) << "line " << i - 4;
    }
    EXPECT_EQ(size_t(characters), total);

    std::vector<uint8_t> png = readFileBytes(committedPicturePath());
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(size_t(fileSize), png.size());
    std::string text = readPictureText(block);
    EXPECT_EQ(text.size(), total);
    EXPECT_TRUE(decodeBase91(text) == png) << "the block is stale: build the target deluge_picture_sources";

    for (uint8_t byte : readFileBytes(std::string(DELUGE_SOURCE_DIR) + "/picture/picture_block_data.cpp"))
        ASSERT_LT(byte, 0x80);
}

}  // namespace
