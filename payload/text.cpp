/*
 * Moves text and file bytes in and out of Payload, and converts between code page 1252 and UTF-8.
 * Both directions of the conversion share one 32-entry table, read by index one way and searched
 * the other. The UTF-8 functions step through text with nextUtf8CodePoint, which advances the
 * offset it is given, so they agree on where each character starts and a position in converted
 * text can be traced to its source.
 */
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

// Returns the byte, or -1 when there is none. U+20AC is found at i = 0 and gives 0x80; U+0080 is
// in neither range nor table and gives -1, while U+0081 is found at i = 1.
int codePointToCp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c) return 0x80 + i;
    return -1;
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
        // U+20AC is stored as AC 20, whatever the byte order of the machine.
        p.bytes[2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
        p.bytes[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
    p.symbolBits = 16;
    p.symbolCount = p.bytes.size();
    return p;
}

Payload bytesToPayload(std::span<const std::uint8_t> bytes) {
    // The temporary vector selects the rvalue overload, so this does not call itself.
    return bytesToPayload(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

Payload bytesToPayload(std::vector<std::uint8_t>&& bytes) {
    Payload p;
    p.bytes = std::move(bytes);
    p.symbolBits = 8;
    // Counted from p.bytes, since the argument has already been moved from.
    p.symbolCount = p.bytes.size();
    return p;
}

std::string payloadToNarrowText(const Payload& payload) {
    return std::string(payload.bytes.begin(), payload.bytes.end());
}

std::u16string payloadToWideText(const Payload& payload) {
    // Rounding down keeps 2 * i + 1 in range: five bytes give two units and the last byte is
    // dropped.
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
        // This call is what advances i. Each pass appends exactly one byte, which
        // utf8SpanOfCharacter relies on to match index to output.
        const char32_t c = nextUtf8CodePoint(text, i);
        const int b = c == kMalformedUtf8 ? -1 : codePointToCp1252(c);
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

Utf8Span utf8SpanOfCharacter(std::string_view text, std::size_t index) {
    std::size_t i = 0;
    // In "a€b", index 2 moves i from 0 to 1 to 4, and the result is {4, 1}.
    for (std::size_t k = 0; k < index && i < text.size(); ++k) nextUtf8CodePoint(text, i);
    if (i >= text.size()) return {text.size(), 0};
    std::size_t end = i;
    nextUtf8CodePoint(text, end);
    return {i, end - i};
}

TextFault checkUtf8Text(std::string_view text, bool codePage1252) {
    std::size_t character = 0;
    for (std::size_t i = 0; i < text.size(); ++character) {
        // ASCII, most of any text, is UTF-8 and in the code page as it is.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        // Kept because decoding moves i past the sequence, and the fault reports where it began.
        const std::size_t start = i;
        const char32_t c = nextUtf8CodePoint(text, i);
        if (c == kMalformedUtf8)
            return {TextFault::Kind::NotUtf8, {start, i - start}, character, static_cast<std::uint8_t>(text[start])};
        if (codePage1252 && codePointToCp1252(c) < 0)
            return {TextFault::Kind::NotInCodePage, {start, i - start}, character, c};
    }
    return {};
}

}  // namespace morvi
