#include "payload/representation.h"

#include "payload/number.h"
#include "payload/radix.h"
#include "payload/text.h"

namespace morvi {

namespace {

struct FormatInfo {
    Format format;
    PayloadType type;
    int index;
    std::string_view label;
    std::uint32_t symbolBits;  // 0: no width
    TextForm form;
};

constexpr FormatInfo kFormats[] = {
    {Format::Binary, PayloadType::Raw, 0, "Binary", 1, TextForm::Narrow},
    {Format::Octal, PayloadType::Raw, 1, "Octal", 3, TextForm::Narrow},
    {Format::Decimal, PayloadType::Raw, 2, "Decimal", 1, TextForm::Narrow},
    {Format::Hex, PayloadType::Raw, 3, "Hex", 4, TextForm::Narrow},
    {Format::Base32, PayloadType::Raw, 4, "Base32", 5, TextForm::Narrow},
    {Format::Base64, PayloadType::Raw, 5, "Base64", 6, TextForm::Narrow},
    {Format::File, PayloadType::Raw, 6, "File", 8, TextForm::Bytes},
    {Format::Ascii, PayloadType::Text, 0, "ASCII", 8, TextForm::Narrow},
    {Format::Ansi, PayloadType::Text, 1, "ANSI", 8, TextForm::Narrow},
    {Format::Unicode, PayloadType::Text, 2, "UNICODE", 16, TextForm::Wide},
    {Format::Whole, PayloadType::Number, 0, "Whole", 0, TextForm::None},
    {Format::Float, PayloadType::Number, 1, "Float", 0, TextForm::None},
    {Format::LatLong, PayloadType::Object, 0, "Lat-Long", 1, TextForm::Narrow},
};

constexpr int kFormatCounts[kPayloadTypeCount] = {7, 3, 2, 1};
constexpr int kFirstFormat[kPayloadTypeCount] = {0, 7, 10, 12};
constexpr std::string_view kTypeLabels[kPayloadTypeCount] = {"Raw", "Text", "Number", "Object"};

const FormatInfo& infoOf(Format format) { return kFormats[static_cast<int>(format)]; }

constexpr Error kNoConversion{Status::NoConversion};

}  // namespace

std::optional<Format> formatAt(int type, int index) {
    if (type < 0 || type >= kPayloadTypeCount || index < 0 || index >= kFormatCounts[type])
        return std::nullopt;
    return kFormats[kFirstFormat[type] + index].format;
}

std::optional<Format> formatAt(PayloadType type, int index) {
    return formatAt(static_cast<int>(type), index);
}

PayloadType typeOf(Format format) { return infoOf(format).type; }
int formatIndex(Format format) { return infoOf(format).index; }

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

std::optional<std::uint32_t> symbolBitsFor(PayloadType type, int index) {
    const std::optional<Format> format = formatAt(type, index);
    return format ? symbolBitsFor(*format) : std::nullopt;
}

TextForm textFormOf(Format format) { return infoOf(format).form; }

PayloadResult encodeRepresentation(Format format, std::string_view narrowText) {
    switch (format) {
        case Format::Binary:
        case Format::Octal:
        case Format::Hex:
        case Format::Base32:
        case Format::Base64:
            return radixToPayload(format, narrowText);
        case Format::Decimal:
            return decimalToPayload(narrowText);
        case Format::Ascii:
        case Format::Ansi:
            return {narrowTextToPayload(narrowText), {}};
        case Format::LatLong:
            return {latLongToPayload(narrowText), {}};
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
    switch (format) {
        case Format::Binary:
        case Format::Octal:
        case Format::Hex:
        case Format::Base32:
        case Format::Base64: {
            RadixText r = payloadToRadix(format, payload);
            result.narrow = std::move(r.text);
            result.error = r.error;
            break;
        }
        case Format::Decimal:
        case Format::LatLong: {
            NumberText n = format == Format::Decimal ? payloadToDecimal(payload) : payloadToLatLong(payload);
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
            result.bytes = payload.bytes;
            break;
        default:
            result.error = kNoConversion;
            break;
    }
    return result;
}

}  // namespace morvi
