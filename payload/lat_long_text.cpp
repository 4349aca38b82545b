#include "payload/lat_long_text.h"

#include <cctype>
#include <string>
#include <vector>

namespace morvi {

namespace {

constexpr char kDegreeSign = static_cast<char>(0xB0);
constexpr std::uint32_t kSaturated = 100000;  // above every range: a number too long to hold

constexpr std::uint32_t kMaxLatDegrees = 89;
constexpr std::uint32_t kMaxLonDegrees = 180;
constexpr std::uint32_t kMaxMinutesOrSeconds = 59;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct Refusal {
    std::uint64_t field;
    std::size_t offset;
};

// A cursor over the text; every reader stops at its end.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool atEnd() const { return i_ >= text_.size(); }
    char peek(std::size_t ahead = 0) const { return i_ + ahead < text_.size() ? text_[i_ + ahead] : '\0'; }
    std::size_t pos() const { return i_; }
    std::string_view from(std::size_t start) const { return text_.substr(start, i_ - start); }
    void advance(std::size_t n = 1) { i_ += n; }
    void skipBlanks() {
        while (!atEnd() && isBlank(text_[i_])) ++i_;
    }
    // Plain digits, saturated at kSaturated; false when there is none.
    bool digits(std::uint32_t& value) {
        if (!isDigit(peek())) return false;
        value = 0;
        while (isDigit(peek())) {
            if (value < kSaturated) value = value * 10 + static_cast<std::uint32_t>(peek() - '0');
            ++i_;
        }
        if (value > kSaturated) value = kSaturated;
        return true;
    }

private:
    std::string_view text_;
    std::size_t i_ = 0;
};

// 'N' or 'S' (north) for latitude, 'E' or 'W' for longitude, either case.
bool readHemisphere(char c, bool latitude, bool& positive) {
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper == (latitude ? 'N' : 'E')) {
        positive = true;
        return true;
    }
    if (upper == (latitude ? 'S' : 'W')) {
        positive = false;
        return true;
    }
    return false;
}

// The degrees, minutes and seconds of one half with the offsets of their numbers,
// for the range check that all forms share.
struct Half {
    std::uint32_t degrees = 0, minutes = 0, seconds = 0;
    std::size_t degreesAt = 0, minutesAt = 0, secondsAt = 0;
    bool positive = true;
};

// Judges the ranges of a half; firstField is 1 for the latitude, 5 for the longitude.
const Refusal* checkRanges(const Half& h, std::uint64_t firstField, Refusal& out) {
    const bool latitude = firstField == 1;
    if (h.degrees > (latitude ? kMaxLatDegrees : kMaxLonDegrees)) {
        out = {firstField, h.degreesAt};
        return &out;
    }
    if (h.minutes > kMaxMinutesOrSeconds || (!latitude && h.degrees == kMaxLonDegrees && h.minutes != 0)) {
        out = {firstField + 1, h.minutesAt};
        return &out;
    }
    if (h.seconds > kMaxMinutesOrSeconds || (!latitude && h.degrees == kMaxLonDegrees && h.seconds != 0)) {
        out = {firstField + 2, h.secondsAt};
        return &out;
    }
    return nullptr;
}

void store(const Half& lat, const Half& lon, LatLong& c) {
    c.latDegrees = static_cast<std::uint16_t>(lat.degrees);
    c.latMinutes = static_cast<std::uint16_t>(lat.minutes);
    c.latSeconds = static_cast<std::uint16_t>(lat.seconds);
    c.north = lat.positive;
    c.lonDegrees = static_cast<std::uint16_t>(lon.degrees);
    c.lonMinutes = static_cast<std::uint16_t>(lon.minutes);
    c.lonSeconds = static_cast<std::uint16_t>(lon.seconds);
    c.east = lon.positive;
}

struct Line {
    std::size_t start;
    std::string_view text;  // without its LF and the CR before it
};

bool isBlankLine(std::string_view line) {
    for (char c : line)
        if (!isBlank(c)) return false;
    return true;
}

