/*
 * Converts text between UTF-8, UTF-16 and low-byte-first bytes, and renders tokens for messages.
 * Two readers do the decoding, one for each encoding form, and the converters and checks loop over
 * them with an index that the reader moves. Both move it by at least one whatever the input, so
 * those loops end on malformed text too. A bad sequence comes back as a marker or as the bare
 * surrogate, and the caller decides whether to replace, report or escape it. The functions keep no
 * state between calls.
 */
#include "core/utf8.h"

#include <cstdint>
#include <cstdio>

#include "core/invisible.h"

namespace morvi {

// The lead byte carries the length mark and the top bits, each later byte six more: U+20AC gives
// E2 82 AC. The value is not checked, so a surrogate would come out as three malformed bytes;
// utf16ToUtf8 replaces those before it calls this.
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

char32_t nextUtf8CodePoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // The lead byte fixes the number of bytes to follow, its own payload bits and the smallest
    // value that needs this length. 80 to C1 and F5 to FF can start no well-formed sequence.
    int extra;
    char32_t c;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) { extra = 1; c = b0 & 0x1F; min = 0x80; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { extra = 2; c = b0 & 0x0F; min = 0x800; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { extra = 3; c = b0 & 0x07; min = 0x10000; }
    else { ++i; return kMalformedUtf8; }
    // The last byte needed is at i + extra, so it must lie inside s before the loop reads it.
    if (i + extra >= s.size()) {
        ++i;
        return kMalformedUtf8;
    }
    for (int k = 1; k <= extra; ++k) {
        const std::uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is given up, so the bytes after it are read afresh: E2 82 41
            // yields two malformed results and then the letter A.
            ++i;
            return kMalformedUtf8;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // Catches what the lead byte alone cannot: E0 80 AF decodes to 2F, below the minimum of 800,
    // and ED A0 80 to the surrogate D800.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return kMalformedUtf8;
    }
    i += extra + 1;
    return c;
}

// Works on a copy of the index, so the caller's position stays put. The length tells a real U+0000
// (value 0, length 1) from a malformed byte (value 0, length 0).
char32_t utf8CodePointAt(std::string_view text, std::size_t i, std::size_t& length) {
    std::size_t end = i;
    const char32_t c = nextUtf8CodePoint(text, end);
    length = c == kMalformedUtf8 ? 0 : end - i;
    return c == kMalformedUtf8 ? 0 : c;
}

char32_t nextUtf16CodePoint(std::u16string_view text, std::size_t& i) {
    const char32_t u = text[i++];
    // A high surrogate without a low one behind it is returned alone, and the unit after it is
    // left for the next call.
    if (isHighSurrogate(u) && i < text.size() && isLowSurrogate(text[i])) return codePointOfPair(u, text[i++]);
    return u;
}

std::size_t findLoneSurrogate(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        // A valid pair comes back as U+10000 or above, so a result in the surrogate range can only
        // be a lone one.
        if (isSurrogate(nextUtf16CodePoint(text, i))) return at;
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
        char32_t c = nextUtf8CodePoint(text, i);
        // A malformed byte takes one byte in and gives one unit out, which keeps the output within
        // the size set aside.
        if (c == kMalformedUtf8) c = 0xFFFD;
        if (c >= 0x10000) {  // four bytes in, two units out
            // The 20 bits left are split ten and ten: U+1F600 becomes F600, giving D83D and DE00.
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

std::string utf16ToLeBytes(std::u16string_view units) {
    std::string bytes;
    bytes.reserve(2 * units.size());
    for (const char16_t unit : units) {
        // Split by arithmetic, so the byte order does not depend on the machine.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::u16string leBytesToUtf16(std::string_view bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return units;
}

std::string utf16ToUtf8(std::u16string_view text) {
    // At most three bytes per unit (a pair of units gives four).
    std::string out(3 * text.size(), '\0');
    char* o = out.data();
    std::string scratch;
    for (std::size_t i = 0; i < text.size();) {
        const char16_t u = text[i];
        if (u < 0x80) {
            *o++ = static_cast<char>(u);
            ++i;
            continue;
        }
        char32_t c = nextUtf16CodePoint(text, i);
        // U+FFFD takes three bytes, so a replaced surrogate still fits the three bytes set aside
        // for its unit.
        if (isSurrogate(c)) c = 0xFFFD;
        scratch.clear();
        appendUtf8(scratch, c);
        for (char b : scratch) *o++ = b;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

namespace {

// The newline, carriage return and tab in this range get their short escapes in visibleToken
// before this is asked.
bool shownEscaped(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0xA0) || c == 0xAD || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x2064) ||
           c == 0x3000 || c == 0xFFFD || isInvisibleCharacter(c);
}

std::string hex(unsigned long v) {
    // Callers pass a byte or a code point, at most six digits (10FFFF), so the buffer is ample.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%lX", v);
    return buffer;
}

}  // namespace

std::string visibleToken(std::string_view utf8, std::size_t maxBytes) {
    std::string out = "\"";
    for (std::size_t i = 0; i < utf8.size();) {
        // The limit counts input bytes, not escaped output, and is tested only between characters.
        // One that starts before the limit is shown whole, and a token of exactly maxBytes gets no
        // dots.
        if (i >= maxBytes) {
            out += "...";
            break;
        }
        std::size_t length = 0;
        const char32_t c = utf8CodePointAt(utf8, i, length);
        if (length == 0) {
            // The cast keeps a negative char from being sign-extended: byte E9 shows as \x{E9}.
            out += "\\x{" + hex(static_cast<unsigned char>(utf8[i])) + "}";
            ++i;
            continue;
        }
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            default:
                if (shownEscaped(c)) {
                    out += "\\u{" + hex(static_cast<unsigned long>(c)) + "}";
                } else {
                    out.append(utf8.substr(i, length));
                }
        }
        i += length;
    }
    out += '"';
    return out;
}

}  // namespace morvi
