// Radix strings: Binary, Octal, Hex, Base32 and Base64 digits, each character
// standing for a fixed number of bits. The payload is exactly the bit string of
// the digits, most significant bit first; a last byte the digits do not fill is
// marked by tailUnusedBits. Base32 and Base64 use the RFC 4648 alphabets without
// padding, so a string of any length comes back exactly as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/word_stream.h"
#include "payload/representation.h"

namespace morvi {

// The alphabet of a Raw format: "01", "01234567", "0123456789" (Decimal: checking
// only), "0123456789ABCDEF", "ABC...Z234567", "ABC...Zabc...z0123456789+/".
// Empty for any other format. Characters compare as bytes: case matters.
std::string_view alphabetOf(Format format);

inline constexpr std::size_t kNoInvalidSymbol = static_cast<std::size_t>(-1);

// The byte position of the first character of text that is not in the alphabet
// of format (Binary, Octal, Decimal, Hex, Base32 or Base64), spacing between the
// digits of all but Decimal passed over, or kNoInvalidSymbol when every
// character is in it. Any other format refuses position 0 (or gives
// kNoInvalidSymbol for an empty text).
std::size_t findInvalidSymbol(Format format, std::string_view text);

// Spaces, tabs and line breaks between digits: the grouping of hex bytes
// (de ad be ef) and the lines of a Base64 text. They carry no digit, and the
// digits read are those the decoded words give back, on one line.
inline bool isDigitSpacing(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Packs the digits of text for Binary, Octal, Hex, Base32 or Base64: symbolBits
// 1, 3, 4, 5 or 6, symbolCount = the number of digits (isDigitSpacing skipped),
// byteCount = ceil(bits / 8), unused low bits of the last byte zero. Refuses the
// first other character outside the alphabet (InvalidSymbol at its offset) and
// any other format (NoConversion).
PayloadResult radixToPayload(Format format, std::string_view text);

// Cuts the first 8 * bytes.size() - tailUnusedBits bits into symbolBits-wide
// values (1 to 8), most significant bit first, and appends one value per byte to
// out. Returns their number. Bits left over that do not make a whole symbol are
// dropped.
std::size_t unpackSymbols(std::span<const std::uint8_t> bytes, std::uint32_t tailUnusedBits,
                          std::uint32_t symbolBits, std::vector<std::uint8_t>& out);

// The digits of a decoded payload for Binary, Octal, Hex, Base32 or Base64, its
// tailUnusedBits kept (an odd number of hex digits stays odd). Refuses any other
// format with NoConversion. The string has no length limit.
struct RadixText {
    std::string text;
    Error error;
    bool ok() const { return error.ok(); }
};
RadixText payloadToRadix(Format format, const Payload& payload);

}  // namespace morvi