// One field of the eight-line form: blanks around it dropped, then digits only
// (number fields) or one hemisphere letter.
bool readLineField(const Line& line, std::uint64_t field, Half& half, Refusal& refusal) {
    std::size_t b = 0, e = line.text.size();
    while (b < e && isBlank(line.text[b])) ++b;
    while (e > b && isBlank(line.text[e - 1])) --e;
    const std::string_view value = line.text.substr(b, e - b);
    const std::size_t at = line.start + b;
    const unsigned place = static_cast<unsigned>((field - 1) % 4);  // 0 deg, 1 min, 2 sec, 3 letter
    if (value.empty()) {
        refusal = {field, at};
        return false;
    }
    if (place == 3) {
        if (value.size() != 1 || !readHemisphere(value[0], field == 4, half.positive)) {
            refusal = {field, at};
            return false;
        }
        return true;
    }
    std::uint32_t n = 0;
    Reader r(value);
    r.digits(n);
    if (!r.atEnd()) {
        refusal = {field, at + r.pos()};
        return false;
    }
    std::uint32_t* into[] = {&half.degrees, &half.minutes, &half.seconds};
    std::size_t* offsetOf[] = {&half.degreesAt, &half.minutesAt, &half.secondsAt};
    *into[place] = n;
    *offsetOf[place] = at;
    return true;
}

bool readEightLines(std::string_view text, Half& lat, Half& lon, Refusal& refusal) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back({start, line});
        start = end + 1;
    }
    for (std::uint64_t field = 1; field <= 8; ++field) {
        if (field > lines.size()) {
            refusal = {field, text.size()};
            return false;
        }
        if (!readLineField(lines[field - 1], field, field <= 4 ? lat : lon, refusal)) return false;
    }
    for (std::size_t k = 8; k < lines.size(); ++k) {
        if (!isBlankLine(lines[k].text)) {
            refusal = {0, lines[k].start};
            return false;
        }
    }
    return true;
}

bool isDegreeMark(char c) { return c == kDegreeSign || c == 'd' || c == 'D'; }

// The letter that ends a half, N or S, E or W, at the reader.
bool readHalfLetter(Reader& r, std::uint64_t firstField, Half& half, Refusal& refusal) {
    if (!readHemisphere(r.peek(), firstField == 1, half.positive)) {
        refusal = {firstField + 3, r.pos()};
        return false;
    }
    r.advance();
    return true;
}

// A whole line of two halves, with a comma between them if the writer wished,
// each half read by readHalf; blanks may follow, nothing else.
bool readTwoHalves(std::string_view text, bool (*readHalf)(Reader&, std::uint64_t, Half&, Refusal&), Half& lat,
                   Half& lon, Refusal& refusal) {
    Reader r(text);
    if (!readHalf(r, 1, lat, refusal)) return false;
    r.skipBlanks();
    if (r.peek() == ',') r.advance();
    if (!readHalf(r, 5, lon, refusal)) return false;
    r.skipBlanks();
    if (!r.atEnd()) {
        refusal = {0, r.pos()};
        return false;
    }
    return true;
}

// One half of the degrees-minutes-seconds line: D° [M' [S"]] letter.
bool readDmsHalf(Reader& r, std::uint64_t firstField, Half& half, Refusal& refusal) {
    r.skipBlanks();
    half.degreesAt = r.pos();
    if (!r.digits(half.degrees) || (r.skipBlanks(), !isDegreeMark(r.peek()))) {
        refusal = {firstField, r.pos()};
        return false;
    }
    r.advance();
    r.skipBlanks();
    if (isDigit(r.peek())) {
        half.minutesAt = r.pos();
        r.digits(half.minutes);
        r.skipBlanks();
        // A lone apostrophe marks minutes; two are a seconds mark in the wrong place.
        if (r.peek() != '\'' || r.peek(1) == '\'') {
            refusal = {firstField + 1, r.pos()};
            return false;
        }
        r.advance();
        r.skipBlanks();
        if (isDigit(r.peek())) {
            half.secondsAt = r.pos();
            r.digits(half.seconds);
            r.skipBlanks();
            if (r.peek() == '"') {
                r.advance();
            } else if (r.peek() == '\'' && r.peek(1) == '\'') {
                r.advance(2);
            } else {
                refusal = {firstField + 2, r.pos()};
                return false;
            }
            r.skipBlanks();
        }
    }
    return readHalfLetter(r, firstField, half, refusal);
}

