// The digits of Binary, Octal, Hex, Base32 and Base64 read and written a piece
// at a time, for texts of any size: the same bytes and digits as radixToPayload
// and payloadToRadix give for the whole text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "payload/representation.h"

namespace morvi {

// Digits in, payload bytes out. Hex and Base32 digits are taken in either case.
class RadixPacker {
public:
    // Starts a text; false (and nothing changes) for a format that is not a radix one.
    bool begin(Format format);

    // Packs the digits of text[0..size) into out[0..room), each byte as soon as
    // its bits are complete, until the text is used up, out is full or a
    // character is outside the alphabet. Spaces, tabs and line breaks
    // (isDigitSpacing) are read and skipped. Returns the characters read;
    // written receives the bytes made. A character outside the alphabet is not
    // read: the return value is then its index in text and bad is set.
    std::size_t pack(const char* text, std::size_t size, std::uint8_t* out, std::size_t room, std::size_t& written,
                     bool& bad);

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

}  // namespace morvi
