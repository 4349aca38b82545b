/*
 * Answers questions about formats from kFormatTable and routes conversions to the radix, number
 * and text code. Lookups go from a type and index, an id or a name to a Format, and from a Format
 * to its row. The encode overloads and renderRepresentation choose the converter by format; radix
 * formats are split off first through isRadixFormat, and a format that a function does not serve
 * comes back as kNoConversion. Nothing is kept between calls.
 */
#include "payload/representation.h"

#include "payload/number.h"
#include "payload/radix.h"
#include "payload/text.h"

namespace morvi {

namespace {


// Both arrays describe how kFormatTable is laid out and must change with it: each type's rows are
// adjacent, and each start is the previous start plus the previous count (0+7=7, 7+3=10, 10+2=12),
// with 13 rows in all.
constexpr int kFormatCounts[kPayloadTypeCount] = {7, 3, 2, 1};
constexpr int kFirstFormat[kPayloadTypeCount] = {0, 7, 10, 12};
constexpr std::string_view kTypeLabels[kPayloadTypeCount] = {"Raw", "Text", "Number", "Object"};

// The enum value is used directly as the row number, without a range check, so the format must be
// a real enumerator and the table must keep the enum's order.
constexpr const FormatInfo& infoOf(Format format) { return formatInfo(format); }

constexpr Error kNoConversion{Status::NoConversion};

}  // namespace

// Type 1 with index 2 gives row 7+2=9, Unicode. The bounds are tested before either array is read,
// so -1 for type or index is harmless.
std::optional<Format> formatAt(int type, int index) {
    if (type < 0 || type >= kPayloadTypeCount || index < 0 || index >= kFormatCounts[type])
        return std::nullopt;
    return kFormatTable[kFirstFormat[type] + index].format;
}

std::optional<Format> formatAt(PayloadType type, int index) {
    return formatAt(static_cast<int>(type), index);
}

PayloadType typeOf(Format format) { return infoOf(format).type; }
int formatIndex(Format format) { return infoOf(format).index; }

// The range test matters because an enum class variable can hold a number that has no enumerator,
// for instance after a cast from an int.
int formatCountOf(PayloadType type) {
    const int t = static_cast<int>(type);
    return t >= 0 && t < kPayloadTypeCount ? kFormatCounts[t] : 0;
}

std::string_view typeLabel(PayloadType type) {
    const int t = static_cast<int>(type);
    return t >= 0 && t < kPayloadTypeCount ? kTypeLabels[t] : std::string_view();
}

std::string_view formatLabel(Format format) { return infoOf(format).label; }

std::optional<std::uint32_t> symbolBitsFor(Format format) {
    const std::uint32_t bits = infoOf(format).symbolBits;
    return bits == 0 ? std::nullopt : std::optional<std::uint32_t>(bits);
}

// A pair outside the lists and a format without a width both end as nullopt; the caller cannot
// tell them apart here.
std::optional<std::uint32_t> symbolBitsFor(PayloadType type, int index) {
    const std::optional<Format> format = formatAt(type, index);
    return format ? symbolBitsFor(*format) : std::nullopt;
}

TextForm textFormOf(Format format) { return infoOf(format).form; }

std::span<const FormatInfo> formatTable() { return kFormatTable; }

// Letters are replaced one for one, so the length is unchanged and an offset in the result is the
// same offset in the input.
std::string digitsOf(Format format, std::string_view text) {
    std::string out(text);
    if (format == Format::Hex || format == Format::Base32)
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::optional<Format> formatOfId(int id) {
    // Several rows may carry id 0, so it is skipped rather than matched: formatOfId(0) gives
    // nullopt, not Whole.
    for (const FormatInfo& f : kFormatTable)
        if (f.id != 0 && f.id == id) return f.format;
    return std::nullopt;
}

std::optional<Format> formatNamed(std::string_view name) {
    // Only the given name is lowered, so names and aliases in the table must be written in lower
    // case to be found. Without the empty test, an empty name would match the empty alias of the
    // first row and come back as Binary.
    const auto same = [name](std::string_view known) {
        if (known.empty() || known.size() != name.size()) return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
            if (c != known[i]) return false;
        }
        return true;
    };
    for (const FormatInfo& f : kFormatTable)
        if (same(f.name) || same(f.alias)) return f.format;
    return std::nullopt;
}
bool isRadixFormat(Format format) { return infoOf(format).kind == FormatKind::Radix; }

PayloadResult encodeRepresentation(Format format, std::string_view narrowText) {
    if (isRadixFormat(format)) return radixToPayload(format, narrowText);
    switch (format) {
        case Format::Ascii:
        case Format::Ansi:
            return {narrowTextToPayload(narrowText), {}};
        // Decimal and Lat-Long land here too, although they have narrow text and can be rendered.
        default:
            return {Payload(), kNoConversion};
    }
}

PayloadResult encodeRepresentation(Format format, std::u16string_view wideText) {
    if (format != Format::Unicode) return {Payload(), kNoConversion};
    return {wideTextToPayload(wideText), {}};
}

PayloadResult encodeRepresentation(Format format, std::span<const std::uint8_t> fileBytes) {
    if (format != Format::File) return {Payload(), kNoConversion};
    return {bytesToPayload(fileBytes), {}};
}

RenderResult renderRepresentation(Format format, const Payload& payload) {
    RenderResult result;
    if (isRadixFormat(format)) {
        // Text and error are both carried over, so a refusal by payloadToRadix reaches the caller
        // unchanged.
        RadixText r = payloadToRadix(format, payload);
        result.narrow = std::move(r.text);
        result.error = r.error;
        return result;
    }
    switch (format) {
        case Format::Decimal: {
            // An empty optional means the payload has no 64-bit value; narrow then stays empty and
            // only the error is set.
            const std::optional<std::uint64_t> v = payloadToValue(payload);
            if (v)
                result.narrow = std::to_string(*v);
            else
                result.error = {Status::TooLongForNumber};
            break;
        }
        case Format::LatLong: {
            NumberText n = payloadToLatLong(payload);
            result.narrow = std::move(n.text);
            result.error = n.error;
            break;
        }
        case Format::Ascii:
        case Format::Ansi:
            result.narrow = payloadToNarrowText(payload);
            break;
        case Format::Unicode:
            result.wide = payloadToWideText(payload);
            break;
        case Format::File:
            // The result has no field for unused low bits, so the last byte goes out whole.
            result.bytes = payload.bytes;
            break;
        // Whole and Float end here; the radix formats have already returned above.
        default:
            result.error = kNoConversion;
            break;
    }
    return result;
}

}  // namespace morvi
