// UTF-8 and UTF-16, as every layer reads them: the words of a list are UTF-16,
// a line of words and the library's strings UTF-8. Only well-formed UTF-8 is
// read as such: overlong forms, surrogates, values above U+10FFFF and a
// sequence cut short are malformed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvi {

// What nextUtf8CodePoint gives for a sequence that is not well-formed.
inline constexpr char32_t kMalformedUtf8 = 0xFFFFFFFF;

// The code point of the well-formed UTF-8 sequence at byte i of s (i < s.size()),
// advancing i past it; a malformed sequence gives kMalformedUtf8 and advances
// one byte.
char32_t nextUtf8CodePoint(std::string_view s, std::size_t& i);

// Appends the UTF-8 bytes of the code point c (at most U+10FFFF) to out.
void appendUtf8(std::string& out, char32_t c);

// The code point of the well-formed UTF-8 sequence at byte i, and its length in
// bytes; length 0 when the byte at i starts none (overlong forms, surrogates,
// values above U+10FFFF and a cut sequence are not well-formed).
char32_t utf8CodePointAt(std::string_view text, std::size_t i, std::size_t& length);

// UTF-16 surrogates: a high one (U+D800 to U+DBFF) followed by a low one
// (U+DC00 to U+DFFF) is one code point from U+10000 on; any other surrogate is
// lone.
constexpr bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
constexpr bool isSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDFFF; }
constexpr char32_t codePointOfPair(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// The code point of the UTF-16 text at unit i (i < text.size()), advancing i
// past it: a surrogate pair gives its code point, a lone surrogate itself.
char32_t nextUtf16CodePoint(std::u16string_view text, std::size_t& i);

// The index of the first lone surrogate of UTF-16 text (one that UTF-8 cannot
// carry), or text.size() when there is none.
std::size_t findLoneSurrogate(std::u16string_view text);
// UTF-8 -> UTF-16 code units: a malformed sequence becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
// UTF-16 -> UTF-8: a lone surrogate, which UTF-8 cannot carry, becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);
// UTF-16 code units as bytes, low byte first, and back (an odd last byte is
// left out): any units, lone surrogates included.
std::string utf16ToLeBytes(std::u16string_view units);
std::u16string leBytesToUtf16(std::string_view bytes);

// A UTF-8 token as a message shows it, in double quotes: control characters,
// the byte-order mark, non-breaking and other invisible or unusual spaces, a
// backslash, a double quote and bytes that are not UTF-8 are escaped (\n, \t,
// \u{FEFF}, \x{E9}, \\, \"), so that a token that only looks right shows why it
// is not. A token longer than maxBytes is cut at a character boundary and marked
// with "...".
std::string visibleToken(std::string_view utf8, std::size_t maxBytes = 64);

}  // namespace morvi