bool readDmsLine(std::string_view text, Half& lat, Half& lon, Refusal& refusal) {
    return readTwoHalves(text, readDmsHalf, lat, lon, refusal);
}

// One half of 48 51 30 N: degrees, then minutes and seconds if given, apart by
// blanks, then the letter.
bool readSpacedHalf(Reader& r, std::uint64_t firstField, Half& half, Refusal& refusal) {
    std::uint32_t* into[] = {&half.degrees, &half.minutes, &half.seconds};
    std::size_t* offsetOf[] = {&half.degreesAt, &half.minutesAt, &half.secondsAt};
    for (unsigned place = 0; place < 3; ++place) {
        r.skipBlanks();
        if (place > 0 && !isDigit(r.peek())) break;
        *offsetOf[place] = r.pos();
        if (!r.digits(*into[place]) ||
            (!r.atEnd() && !isBlank(r.peek()) && !std::isalpha(static_cast<unsigned char>(r.peek())))) {
            refusal = {firstField + place, r.pos()};
            return false;
        }
    }
    r.skipBlanks();
    return readHalfLetter(r, firstField, half, refusal);
}

bool readSpacedLine(std::string_view text, Half& lat, Half& lon, Refusal& refusal) {
    return readTwoHalves(text, readSpacedHalf, lat, lon, refusal);
}

// Whether a line without marks is 48 51 30 N ...: two whole numbers apart by
// blanks before the first letter. Decimal degrees have one number before it
// (48.85 N) or none at all (48.85, 2.29; 48 2).
bool looksSpaced(std::string_view line) {
    std::size_t numbers = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (isBlank(line[i])) {
            ++i;
        } else if (isDigit(line[i])) {
            while (i < line.size() && isDigit(line[i])) ++i;
            if (i < line.size() && !isBlank(line[i]) && !std::isalpha(static_cast<unsigned char>(line[i]))) return false;
            ++numbers;
        } else {
            return numbers >= 2 && std::isalpha(static_cast<unsigned char>(line[i])) != 0;
        }
    }
    return false;
}

// The fraction of a degree 0.d1d2...dn in whole seconds, rounded to the nearest,
// exactly at any number of digits (a half second rounds up, away from the
// equator or the meridian). The digits times 3600 are multiplied out as by hand,
// from the last digit to the first: what carries out of the first place is the
// whole seconds, and the product's first digit after the point tells whether
// what is left is half a second or more.
std::uint64_t fractionSeconds(std::string_view digits) {
    std::uint64_t carry = 0, firstDigit = 0;
    for (std::size_t i = digits.size(); i-- > 0;) {
        const std::uint64_t place = static_cast<std::uint64_t>(digits[i] - '0') * 3600 + carry;
        firstDigit = place % 10;
        carry = place / 10;
    }
    return carry + (firstDigit >= 5 ? 1 : 0);
}

// Decimal degrees rounded to whole seconds.
// separated: a blank or a hemisphere letter followed the number, so that a
// longitude may follow without a comma.
bool readDecimalHalf(Reader& r, std::uint64_t firstField, Half& half, bool& separated, Refusal& refusal) {
    r.skipBlanks();
    const std::size_t numberAt = r.pos();
    bool negative = false, sign = false;
    if (r.peek() == '-' || r.peek() == '+') {
        negative = r.peek() == '-';
        sign = true;
        r.advance();
    }
    std::uint32_t whole = 0;
    const bool hasWhole = r.digits(whole);
    std::string_view fraction;
    if (r.peek() == '.') {
        r.advance();
        const std::size_t fractionAt = r.pos();
        while (isDigit(r.peek())) r.advance();
        fraction = r.from(fractionAt);
    }
    if (!hasWhole && fraction.empty()) {
        refusal = {firstField, r.pos()};
        return false;
    }
    const std::uint64_t total = static_cast<std::uint64_t>(whole) * 3600 + fractionSeconds(fraction);
    std::size_t numberEnd = r.pos();
    r.skipBlanks();
    if (r.peek() == kDegreeSign) {  // 48.5°N: the degrees they are
        r.advance();
        numberEnd = r.pos();
        r.skipBlanks();
    }
    separated = r.pos() > numberEnd;
    const std::size_t letterAt = r.pos();
    bool positive = !negative;
    if (readHemisphere(r.peek(), firstField == 1, positive)) {
        if (sign) {
            refusal = {firstField + 3, letterAt};
            return false;
        }
        separated = true;
        r.advance();
    } else if (std::isalpha(static_cast<unsigned char>(r.peek())) != 0) {
        refusal = {firstField + 3, letterAt};
        return false;
    }
    half.positive = positive;
    const std::uint64_t limit = firstField == 1 ? (kMaxLatDegrees + 1) * 3600 - 1 : kMaxLonDegrees * 3600;
    if (whole >= kSaturated || total > limit) {
        refusal = {firstField, numberAt};
        return false;
    }
    half.degrees = static_cast<std::uint32_t>(total / 3600);
    half.minutes = static_cast<std::uint32_t>(total / 60 % 60);
    half.seconds = static_cast<std::uint32_t>(total % 60);
    half.degreesAt = half.minutesAt = half.secondsAt = numberAt;
    return true;
}

