// Radix strings: Binary, Octal, Hex, Base32 and Base64 digits, each character
// standing for a fixed number of bits, packed and unpacked a piece at a time
// (RadixPacker, RadixUnpacker: texts of any size) or whole. The payload is exactly the bit string of
// the digits, most significant bit first; a last byte the digits do not fill is
// marked by tailUnusedBits. Base32 and Base64 use the RFC 4648 alphabets without
// padding, so a string of any length comes back exactly as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <array>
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

// Spaces, tabs and line breaks between digits: the grouping of hex bytes
// (de ad be ef) and the lines of a Base64 text. They carry no digit, and the
// digits read are those the decoded words give back, on one line.
inline bool isDigitSpacing(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The byte position of the first character of text that is not in the alphabet
// of format (Binary, Octal, Decimal, Hex, Base32 or Base64), spacing between the
// digits of all but Decimal passed over, or kNoInvalidSymbol when every
// character is in it. Any other format refuses position 0 (or gives
// kNoInvalidSymbol for an empty text).
std::size_t findInvalidSymbol(Format format, std::string_view text);

// Digits in, payload bytes out. Hex and Base32 digits are taken in either case.
class RadixPacker {
public:
    // Starts a text; false (and nothing changes) for a format that is not a radix
    // one. With eitherCase false, hex and Base32 digits are taken in upper case only.
    bool begin(Format format, bool eitherCase = true);

    // Packs the digits of text[0..size) into out[0..room), each byte as soon as
    // its bits are complete, until the text is used up, out is full or a
    // character is outside the alphabet. Spaces, tabs and line breaks
    // (isDigitSpacing) are read and skipped. Returns the characters read;
    // written receives the bytes made. A character outside the alphabet is not
    // read: the return value is then its index in text and bad is set.
    std::size_t pack(const char* text, std::size_t size, std::uint8_t* out, std::size_t room, std::size_t& written,
                     bool& bad);

    // The digits at the start of text[0..size) without packing them: the same
    // count of characters read and verdict as pack with room enough, but nothing
    // is written and the packer does not move on; digits receives the digits
    // among the characters (spacing not counted).
    std::size_t digitsIn(const char* text, std::size_t size, std::uint64_t& digits, bool& bad) const;

    // After the last digit: the last byte, when the digits fill it in part only
    // (its unused low bits zero, their number in tailUnused). False when there
    // is none.
    bool last(std::uint8_t& byte, std::uint32_t& tailUnused) const;

    std::uint32_t symbolBits() const { return bits_; }
    std::uint64_t digits() const { return digits_; }  // digits packed so far, spacing not counted

    // The payload of `digits` digits of width symbolBits: its bytes and the
    // unused low bits of its last one (0 without bytes).
    static std::uint64_t byteCount(std::uint64_t digits, std::uint32_t symbolBits) {
        return (digits * symbolBits + 7) / 8;
    }
    static std::uint32_t tailUnusedBits(std::uint64_t digits, std::uint32_t symbolBits) {
        return static_cast<std::uint32_t>((8 - digits * symbolBits % 8) % 8);
    }

private:
    std::array<std::uint8_t, 256> values_{};
    std::uint32_t bits_ = 0;
    std::uint32_t acc_ = 0;
    std::uint32_t pending_ = 0;
    std::uint64_t digits_ = 0;
};

// Payload bytes in, digits out. The last byte of a payload may hold unused bits,
// known only at its end: the bytes are taken whole, and the last one given is
// kept back until more come or finish() says how many of its bits count.
class RadixUnpacker {
public:
    bool begin(Format format);

    // Takes bytes[0..size) (after what earlier calls took) and writes digits to
    // out[0..room) while it has room; returns the bytes taken, written the digits.
    std::size_t unpack(const std::uint8_t* bytes, std::size_t size, char* out, std::size_t room,
                       std::size_t& written);

    // The end of the payload: the kept byte's bits but its tailUnused last ones
    // count. Writes the last digits; returns whether all of them went out (call
    // again with more room while it does not).
    bool finish(std::uint32_t tailUnused, char* out, std::size_t room, std::size_t& written);

    // Hex digits are made sixteen bytes at a time where the processor can
    // (SSE2); false makes them a byte at a time everywhere (for the tests that
    // compare the two ways). Process-wide.
    static void useBlocks(bool allowed);

private:
    void emit(char* out, std::size_t room, std::size_t& written);

    const char* alphabet_ = nullptr;
    std::uint32_t bits_ = 0;
    std::uint32_t acc_ = 0;  // bits not yet a digit, the lowest have_ of them
    std::uint32_t have_ = 0;
    bool kept_ = false;      // a byte is kept back
    std::uint8_t keptByte_ = 0;
    bool finishing_ = false;
};

// The whole text at once through a RadixPacker, digits in upper case only:
// symbolBits 1, 3, 4, 5 or 6, symbolCount = the number of digits (spacing
// skipped), byteCount = ceil(bits / 8), unused low bits of the last byte zero.
// Refuses the first other character outside the alphabet (InvalidSymbol at its
// offset) and any other format (NoConversion).
PayloadResult radixToPayload(Format format, std::string_view text);

// The digits of a decoded payload for Binary, Octal, Hex, Base32 or Base64
// through a RadixUnpacker, its tailUnusedBits kept (an odd number of hex digits stays odd). Refuses any other
// format with NoConversion. The string has no length limit.
struct RadixText {
    std::string text;
    Error error;
    bool ok() const { return error.ok(); }
};
RadixText payloadToRadix(Format format, const Payload& payload);

}  // namespace morvi
