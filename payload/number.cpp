/*
 * Carries a number or coordinate between its text, one 64-bit integer and its significant bits.
 * Going in, checked digits or packed fields become the integer, which valueToPayload cuts into
 * bytes. Coming out, payloadToValue rebuilds it, and payloadToLatLong checks its range before
 * unpacking and formatting. No state is shared, but packing and unpacking must agree on the order
 * and radix of the places.
 */
#include "payload/number.h"

#include <bit>
#include <limits>

#include "payload/text.h"

namespace morvi {

namespace {

// Each unit is the one before times that place's radix: 7200 * 90 = 648000, then * 2 for the
// hemisphere = 1296000.
constexpr std::uint64_t kNorthUnit = 1;
constexpr std::uint64_t kLatSecondUnit = 2;
constexpr std::uint64_t kLatMinuteUnit = 120;
constexpr std::uint64_t kLatDegreeUnit = 7200;
constexpr std::uint64_t kEastUnit = 648000;
constexpr std::uint64_t kLonSecondUnit = 1296000;
constexpr std::uint64_t kLonMinuteUnit = 77760000;
constexpr std::uint64_t kLonDegreeUnit = 4665600000;

}  // namespace

Payload valueToPayload(std::uint64_t v) {
    Payload p;
    // For 0 countl_zero gives 64, so b is 0 and no byte is written.
    const unsigned b = 64 - static_cast<unsigned>(std::countl_zero(v));
    const unsigned q = b / 8, r = b % 8;
    for (unsigned k = 0; k < q; ++k) p.bytes.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    if (r > 0) {
        // For 5, b = 3, q = 0 and r = 3: 5 << 5 stores 0xA0 with 5 bits unused.
        p.bytes.push_back(static_cast<std::uint8_t>((v >> (8 * q)) << (8 - r)));
        p.tailUnusedBits = 8 - r;
    }
    p.symbolBits = 1;
    p.symbolCount = b;
    return p;
}

std::optional<std::uint64_t> payloadToValue(const Payload& payload) {
    const std::uint64_t total = 8ull * payload.bytes.size();
    // Unused bits that cover the whole payload count as no bits, so the subtraction cannot wrap.
    const std::uint64_t bits = payload.tailUnusedBits < total ? total - payload.tailUnusedBits : 0;
    if (bits > 64) return std::nullopt;
    const std::size_t q = static_cast<std::size_t>(bits / 8);
    std::uint64_t v = 0;
    for (std::size_t k = 0; k < q; ++k) v |= static_cast<std::uint64_t>(payload.bytes[k]) << (8 * k);
    if (bits % 8 > 0)
        v |= static_cast<std::uint64_t>(payload.bytes[q] >> payload.tailUnusedBits) << (8 * q);
    return v;
}

DecimalRead readDecimalText(std::string_view utf8) {
    DecimalRead read;
    if (utf8.empty()) {
        read.fault = DecimalRead::Fault::Empty;
        return read;
    }
    // The index moves by bytes, read.character by code points, so they part after a multibyte
    // character.
    for (std::size_t i = 0; i < utf8.size(); ++read.character) {
        std::size_t length = 0;
        const char32_t c = utf8CodePointAt(utf8, i, length);
        if (length == 0 || c < U'0' || c > U'9') {
            read.fault = DecimalRead::Fault::NotDigit;
            read.offset = i;
            read.length = length == 0 ? 1 : length;
            return read;
        }
        i += length;
    }
    // The scan left the full character count here; later results carry 0.
    read.character = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const std::uint64_t digit = static_cast<std::uint64_t>(utf8[i] - '0');
        // Tested before multiplying, which could wrap: at 1844674407370955161 a next digit 5 still
        // fits, while 6 lowers the limit to 1844674407370955160 and is refused.
        if (read.value > (UINT64_MAX - digit) / 10) {
            read.fault = DecimalRead::Fault::TooLarge;
            read.length = i + 1;
            read.value = 0;
            return read;
        }
        read.value = read.value * 10 + digit;
    }
    return read;
}

std::uint64_t packLatLong(const LatLong& c) {
    const std::uint64_t lonSeconds =
        (static_cast<std::uint64_t>(c.lonDegrees) * 60 + c.lonMinutes) * 60 + c.lonSeconds;
    return ((((lonSeconds * 2 + (c.east ? 1 : 0)) * 90 + c.latDegrees) * 60 + c.latMinutes) * 60 +
            c.latSeconds) * 2 + (c.north ? 1 : 0);
}

LatLong unpackLatLong(std::uint64_t v) {
    LatLong c;
    c.lonDegrees = static_cast<std::uint16_t>(v / kLonDegreeUnit);
    std::uint64_t r = v % kLonDegreeUnit;
    c.lonMinutes = static_cast<std::uint16_t>(r / kLonMinuteUnit);
    r %= kLonMinuteUnit;
    c.lonSeconds = static_cast<std::uint16_t>(r / kLonSecondUnit);
    r %= kLonSecondUnit;
    c.east = r / kEastUnit != 0;
    r %= kEastUnit;
    c.latDegrees = static_cast<std::uint16_t>(r / kLatDegreeUnit);
    r %= kLatDegreeUnit;
    c.latMinutes = static_cast<std::uint16_t>(r / kLatMinuteUnit);
    r %= kLatMinuteUnit;
    c.north = r % 2 == kNorthUnit;
    c.latSeconds = static_cast<std::uint16_t>(r / kLatSecondUnit);
    return c;
}

std::string formatLatLong(const LatLong& c) {
    const char degree = static_cast<char>(0xB0);
    std::string t;
    t += std::to_string(c.latDegrees) + degree + std::to_string(c.latMinutes) + "'" +
         std::to_string(c.latSeconds) + "\"" + (c.north ? "N" : "S") + " ";
    t += std::to_string(c.lonDegrees) + degree + std::to_string(c.lonMinutes) + "'" +
         std::to_string(c.lonSeconds) + "\"" + (c.east ? "E" : "W");
    return t;
}

NumberText payloadToLatLong(const Payload& payload) {
    NumberText result;
    const std::optional<std::uint64_t> v = payloadToValue(payload);
    if (!v) {
        result.error = {Status::TooLongForNumber};
        return result;
    }
    // The longitude's degrees are judged whole, before unpackLatLong keeps them
    // modulo 65536.
    if (*v > kLargestLatLongNumber) {
        const std::uint64_t lonSeconds = *v / kLonSecondUnit;
        // Above the limit, lonSeconds is at least 648001, so 180 degrees with zero minutes must
        // have nonzero seconds, field 7. For 648060, 10801 % 60 = 1 gives field 6.
        const std::uint64_t field = lonSeconds / 3600 > 180 ? 5 : lonSeconds / 60 % 60 != 0 ? 6 : 7;
        result.error = {Status::InvalidLatLong, 0, 0, field};
        return result;
    }
    result.text = formatLatLong(unpackLatLong(*v));
    return result;
}

}  // namespace morvi
