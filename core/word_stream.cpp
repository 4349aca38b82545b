#include "core/word_stream.h"

#include <array>
#include <bit>
#include <cstring>

#include "core/simd.h"
#include "core/stream_decoder.h"
#include "core/stream_encoder.h"

namespace morvi {

namespace {

// kCrcTables[0] is the byte-at-a-time table; kCrcTables[k][x] is the register after
// x followed by k zero bytes, so sixteen bytes fold in with sixteen independent
// look-ups (4 KiB of tables: twice as fast as eight at a time, for long payloads
// and for the 16-byte keys that programs encode most).
using CrcTables = std::array<std::array<std::uint8_t, 256>, 16>;

constexpr CrcTables makeCrcTables() {
    CrcTables tables{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0x8C : crc >> 1;
        tables[0][i] = static_cast<std::uint8_t>(crc);
    }
    for (unsigned k = 1; k < 16; ++k)
        for (unsigned i = 0; i < 256; ++i) tables[k][i] = tables[0][tables[k - 1][i]];
    return tables;
}
constexpr CrcTables kCrcTables = makeCrcTables();

}  // namespace

std::uint8_t crc8(std::span<const std::uint8_t> bytes) { return crc8Continue(0, bytes); }

std::uint8_t crc8Continue(std::uint8_t crc, std::span<const std::uint8_t> bytes) {
    const auto& t = kCrcTables;
    const std::uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    for (; n >= 16; n -= 16, p += 16) {
        crc = t[15][crc ^ p[0]] ^ t[14][p[1]] ^ t[13][p[2]] ^ t[12][p[3]] ^ t[11][p[4]] ^ t[10][p[5]] ^
              t[9][p[6]] ^ t[8][p[7]] ^ t[7][p[8]] ^ t[6][p[9]] ^ t[5][p[10]] ^ t[4][p[11]] ^ t[3][p[12]] ^
              t[2][p[13]] ^ t[1][p[14]] ^ t[0][p[15]];
    }
    for (; n >= 8; n -= 8, p += 8) {
        crc = t[7][crc ^ p[0]] ^ t[6][p[1]] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^
              t[1][p[6]] ^ t[0][p[7]];
    }
    for (; n > 0; --n) crc = t[0][crc ^ *p++];
    return crc;
}

std::uint32_t padFieldBits(std::uint32_t symbolBits) {
    std::uint32_t q = symbolBits == 0 ? 0 : kWordBits / symbolBits;
    std::uint32_t bits = 0;
    while (q > 0) {
        ++bits;
        q >>= 1;
    }
    return bits;
}

void appendBits(WordStream& stream, std::uint32_t& wordIndex, std::uint32_t& bitPosition,
                std::uint8_t value, std::uint32_t n) {
    auto& words = stream.indices;
    for (std::uint32_t i = n; i-- > 0;) {
        if (words.size() <= wordIndex) words.resize(wordIndex + 1, 0);
        if (bitPosition == 0) words[wordIndex] = 0;
        const std::uint32_t bit = (value >> i) & 1u;
        words[wordIndex] |= bit << (kWordBits - 1 - bitPosition);
        if (++bitPosition == kWordBits) {
            bitPosition = 0;
            ++wordIndex;
            if (words.size() <= wordIndex) words.resize(wordIndex + 1, 0);
            words[wordIndex] = 0;
        }
    }
}

bool isEncodablePayload(const Payload& payload) {
    if (payload.symbolBits == 0 || payload.tailUnusedBits > 7) return false;
    if (payload.bytes.empty() && payload.tailUnusedBits != 0) return false;
    // Compared by division: a product of a huge count and the width could wrap
    // round to the bit count and let a count through that the stream cannot carry.
    if (payload.symbolBits <= kWordBits) {
        const std::uint64_t bits = payload.bitCount();
        if (bits % payload.symbolBits != 0 || payload.symbolCount != bits / payload.symbolBits)
            return false;
    }
    return true;
}

// The stream encoder and decoder are the one implementation of the format; these
// are the whole-buffer calls of it, for word values rather than text.
Error encodeWordStream(const Payload& payload, bool checksumEnabled, WordStream& stream) {
    stream.indices.clear();
    if (!isEncodablePayload(payload)) return {Status::InvalidPayload};
    StreamEncoder encoder;
    const StreamEncoding encoding{payload.symbolBits, checksumEnabled, payload.bytes.size(),
                                  payload.tailUnusedBits, checksumEnabled ? crc8(payload.bytes) : std::uint8_t{0}};
    InBuffer in{payload.bytes.data(), payload.bytes.size(), 0};
    Error e = encoder.begin(encoding);
    if (e.ok()) e = encoder.encodeValues(in, stream.indices);
    if (e.ok()) e = encoder.finishValues(stream.indices);
    if (!e.ok()) {
        stream.indices.clear();
        return {Status::InvalidPayload};
    }
    return {};
}

Error renderWords(const WordStream& stream, const WordList& list, std::u16string& text) {
    std::size_t total = stream.count() > 0 ? stream.count() - 1 : 0;  // the spaces
    for (std::size_t k = 0; k < stream.count(); ++k) {
        const std::uint32_t value = stream.indices[k];
        if (value >= list.count()) {
            text.clear();
            return {Status::NoWordForValue, k, 0, value};
        }
        total += list.length(value);
    }
    // Room for one block copy past the end; cut back once the words are in.
    text.resize(total + WordList::kPoolSlack);
    char16_t* out = text.data();
    for (std::size_t k = 0; k < stream.count(); ++k) {
        const std::uint32_t value = stream.indices[k];
        const std::uint32_t length = list.length(value);
        const char16_t* word = list.wordData(value);
        if (length <= WordList::kPoolSlack) {
            std::memcpy(out, word, WordList::kPoolSlack * sizeof(char16_t));
        } else {
            std::memcpy(out, word, length * sizeof(char16_t));
        }
        out += length;
        *out++ = u' ';
    }
    text.resize(total);
    return {};
}

namespace {

// Units 0-3 and 4-7 of a token of each length (8 for any longer one).
constexpr auto kUnitHeadMask = [] {
    std::array<std::uint64_t, 9> m{};
    for (std::size_t n = 0; n < m.size(); ++n) m[n] = n >= 4 ? ~std::uint64_t{0} : simd::lowLanes(n);
    return m;
}();
constexpr auto kUnitTailMask = [] {
    std::array<std::uint64_t, 9> m{};
    for (std::size_t n = 5; n < m.size(); ++n) m[n] = n >= 8 ? ~std::uint64_t{0} : simd::lowLanes(n - 4);
    return m;
}();

}  // namespace

Error parseWordTokens(std::u16string_view text, const WordList& list, WordStream& stream) {
    stream.indices.clear();
    stream.indices.reserve(text.size() / 4 + 1);  // ordinary words take 4 units or more with the space
    const char16_t* const begin = text.data();
    const char16_t* const end = begin + text.size();
    const char16_t* p = begin;
    // Spaces found 32 units at a time, so that the end of a token is known without
    // waiting for the end of the one before it; a token's first eight units are
    // read whole and masked. The block and the 8 units of any token that starts in
    // it lie inside the text.
    if (end - p >= 40) {
        const char16_t* base = p;
        std::uint32_t spaces = simd::spaceUnitMask32(base);
        for (;;) {
            while (spaces == 0) {
                base += 32;
                if (end - base < 40) break;
                spaces = simd::spaceUnitMask32(base);
            }
            if (spaces == 0) break;
            const char16_t* const stop = base + std::countr_zero(spaces);
            const std::size_t length = static_cast<std::size_t>(stop - p);
            const std::size_t shape = length < 8 ? length : 8;
            std::uint64_t head, tail;
            std::memcpy(&head, p, sizeof head);
            std::memcpy(&tail, p + 4, sizeof tail);
            const auto slot = list.find(head & kUnitHeadMask[shape], tail & kUnitTailMask[shape], {p, length});
            if (!slot) return {Status::UnknownWord, static_cast<std::size_t>(p - begin), length, stream.indices.size()};
            stream.indices.push_back(*slot);
            spaces &= spaces - 1;
            p = stop + 1;
        }
    }
    while (p < end) {
        std::size_t length;
        std::uint64_t head, tail = 0;
        if (end - p >= 8) {
            // Four units at a time: the first space lane ends the token, and the
            // blocks double as the packed units of the word for the lookup.
            std::uint64_t second;
            std::memcpy(&head, p, sizeof head);
            if (const std::uint64_t m = simd::spaceLanes(head)) {
                length = static_cast<std::size_t>(std::countr_zero(m)) / 16;
                head &= simd::lowLanes(length);
            } else {
                std::memcpy(&second, p + 4, sizeof second);
                if (const std::uint64_t m2 = simd::spaceLanes(second)) {
                    length = 4 + static_cast<std::size_t>(std::countr_zero(m2)) / 16;
                    tail = second & simd::lowLanes(length - 4);
                } else {
                    const char16_t* q = p + 8;
                    while (q < end && *q != u' ') ++q;
                    length = static_cast<std::size_t>(q - p);
                    tail = second;
                }
            }
        } else {
            const char16_t* q = p;
            while (q < end && *q != u' ') ++q;
            length = static_cast<std::size_t>(q - p);
            WordList::packUnits({p, length}, head, tail);
        }
        const std::u16string_view token(p, length);
        const auto slot = list.find(head, tail, token);
        if (!slot) return {Status::UnknownWord, static_cast<std::size_t>(p - begin), length, stream.indices.size()};
        stream.indices.push_back(*slot);
        p += length + 1;
    }
    return {};
}

Error decodeWordStream(const WordStream& stream, std::uint32_t symbolBits, bool checksumEnabled,
                       Payload& payload) {
    payload.tailUnusedBits = 0;
    payload.symbolCount = 0;
    payload.symbolBits = symbolBits;
    StreamDecoder decoder;
    if (!decoder.begin(symbolBits, checksumEnabled).ok()) {
        payload.bytes.clear();
        return {Status::Malformed};
    }
    // Room for every bit of the words, so that one pass takes them all. The byte
    // vector is reused, not released or cleared before it is overwritten, so that
    // decoding into the same payload again costs no allocation or zero fill.
    payload.bytes.resize(stream.count() * kWordBits / 8 + 1);
    OutBuffer out{payload.bytes.data(), payload.bytes.size(), 0};
    decoder.decodeValues(stream.indices.data(), stream.count(), out);
    bool done = false;
    const Error e = decoder.finish(out, done);
    if (e.ok() || e.status == Status::ChecksumMismatch) {
        payload.bytes.resize(out.pos);
        payload.tailUnusedBits = decoder.tailUnusedBits();
        payload.symbolCount = decoder.symbolCount();
        return e;
    }
    payload.bytes.clear();
    return e;
}

}  // namespace morvi