bool readDecimalLine(std::string_view text, Half& lat, Half& lon, Refusal& refusal) {
    Reader r(text);
    bool separated = false;
    if (!readDecimalHalf(r, 1, lat, separated, refusal)) return false;
    r.skipBlanks();
    if (r.peek() == ',') {
        r.advance();
        separated = true;
    }
    if (!separated) {
        refusal = {r.atEnd() ? 5u : 0u, r.pos()};
        return false;
    }
    if (!readDecimalHalf(r, 5, lon, separated, refusal)) return false;
    r.skipBlanks();
    if (!r.atEnd()) {
        refusal = {0, r.pos()};
        return false;
    }
    return true;
}

}  // namespace

LatLongRead readLatLongText(std::string_view narrowText) {
    LatLongRead result;
    // Line breaks and blanks at the end belong to no field: the one-line forms
    // are told from the eight lines by a line break inside the text.
    std::string_view body = narrowText;
    while (!body.empty() && (isBlank(body.back()) || body.back() == '\n' || body.back() == '\r'))
        body.remove_suffix(1);
    Half lat, lon;
    Refusal refusal{0, 0};
    bool read = false;
    if (body.empty()) {
        refusal = {0, 0};
    } else if (const std::size_t lf = body.find('\n'); lf != std::string_view::npos && body.find('\n', lf + 1) != std::string_view::npos) {
        read = readEightLines(narrowText, lat, lon, refusal);
    } else {
        // Two lines are the latitude and the longitude: the line break (with a
        // CR before it) parts them as a blank would, each byte where it was.
        std::string oneLine(body);
        if (lf != std::string_view::npos) {
            oneLine[lf] = ' ';
            if (lf > 0 && oneLine[lf - 1] == '\r') oneLine[lf - 1] = ' ';
        }
        const std::string_view line(oneLine);
        const bool marks = line.find_first_of("dD'\"") != std::string_view::npos;
        const bool degrees = line.find(kDegreeSign) != std::string_view::npos;
        if (marks || (degrees && line.find('.') == std::string_view::npos)) {
            read = readDmsLine(line, lat, lon, refusal);
        } else if (looksSpaced(line)) {
            read = readSpacedLine(line, lat, lon, refusal);
        } else {
            read = readDecimalLine(line, lat, lon, refusal);
        }
    }
    Refusal range{0, 0};
    if (read) {
        if (const Refusal* bad = checkRanges(lat, 1, range); bad != nullptr) {
            refusal = *bad;
            read = false;
        } else if (const Refusal* badLon = checkRanges(lon, 5, range); badLon != nullptr) {
            refusal = *badLon;
            read = false;
        }
    }
    if (!read) {
        result.error = {Status::InvalidLatLong, refusal.offset, 0, refusal.field};
        return result;
    }
    store(lat, lon, result.coordinate);
    return result;
}

std::string_view latLongFieldName(std::uint64_t field) {
    constexpr std::string_view kNames[] = {
        "coordinate",        "latitude degrees",  "latitude minutes",  "latitude seconds", "N or S",
        "longitude degrees", "longitude minutes", "longitude seconds", "E or W",
    };
    return field < 9 ? kNames[field] : kNames[0];
}

}  // namespace morvi
