// A whole small payload of bytes (8-bit symbols) to its words and back in one
// call, without allocation: the short direct way for the library's encode and
// decode of bytes. The text is that of encodeWordStream + renderWords in UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/word_stream.h"
#include "core/word_text_table.h"

namespace morvi {

// The padding-count field of 8-bit symbols: padFieldBits(8).
inline constexpr std::uint32_t kByteFieldBits = 1;

// The most text encodeWholeBytes writes for size bytes (it may store up to a
// slot past the last word, within this bound).
inline std::size_t encodedBytesBound(const WordTextTable& table, std::size_t size, bool checksum) {
    const std::uint64_t bits = 8ull * size + (checksum ? 8u : 0u) + kByteFieldBits;
    return static_cast<std::size_t>((bits + kWordBits - 1) / kWordBits) * table.slotSize();
}

// Writes the words of bytes (single spaces, no line break) to out, which must
// have room for encodedBytesBound; returns the text's length. Only for a list
// with a word for every value below 1024 (WordTextTable::complete()).
std::size_t encodeWholeBytes(const WordTextTable& table, std::span<const std::uint8_t> bytes, bool checksum,
                             char* out);

// The longest text decodeWholeBytes takes.
inline constexpr std::size_t kMaxWholeBytesText = 2048;

// Room decodeWholeBytes may use for a text of size bytes (more than the payload:
// the fill is written too).
inline std::size_t decodedBytesBound(std::size_t textSize) { return textSize * 5 / 8 + 16; }

// Decodes a whole line of words, exactly as encodeWholeBytes writes them, into
// out (room for decodedBytesBound(text.size())). Returns the payload's size;
// nothing for a text longer than kMaxWholeBytesText and for any line that is not that plain case (a token the table does not
// find at once, an empty line, too few words, a checksum mismatch): the general
// way then decides, and names the fault.
std::optional<std::size_t> decodeWholeBytes(const WordTextTable& table, std::string_view text, bool checksum,
                                            std::uint8_t* out);

}  // namespace morvi
