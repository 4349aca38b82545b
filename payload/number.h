// Numbers stored as their significant bits, one bit per symbol: Raw / Decimal (a
// non-negative whole number in decimal digits) and Object / Lat-Long (a latitude
// and a longitude in degrees, minutes and seconds, packed by a mixed radix into
// one number).
//
// Byte layout of a number v of B significant bits: the floor(B / 8) lowest bytes
// of v, least significant first, then, when B mod 8 = r > 0, the top r bits of v
// in the high bits of one more byte (tailUnusedBits 8 - r). So 256 is 0x00 0x80
// with tailUnusedBits 7, and 0 is the empty payload.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/word_stream.h"
#include "payload/representation.h"

namespace morvi {

// The payload of v: symbolBits 1, symbolCount = B.
Payload valueToPayload(std::uint64_t v);

// The number of a payload of at most 64 bits (8 * byteCount - tailUnusedBits);
// nullopt for a longer payload, whose bits do not fit a number.
std::optional<std::uint64_t> payloadToValue(const Payload& payload);

// The checked reading of a whole number typed by a person: the full unsigned
// range 0 to 18446744073709551615, so that every number comes back as it was
// given, and nothing else. Faults in this order: an empty text; the first
// character that is no digit (its byte offset and length in the UTF-8 text, the
// characters before it); a number above the range (length: the digits up to the
// one that overflows).
struct DecimalRead {
    enum class Fault { None, Empty, NotDigit, TooLarge };
    Fault fault = Fault::None;
    std::size_t offset = 0;
    std::size_t length = 0;
    std::size_t character = 0;
    std::uint64_t value = 0;
    bool ok() const { return fault == Fault::None; }
};
DecimalRead readDecimalText(std::string_view utf8);

// The text of a decoded number or coordinate, or the refusal of its payload.
struct NumberText {
    std::string text;
    Error error;
    bool ok() const { return error.ok(); }
};

struct LatLong {
    std::uint16_t latDegrees = 0, latMinutes = 0, latSeconds = 0;
    bool north = false;
    std::uint16_t lonDegrees = 0, lonMinutes = 0, lonSeconds = 0;
    bool east = false;
};

// The number of 89°59'59"N 180°0'0"E, the largest that a coordinate within the
// ranges packs to (every smaller number unpacks to one within them).
inline constexpr std::uint64_t kLargestLatLongNumber = 839809295999ull;

// The number of a coordinate: ((((L * 2 + east) * 90 + latDegrees) * 60 +
// latMinutes) * 60 + latSeconds) * 2 + north, L the longitude in seconds. Fields
// beyond their radix carry into the next place.
std::uint64_t packLatLong(const LatLong& c);
// The inverse for any v: each place cut to its radix, longitude degrees kept
// modulo 65536.
LatLong unpackLatLong(std::uint64_t v);

// The one-line display text, e.g. 45°30'15"N 73°58'40"W, the degree sign being the
// single byte 0xB0 (code page 1252).
std::string formatLatLong(const LatLong& c);

// The display text of a decoded payload. Refuses a payload of more than 64 bits
// (TooLongForNumber), and a number whose coordinate lies outside the ranges a
// typed coordinate may have (longitude degrees over 180, or 180 degrees with
// minutes or seconds): InvalidLatLong with value the field, 5 to 7 as the
// eight-line form counts them (the latitude's places are cut to their radix by
// the packing, so they are always in range), offset 0. What it shows is what
// readLatLongText reads back to the same number.
NumberText payloadToLatLong(const Payload& payload);

}  // namespace morvi
