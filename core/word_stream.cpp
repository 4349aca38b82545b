#include "core/word_stream.h"

#include <array>
#include <bit>
#include <cstring>

#include "core/simd.h"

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

// Collects bits most significant first and cuts them into 10-bit word values.
class WordSink {
public:
    explicit WordSink(std::uint32_t* out) : out_(out) {}

    void put(std::uint64_t value, unsigned n) {  // n <= 40
        acc_ = (acc_ << n) | value;
        bits_ += n;
        while (bits_ >= kWordBits) {
            bits_ -= kWordBits;
            *out_++ = static_cast<std::uint32_t>(acc_ >> bits_) & kWordMask;
        }
    }
    // Five bytes always complete four words and leave the fill level as it was.
    void put40(std::uint64_t value) {
        acc_ = (acc_ << 40) | value;
        out_[0] = static_cast<std::uint32_t>(acc_ >> (bits_ + 30)) & kWordMask;
        out_[1] = static_cast<std::uint32_t>(acc_ >> (bits_ + 20)) & kWordMask;
        out_[2] = static_cast<std::uint32_t>(acc_ >> (bits_ + 10)) & kWordMask;
        out_[3] = static_cast<std::uint32_t>(acc_ >> bits_) & kWordMask;
        out_ += 4;
    }
    void flush() {
        if (bits_ > 0) *out_++ = static_cast<std::uint32_t>(acc_ << (kWordBits - bits_)) & kWordMask;
        bits_ = 0;
    }

private:
    std::uint32_t* out_;
    std::uint64_t acc_ = 0;
    unsigned bits_ = 0;
};

// Reads bits most significant first from 10-bit word values; bits past the last
// word read as 0.
class WordSource {
public:
    explicit WordSource(const std::vector<std::uint32_t>& words) : words_(words) {}

    std::uint32_t take(unsigned n) {  // n <= 16
        while (bits_ < n) {
            const std::uint32_t word = next_ < words_.size() ? words_[next_] : 0;
            seen_ |= word;
            acc_ = (acc_ << kWordBits) | word;
            ++next_;
            bits_ += kWordBits;
        }
        bits_ -= n;
        return static_cast<std::uint32_t>(acc_ >> bits_) & ((1u << n) - 1);
    }

    // Reads count whole bytes into out.
    void takeBytes(std::uint8_t* out, std::size_t count) {
        // Four words give five bytes; the fill level stays the same on every round.
        while (count >= 5 && next_ + 4 <= words_.size()) {
            const std::uint32_t* w = words_.data() + next_;
            seen_ |= w[0] | w[1] | w[2] | w[3];
            acc_ = (acc_ << 40) | (std::uint64_t{w[0]} << 30) | (std::uint64_t{w[1]} << 20) |
                   (std::uint64_t{w[2]} << 10) | w[3];
            next_ += 4;
            const std::uint64_t five = acc_ >> bits_;
            out[0] = static_cast<std::uint8_t>(five >> 32);
            out[1] = static_cast<std::uint8_t>(five >> 24);
            out[2] = static_cast<std::uint8_t>(five >> 16);
            out[3] = static_cast<std::uint8_t>(five >> 8);
            out[4] = static_cast<std::uint8_t>(five);
            out += 5;
            count -= 5;
        }
        while (count-- > 0) *out++ = static_cast<std::uint8_t>(take(8));
    }

    // Whether every word, read or not, is a 10-bit value.
    bool allValuesInRange() {
        for (std::size_t k = next_; k < words_.size(); ++k) seen_ |= words_[k];
        return seen_ < kWordValues;
    }

private:
    const std::vector<std::uint32_t>& words_;
    std::size_t next_ = 0;
    std::uint64_t acc_ = 0;
    unsigned bits_ = 0;
    std::uint32_t seen_ = 0;  // every word read, or-ed together
};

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

