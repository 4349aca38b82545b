/*
 * Checks text and numbers on their way in or out of a payload, and builds the refusal a person
 * reads when they do not fit. A refusal is put together from a message, a place counted from 1 and
 * a detail naming the offending character or the expected value. The converters check first and
 * assign their output argument only on success, returning an empty Refusal; on a refusal the
 * caller's variable keeps its old content.
 */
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

// Pads to at least four hex digits: 0xE9 gives U+00E9, 0x1F600 gives U+1F600. Even eight digits
// fit the buffer.
std::string codePointName(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04lX", static_cast<unsigned long>(c));
    return buffer;
}

std::string characterAt(std::uint64_t characterFrom0) { return "input, character " + std::to_string(characterFrom0 + 1); }

// The fault's offset and length count bytes of utf8, so this must be the same text that was
// checked; fault.character counts characters and gives the place shown.
Refusal textRefusal(std::string_view utf8, const TextFault& fault) {
    return textFaultRefusal(fault.kind == TextFault::Kind::NotUtf8, utf8.substr(fault.at.offset, fault.at.length),
                            fault.character);
}

}  // namespace

Refusal textFaultRefusal(bool notUtf8, std::string_view character, std::uint64_t before) {
    if (notUtf8) {
        char byte[8];
        // Without the unsigned char cast, a byte such as 0xE9 would be sign-extended where char is
        // signed and print as 0xFFFFFFE9, cut short by the buffer.
        std::snprintf(byte, sizeof byte, "0x%02X", character.empty() ? 0u : static_cast<unsigned char>(character[0]));
        return {std::string(statusMessage(Status::NotUtf8)), characterAt(before),
                "the byte " + std::string(byte) + " starts no UTF-8 character; encode it as file to keep the bytes"};
    }
    std::size_t i = 0;
    const char32_t c = nextUtf8CodePoint(character, i);
    return {std::string(statusMessage(Status::NotInCodePage)), characterAt(before),
            visibleToken(character) + " (" + codePointName(c) + "); use unicode"};
}

Refusal digitRefusal(std::string_view message, std::string_view character, std::uint64_t before) {
    return {std::string(message), characterAt(before), visibleToken(character) + " is not one of its digits"};
}

Refusal narrowFromUtf8(std::string_view utf8, std::string& narrow) {
    if (const TextFault fault = checkUtf8Text(utf8, true); fault.kind != TextFault::Kind::None)
        return textRefusal(utf8, fault);
    narrow = utf8ToCp1252(utf8);
    return {};
}

Refusal wideFromUtf8(std::string_view utf8, std::u16string& wide) {
    if (const TextFault fault = checkUtf8Text(utf8, false); fault.kind != TextFault::Kind::None)
        return textRefusal(utf8, fault);
    wide = utf8ToUtf16(utf8);
    return {};
}

Refusal loneSurrogateRefusal(std::uint64_t index, char16_t unit) {
    return {std::string(statusMessage(Status::LoneSurrogate)), "decoded text, unit " + std::to_string(index + 1),
            codePointName(unit) + " has no UTF-8 form; decode as file to get the bytes"};
}

Refusal utf8FromWide(std::u16string_view wide, std::string& utf8) {
    // An index at or past the end means no lone surrogate was found, so wide[lone] is read only
    // when it exists.
    if (const std::size_t lone = findLoneSurrogate(wide); lone < wide.size()) return loneSurrogateRefusal(lone, wide[lone]);
    utf8 = utf16ToUtf8(wide);
    return {};
}

std::string latLongFieldText(std::uint64_t field) {
    // The literals are split after \xB0 because a hex escape takes every hex digit that follows:
    // the 5 and 1 of 51 would become part of it.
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
    // Entry 0 is the general hint, used for text with no particular field at fault; the test also
    // keeps the index inside the table. Field 4 gives "field 4 (N or S)".
    if (field == 0 || field > 8) return std::string(kExpected[0]);
    return "field " + std::to_string(field) + " (" + std::string(kExpected[field]) + ")";
}

Refusal latLongPayload(std::string_view utf8, Payload& payload) {
    constexpr std::string_view kMessage = kMsgInvalidLatLong;
    std::string narrow;
    // Keeps the place and detail of the character refusal but puts the coordinate message in
    // front.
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
    return {std::string(kMessage), where, latLongFieldText(read.error.value)};
}

Refusal decimalPayload(std::string_view text, Payload& payload) {
    const std::string message(formatInfo(Format::Decimal).invalidText);
    const DecimalRead read = readDecimalText(text);
    switch (read.fault) {
        case DecimalRead::Fault::None: break;
        case DecimalRead::Fault::Empty: return {message, "input", "empty"};
        case DecimalRead::Fault::NotDigit:
            return {message, characterAt(read.character),
                    visibleToken(text.substr(read.offset, read.length)) + " is no digit"};
        // The limit is the largest 64-bit unsigned value, 2^64 - 1.
        case DecimalRead::Fault::TooLarge: return {message, "input", "above 18446744073709551615"};
    }
    payload = valueToPayload(read.value);
    return {};
}

Refusal decimalText(const Payload& payload, std::string& text) {
    const std::optional<std::uint64_t> v = payloadToValue(payload);
    if (!v) return {std::string(kMsgTooLongForNumber), "decoded number", "more than 64 bits"};
    text = std::to_string(*v);
    return {};
}

}  // namespace morvi::cli
