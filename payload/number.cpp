#include "payload/number.h"

#include <bit>
#include <limits>

#include "payload/radix.h"
#include "payload/text.h"

namespace morvi {

namespace {

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Skips white space and one sign; returns whether the number is negative.
bool skipToDigits(std::string_view text, std::size_t& i) {
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    return negative;
}

// The magnitude of the digits from i on, saturated at limit.
std::uint64_t digitsUpTo(std::string_view text, std::size_t i, std::uint64_t limit) {
    std::uint64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned d = static_cast<unsigned>(text[i] - '0');
        if (v > (limit - d) / 10) return limit;
        v = v * 10 + d;
    }
    return v;
}

template <class Int>
Int parseClamped(std::string_view text) {
    std::size_t i = 0;
    const bool negative = skipToDigits(text, i);
    const std::uint64_t max = static_cast<std::uint64_t>(std::numeric_limits<Int>::max());
    const std::uint64_t magnitude = digitsUpTo(text, i, negative ? max + 1 : max);
    if (!negative) return static_cast<Int>(magnitude);
    if (magnitude == max + 1) return std::numeric_limits<Int>::min();
    return static_cast<Int>(-static_cast<Int>(magnitude));
}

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
    const unsigned b = 64 - static_cast<unsigned>(std::countl_zero(v));
    const unsigned q = b / 8, r = b % 8;
    for (unsigned k = 0; k < q; ++k) p.bytes.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    if (r > 0) {
        p.bytes.push_back(static_cast<std::uint8_t>((v >> (8 * q)) << (8 - r)));
        p.tailUnusedBits = 8 - r;
    }
    p.symbolBits = 1;
    p.symbolCount = b;
    return p;
}

std::optional<std::uint64_t> payloadToValue(const Payload& payload) {
    const std::uint64_t total = 8ull * payload.bytes.size();
    const std::uint64_t bits = payload.tailUnusedBits < total ? total - payload.tailUnusedBits : 0;
    if (bits > 64) return std::nullopt;
    const std::size_t q = static_cast<std::size_t>(bits / 8);
    std::uint64_t v = 0;
    for (std::size_t k = 0; k < q; ++k) v |= static_cast<std::uint64_t>(payload.bytes[k]) << (8 * k);
    if (bits % 8 > 0)
        v |= static_cast<std::uint64_t>(payload.bytes[q] >> payload.tailUnusedBits) << (8 * q);
    return v;
}

std::int64_t atoi64(std::string_view text) { return parseClamped<std::int64_t>(text); }

std::int32_t atoi32(std::string_view text) { return parseClamped<std::int32_t>(text); }

std::string i64toa(std::int64_t v) {
    // Digits of the magnitude, taken as unsigned so that the minimum has one too.
    std::uint64_t m = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    char digits[21];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m > 0);
    std::string text;
    if (v < 0) text.push_back('-');
    while (n > 0) text.push_back(digits[--n]);
    return text;
}

PayloadResult decimalToPayload(std::string_view digits) {
    PayloadResult result;
    const std::size_t bad = findInvalidSymbol(Format::Decimal, digits);
    if (bad != kNoInvalidSymbol) {
        result.error = {Status::InvalidSymbol, bad};
        return result;
    }
    result.payload = valueToPayload(static_cast<std::uint64_t>(atoi64(digits)));
    return result;
}

DecimalRead readDecimalText(std::string_view utf8) {
    DecimalRead read;
    if (utf8.empty()) {
        read.fault = DecimalRead::Fault::Empty;
        return read;
    }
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
    read.character = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const std::uint64_t digit = static_cast<std::uint64_t>(utf8[i] - '0');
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

NumberText payloadToDecimal(const Payload& payload) {
    NumberText result;
    const std::optional<std::uint64_t> v = payloadToValue(payload);
    if (!v) {
        result.error = {Status::TooLongForNumber};
        return result;
    }
    result.text = i64toa(static_cast<std::int64_t>(*v));
    return result;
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

// A line longer than a field is cut after kLatLongFieldChars characters, the one
// after the cut is skipped in place of a line feed, and the rest of the line
// becomes the next field. This reading keeps what users of long lines already
// get (the same words for the same text); the field's terminator is kept inside
// the field, never one byte past it.
std::array<std::string, 8> splitLatLongFields(std::string_view text) {
    std::array<std::string, 8> fields;
    std::size_t p = 0;
    for (std::string& field : fields) {
        if (p >= text.size()) continue;
        field.push_back(text[p]);
        std::size_t last = p;
        while (field.size() < kLatLongFieldChars && last + 1 < text.size() && text[last + 1] != '\n')
            field.push_back(text[++last]);
        p = last + 2;
    }
    return fields;
}

LatLong parseLatLong(std::string_view text) {
    const std::array<std::string, 8> f = splitLatLongFields(text);
    const auto number = [](const std::string& field) {
        return static_cast<std::uint16_t>(static_cast<std::uint32_t>(atoi32(field)));
    };
    LatLong c;
    c.latDegrees = number(f[0]);
    c.latMinutes = number(f[1]);
    c.latSeconds = number(f[2]);
    c.north = !f[3].empty() && f[3][0] == 'N';
    c.lonDegrees = number(f[4]);
    c.lonMinutes = number(f[5]);
    c.lonSeconds = number(f[6]);
    c.east = !f[7].empty() && f[7][0] == 'E';
    return c;
}

Payload latLongToPayload(std::string_view text) { return valueToPayload(packLatLong(parseLatLong(text))); }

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
        const std::uint64_t field = lonSeconds / 3600 > 180 ? 5 : lonSeconds / 60 % 60 != 0 ? 6 : 7;
        result.error = {Status::InvalidLatLong, 0, 0, field};
        return result;
    }
    result.text = formatLatLong(unpackLatLong(*v));
    return result;
}

}  // namespace morvi