Error encodeWordStream(const Payload& payload, bool checksumEnabled, WordStream& stream) {
    if (!isEncodablePayload(payload)) {
        stream.indices.clear();
        return {Status::InvalidPayload};
    }

    const std::uint32_t s = payload.symbolBits;
    const std::uint32_t fieldBits = padFieldBits(s);
    const std::uint64_t header = (checksumEnabled ? 8u : 0u) + fieldBits;
    const std::uint64_t payloadBits = payload.bitCount();
    std::uint32_t padCount = 0;
    if (s <= kWordBits) {  // wider symbols never fit into the fill: no field, padCount 0
        const std::uint64_t d = (payloadBits + header) % kWordBits;
        if (d != 0) padCount = static_cast<std::uint32_t>((kWordBits - d) / s);
    }

    // Every entry is written below; resizing without clearing first spares a
    // needless zero fill when the stream is reused.
    stream.indices.resize(static_cast<std::size_t>((header + payloadBits + kWordBits - 1) / kWordBits));
    WordSink sink(stream.indices.data());
    if (checksumEnabled) sink.put(crc8(payload.bytes), 8);
    sink.put(padCount, fieldBits);

    const std::uint8_t* b = payload.bytes.data();
    std::size_t whole = payload.bytes.empty() ? 0 : payload.bytes.size() - 1;
    for (; whole >= 5; whole -= 5, b += 5) {
        sink.put40((std::uint64_t{b[0]} << 32) | (std::uint64_t{b[1]} << 24) |
                   (std::uint64_t{b[2]} << 16) | (std::uint64_t{b[3]} << 8) | b[4]);
    }
    for (; whole > 0; --whole) sink.put(*b++, 8);
    if (!payload.bytes.empty())
        sink.put(payload.bytes.back() >> payload.tailUnusedBits, 8 - payload.tailUnusedBits);
    sink.flush();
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

Error parseWordTokens(std::u16string_view text, const WordList& list, WordStream& stream) {
    stream.indices.clear();
    stream.indices.reserve(text.size() / 4 + 1);  // ordinary words take 4 units or more with the space
    const char16_t* const begin = text.data();
    const char16_t* const end = begin + text.size();
    const char16_t* p = begin;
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

namespace {

// The first value of 1024 or more, for the message that names it.
Error outOfRange(const WordStream& stream) {
    for (std::size_t k = 0; k < stream.count(); ++k)
        if (stream.indices[k] >= kWordValues) return {Status::ValueOutOfRange, k, 0, stream.indices[k]};
    return {Status::ValueOutOfRange};
}

}  // namespace

Error decodeWordStream(const WordStream& stream, std::uint32_t symbolBits, bool checksumEnabled,
                       Payload& payload) {
    // The byte vector is reused, not released or cleared before it is overwritten,
    // so that decoding into the same payload again costs no allocation or zero fill.
    payload.tailUnusedBits = 0;
    payload.symbolCount = 0;
    payload.symbolBits = symbolBits;
    if (symbolBits == 0) {
        payload.bytes.clear();
        return {Status::Malformed};
    }
    WordSource source(stream.indices);
    const std::uint32_t stored = checksumEnabled ? source.take(8) : 0;
    const std::uint32_t fieldBits = padFieldBits(symbolBits);
    const std::uint32_t padCount = source.take(fieldBits);
    const std::uint64_t header = (checksumEnabled ? 8u : 0u) + fieldBits;
    const std::uint64_t streamBits = std::uint64_t{kWordBits} * stream.count();
    const std::uint64_t needed = header + std::uint64_t{padCount} * symbolBits;
    if (streamBits < needed) {
        payload.bytes.clear();
        return source.allValuesInRange() ? Error{Status::Malformed} : outOfRange(stream);
    }

    const std::uint64_t symbolCount = (streamBits - needed) / symbolBits;
    const std::uint64_t bits = symbolCount * symbolBits;
    payload.symbolCount = symbolCount;
    payload.tailUnusedBits = bits % 8 ? static_cast<std::uint32_t>(8 - bits % 8) : 0;
    payload.bytes.resize(static_cast<std::size_t>((bits + 7) / 8));
    source.takeBytes(payload.bytes.data(), payload.bytes.size());
    if (!source.allValuesInRange()) {
        payload.bytes.clear();
        payload.tailUnusedBits = 0;
        payload.symbolCount = 0;
        return outOfRange(stream);
    }

    if (checksumEnabled && crc8(payload.bytes) != stored) return {Status::ChecksumMismatch};
    return {};
}

}  // namespace morvi
