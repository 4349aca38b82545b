#include "payload/text.h"

namespace morvi {

namespace {

// Code page 1252, bytes 0x80..0x9F; the undefined ones stand for the C1 control
// of the same number, as the system's conversion maps them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t cp1252ToCodePoint(std::uint8_t b) {
    return b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b;
}

int codePointToCp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c) return 0x80 + i;
    return -1;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

constexpr char32_t kMalformed = 0xFFFFFFFF;

// The code point of the well-formed UTF-8 sequence at i, advancing i past it; a
// malformed sequence gives kMalformed and advances one byte.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra;
    char32_t c;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) { extra = 1; c = b0 & 0x1F; min = 0x80; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { extra = 2; c = b0 & 0x0F; min = 0x800; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { extra = 3; c = b0 & 0x07; min = 0x10000; }
    else { ++i; return kMalformed; }
    if (i + extra >= s.size()) {
        ++i;
        return kMalformed;
    }
    for (int k = 1; k <= extra; ++k) {
        const std::uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kMalformed;
        }
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return kMalformed;
    }
    i += extra + 1;
    return c;
}

}  // namespace

Payload narrowTextToPayload(std::string_view text) {
    Payload p;
    p.bytes.assign(text.begin(), text.end());
    p.symbolBits = 8;
    p.symbolCount = p.bytes.size();
    return p;
}

Payload wideTextToPayload(std::u16string_view text) {
    Payload p;
    p.bytes.resize(2 * text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        p.bytes[2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
        p.bytes[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
    p.symbolBits = 16;
    p.symbolCount = p.bytes.size();
    return p;
}

Payload bytesToPayload(std::span<const std::uint8_t> bytes) {
    return bytesToPayload(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

Payload bytesToPayload(std::vector<std::uint8_t>&& bytes) {
    Payload p;
    p.bytes = std::move(bytes);
    p.symbolBits = 8;
    p.symbolCount = p.bytes.size();
    return p;
}

std::string payloadToNarrowText(const Payload& payload) {
    return std::string(payload.bytes.begin(), payload.bytes.end());
}

std::u16string payloadToWideText(const Payload& payload) {
    std::u16string text(payload.bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(payload.bytes[2 * i] | (payload.bytes[2 * i + 1] << 8));
    return text;
}

std::string cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) appendUtf8(out, cp1252ToCodePoint(static_cast<std::uint8_t>(ch)));
    return out;
}

std::string utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = nextCodePoint(text, i);
        const int b = c == kMalformed ? -1 : codePointToCp1252(c);
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

Utf8Span utf8SpanOfCharacter(std::string_view text, std::size_t index) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < index && i < text.size(); ++k) nextCodePoint(text, i);
    if (i >= text.size()) return {text.size(), 0};
    std::size_t end = i;
    nextCodePoint(text, end);
    return {i, end - i};
}

TextFault checkUtf8Text(std::string_view text, bool codePage1252) {
    std::size_t character = 0;
    for (std::size_t i = 0; i < text.size(); ++character) {
        const std::size_t start = i;
        const char32_t c = nextCodePoint(text, i);
        if (c == kMalformed)
            return {TextFault::Kind::NotUtf8, {start, i - start}, character, static_cast<std::uint8_t>(text[start])};
        if (codePage1252 && codePointToCp1252(c) < 0)
            return {TextFault::Kind::NotInCodePage, {start, i - start}, character, c};
    }
    return {};
}

char32_t utf8CodePointAt(std::string_view text, std::size_t i, std::size_t& length) {
    std::size_t end = i;
    const char32_t c = nextCodePoint(text, end);
    length = c == kMalformed ? 0 : end - i;
    return c == kMalformed ? 0 : c;
}

std::size_t findLoneSurrogate(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            return i;
        }
    }
    return text.size();
}

std::u16string utf8ToUtf16(std::string_view text) {
    // At most one unit per byte; written through a pointer, cut to size at the end.
    std::u16string out(text.size(), u'\0');
    char16_t* o = out.data();
    for (std::size_t i = 0; i < text.size();) {
        // Runs of ASCII, the usual case for a line of words, go straight across.
        if (static_cast<std::uint8_t>(text[i]) < 0x80) {
            *o++ = static_cast<char16_t>(text[i++]);
            continue;
        }
        char32_t c = nextCodePoint(text, i);
        if (c == kMalformed) c = 0xFFFD;
        if (c >= 0x10000) {  // four bytes in, two units out
            c -= 0x10000;
            *o++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            *o++ = static_cast<char16_t>(c);
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    // At most three bytes per unit (a pair of units gives four).
    std::string out(3 * text.size(), '\0');
    char* o = out.data();
    std::string scratch;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u < 0x80) {
            *o++ = static_cast<char>(u);
            continue;
        }
        char32_t c = u;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            c = 0xFFFD;
        }
        scratch.clear();
        appendUtf8(scratch, c);
        for (char b : scratch) *o++ = b;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

}  // namespace morvi
