// The word-stream format: a payload, an optional CRC-8 byte and a spare-symbol
// count laid out as a string of bits, most significant bit first, cut into 10-bit
// word values; and its rendering as a line of words.
//
// Stream layout: [checksum: 8 bits, only with the checksum on] [padCount: F bits]
// [payload bits] [zero fill up to the end of the last word], where F is the bit
// length of floor(10 / symbolBits) and padCount is the number of whole spare
// symbols in the fill. The stream records neither the symbol width nor the
// checksum setting: the decoding side must use the same ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"
#include "core/word_list.h"

namespace morvi {

inline constexpr std::uint32_t kWordBits = 10;
inline constexpr std::uint32_t kWordValues = 1u << kWordBits;
inline constexpr std::uint32_t kWordMask = kWordValues - 1;

// A payload in flight between a representation and the word stream. Its bits are
// the first 8 * bytes.size() - tailUnusedBits bits of bytes, each byte read from
// its most significant bit down.
struct Payload {
    std::vector<std::uint8_t> bytes;
    std::uint32_t tailUnusedBits = 0;  // 0..7 zero low bits of the last byte that carry nothing
    std::uint32_t symbolBits = 8;      // width of one symbol of the representation, >= 1
    std::uint64_t symbolCount = 0;     // for symbolBits <= 10: symbolBits * symbolCount = bit count

    std::size_t byteCount() const { return bytes.size(); }
    std::uint64_t bitCount() const { return 8ull * bytes.size() - tailUnusedBits; }
};

struct WordStream {
    std::vector<std::uint32_t> indices;  // one word value per entry
    std::size_t count() const { return indices.size(); }
};

// CRC-8/MAXIM: reflected polynomial 0x8C, initial value 0, no final XOR.
std::uint8_t crc8(std::span<const std::uint8_t> bytes);
// The same continued from the register crc of the bytes before:
// crc8Continue(crc8(a), b) == crc8(a followed by b).
std::uint8_t crc8Continue(std::uint8_t crc, std::span<const std::uint8_t> bytes);

// Bit length of floor(10 / symbolBits): the width of the padCount field.
std::uint32_t padFieldBits(std::uint32_t symbolBits);

// Appends the low n (0..8) bits of value at the write position (wordIndex,
// bitPosition 0..9), most significant bit first, and advances the position. A word
// is zeroed before its first bit is written, including the next word when the
// bits end exactly at a word end. The stream's entries grow as needed.
void appendBits(WordStream& stream, std::uint32_t& wordIndex, std::uint32_t& bitPosition,
                std::uint8_t value, std::uint32_t n);

// Whether a payload may be encoded: tailUnusedBits 0..7 (0 when there are no
// bytes), symbolBits >= 1, and for symbolBits <= 10 a symbol count that matches
// the bit count.
bool isEncodablePayload(const Payload& payload);

// Builds the word values of a payload. Refuses a payload that isEncodablePayload
// refuses (InvalidPayload), leaving stream empty. Every value written is below
// 1024. The core has no fixed capacity: front ends apply their own limits.
Error encodeWordStream(const Payload& payload, bool checksumEnabled, WordStream& stream);

// The words of the stream joined by single spaces. Refuses, leaving text empty,
// a value that has no word in the list (a list of fewer than 1024 words):
// NoWordForValue with the first such value in `value` and its position in
// `offset`. No slot past the list is read.
Error renderWords(const WordStream& stream, const WordList& list, std::u16string& text);

// Splits text at every space (U+0020 only; one separator is consumed after each
// token) and looks each token up in the list, the lowest matching slot winning.
// An empty text gives 0 words; a space at the start, two in a row or two at the
// end make an empty token, which matches no word unless the list has one. A token
// not in the list gives UnknownWord with its unit offset, its length (0 for an
// empty token) and its number from 0; stream then holds the values of the tokens
// before it.
Error parseWordTokens(std::u16string_view text, const WordList& list, WordStream& stream);

// Reads the payload back from the word values with the symbol width and checksum
// setting of the encoding side. On success payload holds the bytes with
// byteCount = ceil(symbolCount * symbolBits / 8), tailUnusedBits and symbolCount,
// and symbolBits as given. Refuses with Malformed (the header asks for more bits
// than the stream holds, or symbolBits is 0 or above 40, the widest the stream
// decoder takes), ValueOutOfRange (the first value of
// 1024 or more, at `offset`) or ChecksumMismatch. On failure payload is left
// empty, except after a checksum mismatch, where it holds the bytes that did not
// verify.
Error decodeWordStream(const WordStream& stream, std::uint32_t symbolBits, bool checksumEnabled,
                       Payload& payload);

}  // namespace morvi
