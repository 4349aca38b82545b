// Every representation, both ways. The input picks a format and the checksum
// setting; the rest is the narrow text, the UTF-16 text or the file bytes of the
// encode side, and also the bits of a payload for the decode side.
//   Encode: what a format accepts becomes an encodable payload of the format's
//   symbol width that survives the word stream and renders back to the input (or,
//   for numbers, to text that reads as the same value); what it refuses is
//   refused at the first character outside its alphabet.
//   Decode: any payload of the format's width renders without fault (a lat-long
//   only when its longitude is within range), and what it renders reads back as
//   the same bits or value.
//   The UTF-8, UTF-16 and code page 1252 conversions keep what they can carry.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/word_stream.h"
#include "fuzz/fuzz_util.h"
#include "payload/lat_long_text.h"
#include "payload/number.h"
#include "payload/radix.h"
#include "payload/representation.h"
#include "payload/text.h"

using namespace morvi;

namespace {

// Every format that converts (the table's rows with a symbol width).
const std::vector<Format> kFormats = [] {
    std::vector<Format> formats;
    for (const FormatInfo& row : formatTable())
        if (row.symbolBits != 0) formats.push_back(row.format);
    return formats;
}();


bool lowBitsClear(const Payload& p) {
    return p.bytes.empty() || (p.bytes.back() & ((1u << p.tailUnusedBits) - 1)) == 0;
}

// The payload through the word stream and back, as Convert does it.
Payload throughWords(const Payload& p, bool checksum) {
    WordStream stream;
    FUZZ_CHECK(encodeWordStream(p, checksum, stream).ok());
    Payload back;
    FUZZ_CHECK(decodeWordStream(stream, p.symbolBits, checksum, back).ok());
    FUZZ_CHECK(back.bytes == p.bytes);
    FUZZ_CHECK(back.tailUnusedBits == p.tailUnusedBits);
    return back;
}

// A number a person types, read as the pipeline reads it (nullopt: refused).
std::optional<Payload> numberPayload(Format f, std::string_view narrow) {
    if (f == Format::Decimal) {
        const DecimalRead read = readDecimalText(narrow);
        if (!read.ok()) return std::nullopt;
        return valueToPayload(read.value);
    }
    const LatLongRead read = readLatLongText(narrow);
    if (!read.error.ok()) return std::nullopt;
    return valueToPayload(packLatLong(read.coordinate));
}

// Decimal and Lat-Long: what reads as a number comes back as text that reads as
// the same number.
void checkNumberEncodeSide(Format f, bool checksum, std::string_view narrow) {
    FUZZ_CHECK(encodeRepresentation(f, narrow).error.status == Status::NoConversion);
    const std::optional<Payload> p = numberPayload(f, narrow);
    if (!p) return;
    const Payload back = throughWords(*p, checksum);
    const RenderResult out = renderRepresentation(f, back);
    FUZZ_CHECK(out.ok());
    const std::optional<Payload> again = numberPayload(f, out.narrow);
    FUZZ_CHECK(again && payloadToValue(*again) == payloadToValue(*p));
}

void checkEncodeSide(Format f, bool checksum, std::string_view narrow, std::u16string_view wide,
                     std::span<const std::uint8_t> bytes) {
    if (f == Format::Decimal || f == Format::LatLong) return checkNumberEncodeSide(f, checksum, narrow);
    const TextForm form = textFormOf(f);
    const PayloadResult viaNarrow = encodeRepresentation(f, narrow);
    const PayloadResult viaWide = encodeRepresentation(f, wide);
    const PayloadResult viaBytes = encodeRepresentation(f, bytes);
    // Each format takes its input in one form only.
    FUZZ_CHECK(form == TextForm::Narrow || viaNarrow.error.status == Status::NoConversion);
    FUZZ_CHECK(form == TextForm::Wide || viaWide.error.status == Status::NoConversion);
    FUZZ_CHECK(form == TextForm::Bytes || viaBytes.error.status == Status::NoConversion);
    const PayloadResult& r = form == TextForm::Narrow ? viaNarrow : form == TextForm::Wide ? viaWide : viaBytes;

    const std::string_view alphabet = alphabetOf(f);
    if (!r.ok()) {
        FUZZ_CHECK(r.error.status == Status::InvalidSymbol);
        FUZZ_CHECK(isRadixFormat(f));
        FUZZ_CHECK(r.error.offset < narrow.size());
        FUZZ_CHECK(alphabet.find(narrow[r.error.offset]) == std::string_view::npos);
        for (std::size_t i = 0; i < r.error.offset; ++i)
            FUZZ_CHECK(alphabet.find(narrow[i]) != std::string_view::npos || isDigitSpacing(narrow[i]));
        FUZZ_CHECK(!isDigitSpacing(narrow[r.error.offset]));
        return;
    }
    const Payload& p = r.payload;
    FUZZ_CHECK(p.symbolBits == *symbolBitsFor(f));
    FUZZ_CHECK(isEncodablePayload(p));
    FUZZ_CHECK(lowBitsClear(p));
    const Payload back = throughWords(p, checksum);

    const RenderResult out = renderRepresentation(f, back);
    FUZZ_CHECK(out.ok());
    if (isRadixFormat(f)) {
        // Spacing between the digits is no digit: the digits alone come back.
        std::string digits;
        for (const char c : narrow) {
            FUZZ_CHECK(alphabet.find(c) != std::string_view::npos || isDigitSpacing(c));
            if (!isDigitSpacing(c)) digits.push_back(c);
        }
        FUZZ_CHECK(p.symbolCount == digits.size());
        FUZZ_CHECK(out.narrow == digits);
    } else if (f == Format::Ascii || f == Format::Ansi) {
        FUZZ_CHECK(out.narrow == narrow);
    } else if (f == Format::Unicode) {
        FUZZ_CHECK(out.wide == wide);
    } else if (f == Format::File) {
        FUZZ_CHECK(out.bytes.size() == bytes.size() &&
                   std::equal(out.bytes.begin(), out.bytes.end(), bytes.begin()));
    }
}

void checkDecodeSide(Format f, fuzz::InputReader in) {
    const std::uint32_t bits = *symbolBitsFor(f);
    const std::uint8_t cut = in.byte();
    Payload p;
    p.symbolBits = bits;
    const std::uint64_t available = 8 * in.remaining() - (in.remaining() > 0 ? cut % 8 : 0);
    p.symbolCount = available / bits;
    const std::uint64_t total = p.symbolCount * bits;
    p.bytes.assign(in.rest(), in.rest() + (total + 7) / 8);
    p.tailUnusedBits = static_cast<std::uint32_t>(8 * p.bytes.size() - total);
    if (!p.bytes.empty()) p.bytes.back() &= static_cast<std::uint8_t>(0xFF << p.tailUnusedBits);

    const RenderResult out = renderRepresentation(f, p);
    if (f == Format::Decimal || f == Format::LatLong) {
        const std::optional<std::uint64_t> v = payloadToValue(p);
        if (total > 64) {
            FUZZ_CHECK(out.error.status == Status::TooLongForNumber);
            return;
        }
        FUZZ_CHECK(v.has_value());
        if (f == Format::LatLong && *v > kLargestLatLongNumber) {
            FUZZ_CHECK(out.error.status == Status::InvalidLatLong);
            return;
        }
        FUZZ_CHECK(out.ok());
        const std::optional<Payload> again = numberPayload(f, out.narrow);
        FUZZ_CHECK(again && payloadToValue(*again) == *v);
        if (f == Format::LatLong) FUZZ_CHECK(out.narrow == formatLatLong(unpackLatLong(*v)));
        return;
    }
    FUZZ_CHECK(out.ok());
    if (isRadixFormat(f)) {
        FUZZ_CHECK(out.narrow.size() == p.symbolCount);
        const PayloadResult again = radixToPayload(f, out.narrow);
        FUZZ_CHECK(again.ok());
        FUZZ_CHECK(again.payload.bytes == p.bytes);
        FUZZ_CHECK(again.payload.tailUnusedBits == p.tailUnusedBits);
    } else if (f == Format::Ascii || f == Format::Ansi) {
        FUZZ_CHECK(out.narrow.size() == p.bytes.size() &&
                   std::equal(out.narrow.begin(), out.narrow.end(), p.bytes.begin(),
                              [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    } else if (f == Format::Unicode) {
        FUZZ_CHECK(out.wide.size() == p.bytes.size() / 2);
        const Payload again = wideTextToPayload(out.wide);
        FUZZ_CHECK(std::equal(again.bytes.begin(), again.bytes.end(), p.bytes.begin()));
    } else if (f == Format::File) {
        FUZZ_CHECK(out.bytes == p.bytes);
    }
}

void checkConversions(std::string_view narrow, std::u16string_view wide) {
    // Code page 1252 -> UTF-8 -> code page 1252 keeps every byte.
    FUZZ_CHECK(utf8ToCp1252(cp1252ToUtf8(narrow)) == narrow);
    // Any bytes as UTF-8: the UTF-16 form goes back to UTF-8 and forth unchanged.
    const std::u16string asWide = utf8ToUtf16(narrow);
    FUZZ_CHECK(utf8ToUtf16(utf16ToUtf8(asWide)) == asWide);
    // UTF-16 without lone surrogates comes back from UTF-8 unchanged.
    bool paired = true;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char16_t u = wide[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF)
            ++i;
        else if (u >= 0xD800 && u <= 0xDFFF)
            paired = false;
    }
    if (paired) FUZZ_CHECK(utf8ToUtf16(utf16ToUtf8(wide)) == wide);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InputReader in(data, size);
    const std::uint8_t selector = in.byte();
    const Format f = kFormats[(selector & 0x7F) % std::size(kFormats)];
    const bool checksum = selector & 0x80;

    const std::span<const std::uint8_t> bytes(in.rest(), in.remaining());
    const std::string_view narrow(reinterpret_cast<const char*>(in.rest()), in.remaining());
    std::u16string wide;
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2)
        wide.push_back(static_cast<char16_t>(bytes[k] | (bytes[k + 1] << 8)));

    checkEncodeSide(f, checksum, narrow, wide, bytes);
    checkDecodeSide(f, in);
    checkConversions(narrow, wide);
    return 0;
}
