#include "cli/checked_input.h"

#include <cstdio>
#include <optional>

#include "cli/report.h"
#include "payload/lat_long_text.h"
#include "payload/messages.h"
#include "payload/number.h"
#include "payload/text.h"

namespace morvi::cli {

namespace {

std::string codePointName(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04lX", static_cast<unsigned long>(c));
    return buffer;
}

std::string characterAt(std::size_t characterFrom0) { return "input, character " + std::to_string(characterFrom0 + 1); }

// The first byte that starts no well-formed sequence, with the number of
// characters before it.
std::optional<std::size_t> firstMalformed(std::string_view utf8, std::size_t& charactersBefore) {
    charactersBefore = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
        } else {
            std::size_t length = 0;
            utf8CodePointAt(utf8, i, length);
            if (length == 0) return i;
            i += length;
        }
        ++charactersBefore;
    }
    return std::nullopt;
}

Refusal notUtf8(std::string_view utf8, std::size_t at, std::size_t charactersBefore) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(utf8[at])));
    return {"Text Not UTF-8", characterAt(charactersBefore),
            "the byte " + std::string(byte) + " starts no UTF-8 character; encode it as file to keep the bytes"};
}

}  // namespace

char32_t utf8CodePointAt(std::string_view s, std::size_t i, std::size_t& length) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    length = 0;
    std::size_t n = 0;
    char32_t cp = 0, min = 0;
    if (c < 0x80) {
        length = 1;
        return c;
    }
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (t & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    length = n;
    return cp;
}

Refusal narrowFromUtf8(std::string_view utf8, std::string& narrow) {
    std::size_t before = 0;
    if (const std::optional<std::size_t> bad = firstMalformed(utf8, before)) return notUtf8(utf8, *bad, before);
    // Well-formed: one code page byte per character, "?" where the code page has none.
    narrow = utf8ToCp1252(utf8);
    std::size_t i = 0;
    for (std::size_t k = 0; k < narrow.size(); ++k) {
        std::size_t length = 0;
        const char32_t c = utf8CodePointAt(utf8, i, length);
        if (narrow[k] == '?' && c != U'?') {
            return {"Character Not In Code Page 1252", characterAt(k),
                    visibleToken(utf8.substr(i, length)) + " (" + codePointName(c) + "); use unicode"};
        }
        i += length;
    }
    return {};
}

Refusal wideFromUtf8(std::string_view utf8, std::u16string& wide) {
    std::size_t before = 0;
    if (const std::optional<std::size_t> bad = firstMalformed(utf8, before)) return notUtf8(utf8, *bad, before);
    wide = utf8ToUtf16(utf8);
    return {};
}

Refusal utf8FromWide(std::u16string_view wide, std::string& utf8) {
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char16_t u = wide[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            return {"Lone Surrogate In Text", "decoded text, unit " + std::to_string(i + 1),
                    codePointName(u) + " has no UTF-8 form; decode as file to get the bytes"};
        }
    }
    utf8 = utf16ToUtf8(wide);
    return {};
}

std::string upperCased(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

Refusal latLongPayload(std::string_view utf8, Payload& payload) {
    constexpr std::string_view kMessage = "Invalid Lat-Long String";
    std::string narrow;
    if (const Refusal r = narrowFromUtf8(utf8, narrow); r.refused()) return {std::string(kMessage), r.where, r.detail};
    const LatLongRead read = readLatLongText(narrow);
    if (read.error.ok()) {
        payload = valueToPayload(packLatLong(read.coordinate));
        return {};
    }
    // One code page byte per character: the offset counts characters.
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < read.error.offset && i < narrow.size(); ++i) {
        if (narrow[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    const bool lines = narrow.find('\n') != std::string::npos;
    std::string where =
        lines ? "input, line " + std::to_string(line) + ", character " + std::to_string(column)
              : "input, character " + std::to_string(column);
    if (read.error.offset >= narrow.size()) where = "input, at its end";  // a field is missing
    static constexpr std::string_view kExpected[] = {
        "not a coordinate: give eight lines, 48\xC2\xB0" "51'30\"N 2\xC2\xB0" "17'40\"E or 48.858333, 2.294444",
        "latitude degrees, 0 to 89",
        "latitude minutes, 0 to 59",
        "latitude seconds, 0 to 59",
        "N or S",
        "longitude degrees, 0 to 180",
        "longitude minutes, 0 to 59, and 0 at 180 degrees",
        "longitude seconds, 0 to 59, and 0 at 180 degrees",
        "E or W",
    };
    const std::uint64_t field = read.error.value < 9 ? read.error.value : 0;
    std::string detail = field == 0 ? std::string(kExpected[0])
                                    : "field " + std::to_string(field) + " (" + std::string(kExpected[field]) + ")";
    return {std::string(kMessage), where, detail};
}

Refusal decimalPayload(std::string_view text, Payload& payload) {
    const std::string message(kInvalidStringMessages[2]);
    if (text.empty()) return {message, "input", "empty"};
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        std::size_t length = 0;
        const char32_t c = utf8CodePointAt(text, i, length);
        if (length == 0 || c < U'0' || c > U'9')
            return {message, characterAt(characters),
                    visibleToken(text.substr(i, length == 0 ? 1 : length)) + " is no digit"};
        i += length;
    }
    std::uint64_t v = 0;
    for (const char c : text) {
        const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
        if (v > (UINT64_MAX - d) / 10) return {message, "input", "above 18446744073709551615"};
        v = v * 10 + d;
    }
    payload = valueToPayload(v);
    return {};
}

Refusal decimalText(const Payload& payload, std::string& text) {
    const std::optional<std::uint64_t> v = payloadToValue(payload);
    if (!v) return {std::string(kMsgTooLongForNumber), "decoded number", "more than 64 bits"};
    text = std::to_string(*v);
    return {};
}

}  // namespace morvi::cli
