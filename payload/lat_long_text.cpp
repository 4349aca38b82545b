#include "payload/lat_long_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace morvi {

namespace {

constexpr char kDegreeSign = static_cast<char>(0xB0);

struct Field {
    std::size_t offset = 0;
    std::string_view text;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view s, std::size_t& offset) {
    while (!s.empty() && isSpace(s.front())) {
        s.remove_prefix(1);
        ++offset;
    }
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A whole number of at most five digits within [0, limit].
bool wholeNumber(std::string_view s, unsigned limit, std::uint16_t& value) {
    if (s.empty() || s.size() > 5) return false;
    unsigned v = 0;
    for (char c : s) {
        if (!isDigit(c)) return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > limit) return false;
    value = static_cast<std::uint16_t>(v);
    return true;
}

bool longitudeInRange(const LatLong& c) {
    return c.lonDegrees < 180 || (c.lonMinutes == 0 && c.lonSeconds == 0);
}

LatLongRead refuse(std::uint64_t field, const Field& f) {
    LatLongRead r;
    r.error = {true, f.offset, f.text.size(), field};
    return r;
}

// Eight fields in order, checked one by one.
LatLongRead fromFields(const std::array<Field, 8>& f) {
    LatLongRead r;
    LatLong& c = r.coordinate;
    const unsigned limits[] = {89, 59, 59, 0, 180, 59, 59, 0};
    std::uint16_t* numbers[] = {&c.latDegrees, &c.latMinutes, &c.latSeconds, nullptr,
                                &c.lonDegrees, &c.lonMinutes, &c.lonSeconds, nullptr};
    for (std::size_t i = 0; i < 8; ++i) {
        if (numbers[i]) {
            if (!wholeNumber(f[i].text, limits[i], *numbers[i])) return refuse(i + 1, f[i]);
            continue;
        }
        const char yes = i == 3 ? 'N' : 'E', no = i == 3 ? 'S' : 'W';
        if (f[i].text.size() != 1 || (f[i].text[0] != yes && f[i].text[0] != no)) return refuse(i + 1, f[i]);
        (i == 3 ? c.north : c.east) = f[i].text[0] == yes;
    }
    if (!longitudeInRange(c)) return refuse(5, f[4]);
    return r;
}

// 48°51'30"N 2°17'40"E, with d for the degree sign and spaces around the marks.
bool oneLineFields(std::string_view t, std::array<Field, 8>& f) {
    std::size_t p = 0;
    auto skipSpaces = [&] { while (p < t.size() && isSpace(t[p])) ++p; };
    auto take = [&](Field& field, bool letter) {
        skipSpaces();
        const std::size_t start = p;
        if (letter) {
            if (p < t.size()) ++p;
        } else {
            while (p < t.size() && isDigit(t[p])) ++p;
        }
        field = {start, t.substr(start, p - start)};
        return p > start;
    };
    auto mark = [&](std::string_view marks) {
        skipSpaces();
        if (p < t.size() && marks.find(t[p]) != std::string_view::npos) {
            ++p;
            return true;
        }
        return false;
    };
    const std::string degree{kDegreeSign, 'd'};
    for (int half = 0; half < 2; ++half) {
        Field* h = &f[static_cast<std::size_t>(half) * 4];
        if (!take(h[0], false) || !mark(degree) || !take(h[1], false) || !mark("'") ||
            !take(h[2], false) || !mark("\"") || !take(h[3], true))
            return false;
    }
    skipSpaces();
    return p == t.size();
}

// A signed decimal number of degrees: digits, an optional point and fraction.
bool decimalDegrees(std::string_view s, double& value) {
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.size() > 16) return false;
    double whole = 0, scale = 1;
    bool point = false, digits = false;
    for (char c : s) {
        if (c == '.' && !point) {
            point = true;
        } else if (isDigit(c)) {
            digits = true;
            if (point) scale /= 10;
            whole = point ? whole + (c - '0') * scale : whole * 10 + (c - '0');
        } else {
            return false;
        }
    }
    value = negative ? -whole : whole;
    return digits;
}

void toDms(double degrees, std::uint16_t& d, std::uint16_t& m, std::uint16_t& s) {
    const auto total = static_cast<std::uint32_t>(std::llround(std::fabs(degrees) * 3600));
    d = static_cast<std::uint16_t>(total / 3600);
    m = static_cast<std::uint16_t>(total / 60 % 60);
    s = static_cast<std::uint16_t>(total % 60);
}

}  // namespace

LatLongRead readLatLongText(std::string_view t) {
    if (t.find('\n') != std::string_view::npos) {
        std::array<Field, 8> f;
        std::size_t p = 0;
        for (Field& field : f) {
            if (p > t.size()) {
                field = {t.size(), {}};
                continue;
            }
            const std::size_t end = std::min(t.find('\n', p), t.size());
            std::size_t offset = p;
            field.text = trimmed(t.substr(p, end - p), offset);
            field.offset = offset;
            p = end + 1;
        }
        // Nothing but blank lines may follow the eighth.
        std::size_t rest = p;
        if (p < t.size() && !trimmed(t.substr(p), rest).empty()) return refuse(8, f[7]);
        return fromFields(f);
    }
    std::array<Field, 8> f;
    if (oneLineFields(t, f)) return fromFields(f);

    // Decimal degrees: latitude and longitude, comma and/or spaces between.
    std::size_t offset = 0;
    const std::string_view line = trimmed(t, offset);
    const std::size_t split = line.find_first_of(", \t");
    const Field lat{offset, line.substr(0, split)};
    std::size_t lonOffset = split == std::string_view::npos ? line.size() : split;
    while (lonOffset < line.size() && (line[lonOffset] == ',' || isSpace(line[lonOffset]))) ++lonOffset;
    const Field lon{offset + lonOffset, line.substr(lonOffset)};
    double latValue = 0, lonValue = 0;
    if (!decimalDegrees(lat.text, latValue)) return refuse(1, lat);
    if (!decimalDegrees(lon.text, lonValue)) return refuse(5, lon);
    LatLongRead r;
    LatLong& c = r.coordinate;
    toDms(latValue, c.latDegrees, c.latMinutes, c.latSeconds);
    toDms(lonValue, c.lonDegrees, c.lonMinutes, c.lonSeconds);
    c.north = latValue >= 0;
    c.east = lonValue >= 0;
    if (c.latDegrees > 89) return refuse(1, lat);
    if (c.lonDegrees > 180 || !longitudeInRange(c)) return refuse(5, lon);
    return r;
}

}  // namespace morvi
