// Payloads taken straight from text or a file: ASCII and ANSI (the narrow text's
// bytes), UNICODE (UTF-16 code units, low byte first) and File (a file's bytes),
// and the conversions a front end without an ANSI code page of its own needs:
// code page 1252 <-> UTF-8 (UTF-8 <-> UTF-16 is in core/utf8.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/utf8.h"
#include "core/word_stream.h"

namespace morvi {

// ASCII and ANSI: the text's bytes, symbolBits 8, symbolCount = byteCount.
Payload narrowTextToPayload(std::string_view text);
// UNICODE: each unit as two bytes, low byte first; symbolBits 16, symbolCount =
// byteCount (it has no effect on the stream for 16-bit symbols).
Payload wideTextToPayload(std::u16string_view text);
// File: the bytes as they are; symbolBits 8, symbolCount = byteCount.
Payload bytesToPayload(std::span<const std::uint8_t> bytes);
Payload bytesToPayload(std::vector<std::uint8_t>&& bytes);  // takes the bytes over, no copy

// The decoded bytes as narrow text, every byte kept (zero bytes too).
std::string payloadToNarrowText(const Payload& payload);
// The decoded bytes as floor(byteCount / 2) UTF-16 units, low byte first.
std::u16string payloadToWideText(const Payload& payload);

// Code page 1252 -> UTF-8. Every byte has a character: the five bytes the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for U+0081 ... as
// the system's own conversion does.
std::string cp1252ToUtf8(std::string_view text);
// UTF-8 -> code page 1252: a character the code page cannot represent, and every
// byte of a malformed sequence, becomes "?".
std::string utf8ToCp1252(std::string_view text);
// Where character `index` of utf8ToCp1252(text) came from in text: its byte
// offset and the length of its sequence (1 for each byte of a malformed one).
// Past the last character: offset text.size(), length 0.
struct Utf8Span {
    std::size_t offset = 0;
    std::size_t length = 0;
};
Utf8Span utf8SpanOfCharacter(std::string_view text, std::size_t index);

// The first character of UTF-8 text that would not come through a conversion
// unchanged: a byte sequence that is not well-formed UTF-8 (NotUtf8: overlong
// forms, surrogates, values above U+10FFFF, a cut sequence) or, when
// codePage1252 is set, a character the code page lacks (NotInCodePage).
// `at` is its byte offset and length, `character` the number of characters
// before it (each byte of a malformed sequence counts as one), `codePoint` the
// character the code page lacks (for NotUtf8, the byte that starts no
// sequence); kind None when there is none.
struct TextFault {
    enum class Kind { None, NotUtf8, NotInCodePage };
    Kind kind = Kind::None;
    Utf8Span at;
    std::size_t character = 0;
    char32_t codePoint = 0;
};
TextFault checkUtf8Text(std::string_view text, bool codePage1252);
}  // namespace morvi
