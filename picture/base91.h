#pragma once
// The basE91 decoder for the picture text, with the system's own alphabet.
#include <cstdint>
#include <string>
#include <vector>

// 91 one-byte symbols; a symbol's value is its position. The last one is the single byte 0xB4.
inline constexpr char base91Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&()*+,./:;<=>?@[]^_`{|}~\xB4";
inline constexpr int base91SymbolCount = 91;
static_assert(sizeof(base91Alphabet) == base91SymbolCount + 1);

// The value of a symbol byte, or −1 for a byte outside the alphabet.
int base91Value(unsigned char byte);

// Decodes `text` into the bytes it carries. Bytes outside the alphabet are skipped; a lone last
// symbol gives one byte.
std::vector<uint8_t> decodeBase91(const std::string& text);
