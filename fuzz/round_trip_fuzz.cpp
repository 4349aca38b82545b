// The round trip: a payload made consistent from the fuzz input (symbol width,
// checksum setting, bytes, whole symbols only) encodes, renders with the shipped
// list, parses and decodes back to itself. The encoder's words are also compared
// with the stream built one field at a time with appendBits, and the streaming
// codec, fed and drained in pieces of sizes drawn from the input, must give the
// same text and the same payload, with the decoder's lean loops and its general
// ones.
#include <algorithm>
#include <string>
#include <vector>

#include "core/stream_codec.h"
#include "core/word_stream.h"
#include "fuzz/fuzz_util.h"
#include "payload/text.h"

using namespace morvi;

namespace {

// The stream built field by field, as the format is laid out.
WordStream encodePlainly(const Payload& p, bool checksum) {
    WordStream s;
    s.indices.push_back(0);
    std::uint32_t word = 0, bit = 0;
    if (checksum) appendBits(s, word, bit, crc8(p.bytes), 8);
    const std::uint32_t field = padFieldBits(p.symbolBits);
    const std::uint64_t d = (p.symbolBits * p.symbolCount + (checksum ? 8 : 0) + field) % kWordBits;
    const std::uint32_t padCount =
        (d == 0 || p.symbolBits > kWordBits) ? 0 : static_cast<std::uint32_t>((kWordBits - d) / p.symbolBits);
    // padCount has at most 4 bits; appendBits takes at most 8 per call.
    appendBits(s, word, bit, static_cast<std::uint8_t>(padCount), field);
    for (std::size_t k = 0; k + 1 < p.bytes.size(); ++k) appendBits(s, word, bit, p.bytes[k], 8);
    if (!p.bytes.empty())
        appendBits(s, word, bit, static_cast<std::uint8_t>(p.bytes.back() >> p.tailUnusedBits),
                   8 - p.tailUnusedBits);
    s.indices.resize(word + (bit > 0 ? 1 : 0));
    return s;
}

std::string streamEncode(const WordTextTable& table, const Payload& p, bool checksum, fuzz::PieceSizes& sizes) {
    StreamEncoder enc;
    Error e = enc.begin(table, {p.symbolBits, checksum, p.bytes.size(), p.tailUnusedBits, crc8(p.bytes)});
    FUZZ_CHECK(e.ok());
    std::string text;
    std::vector<char> room(table.longestWithSpace() + 6000);  // past any piece size
    for (std::size_t at = 0; at < p.bytes.size();) {
        const std::size_t n = std::min(p.bytes.size() - at, sizes.next());
        InBuffer in{p.bytes.data() + at, n, 0};
        do {
            OutBuffer out{room.data(), 1 + sizes.next(), 0};
            e = enc.encode(in, out);
            FUZZ_CHECK(e.ok());
            text.append(room.data(), out.pos);
        } while (in.pos < in.size);
        at += n;
    }
    for (std::size_t left = 1; left > 0;) {
        OutBuffer out{room.data(), 1 + sizes.next(), 0};
        left = enc.finish(out, e);
        FUZZ_CHECK(e.ok());
        text.append(room.data(), out.pos);
    }
    return text;
}

void streamDecodeBack(const WordTextTable& table, const std::string& text, const Payload& p, bool checksum,
                      fuzz::PieceSizes& sizes) {
    StreamDecoder dec;
    FUZZ_CHECK(dec.begin(table, p.symbolBits, checksum).ok());
    std::vector<std::uint8_t> bytes, room(6000);  // past any piece size
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = std::min(text.size() - at, sizes.next());
        InBuffer in{text.data() + at, n, 0};
        do {
            OutBuffer out{room.data(), 1 + sizes.next(), 0};
            FUZZ_CHECK(dec.decode(in, out).ok());
            bytes.insert(bytes.end(), room.data(), room.data() + out.pos);
        } while (in.pos < in.size);
        at += n;
    }
    for (bool done = false; !done;) {
        OutBuffer out{room.data(), 1 + sizes.next(), 0};
        FUZZ_CHECK(dec.finish(out, done, false).ok());
        bytes.insert(bytes.end(), room.data(), room.data() + out.pos);
    }
    FUZZ_CHECK(bytes == p.bytes);
    FUZZ_CHECK(dec.tailUnusedBits() == p.tailUnusedBits);
    FUZZ_CHECK(dec.symbolCount() == p.symbolCount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const WordList& list = fuzz::shippedList();
    fuzz::InputReader in(data, size);
    if (size == 0) return 0;
    const std::uint8_t shape = in.byte();
    const std::uint8_t cut = in.byte();

    Payload p;
    // Mostly the widths the representations use, sometimes any width up to 40.
    p.symbolBits = (shape & 0x80) ? 1 + (shape & 0x7F) % 40 : 1 + (shape & 0x0F);
    const bool checksum = shape & 0x10;
    const std::uint64_t available = 8 * in.remaining() - (in.remaining() > 0 ? cut % 8 : 0);
    p.symbolCount = available / p.symbolBits;
    const std::uint64_t bits = p.symbolCount * p.symbolBits;
    p.bytes.assign(in.rest(), in.rest() + (bits + 7) / 8);
    p.tailUnusedBits = static_cast<std::uint32_t>(8 * p.bytes.size() - bits);
    if (!p.bytes.empty()) p.bytes.back() &= static_cast<std::uint8_t>(0xFF << p.tailUnusedBits);

    FUZZ_CHECK(isEncodablePayload(p));
    WordStream stream;
    FUZZ_CHECK(encodeWordStream(p, checksum, stream).ok());
    const std::uint64_t header = (checksum ? 8 : 0) + padFieldBits(p.symbolBits);
    FUZZ_CHECK(stream.count() == (header + bits + kWordBits - 1) / kWordBits);
    for (const std::uint32_t v : stream.indices) FUZZ_CHECK(v < kWordValues);
    FUZZ_CHECK(stream.indices == encodePlainly(p, checksum).indices);

    std::u16string text;
    FUZZ_CHECK(renderWords(stream, list, text).ok());
    WordStream parsed;
    FUZZ_CHECK(parseWordTokens(text, list, parsed).ok());
    FUZZ_CHECK(parsed.indices == stream.indices);

    Payload back;
    FUZZ_CHECK(decodeWordStream(parsed, p.symbolBits, checksum, back).ok());
    FUZZ_CHECK(back.bytes == p.bytes);
    FUZZ_CHECK(back.tailUnusedBits == p.tailUnusedBits);
    FUZZ_CHECK(back.symbolCount == p.symbolCount);
    FUZZ_CHECK(back.symbolBits == p.symbolBits);

    static const WordTextTable table(list);
    const std::uint32_t seed = static_cast<std::uint32_t>(shape) * 0x01000193u ^ cut ^ static_cast<std::uint32_t>(size) << 16;
    fuzz::PieceSizes sizes(seed, 1000, 5000);
    const std::string streamed = streamEncode(table, p, checksum, sizes);
    FUZZ_CHECK(streamed == utf16ToUtf8(text));
    if (p.symbolBits <= 32) {
        fuzz::PieceSizes same = sizes;  // the same pieces through the general loops
        streamDecodeBack(table, streamed, p, checksum, sizes);
        fuzz::withGeneralLoops([&] { streamDecodeBack(table, streamed, p, checksum, same); });
    }

    // The same bytes with a symbol count straight from the input: accepted only
    // when it is exactly the number of symbols in the payload bits.
    Payload q = p;
    q.symbolCount = 0;
    for (int k = 0; k < 8; ++k) q.symbolCount = (q.symbolCount << 8) | data[(k + 1) % size];
    if (q.symbolBits <= kWordBits && isEncodablePayload(q)) {
        FUZZ_CHECK(q.bitCount() % q.symbolBits == 0);
        FUZZ_CHECK(q.symbolCount == q.bitCount() / q.symbolBits);
    }
    return 0;
}
