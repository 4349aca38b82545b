#include "core/word_stream.h"

#include <array>
#include <cstring>

namespace morvi {

namespace {

constexpr std::array<std::uint8_t, 256> makeCrcTable() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0x8C : crc >> 1;
        table[i] = static_cast<std::uint8_t>(crc);
    }
    return table;
}
constexpr std::array<std::uint8_t, 256> kCrcTable = makeCrcTable();

constexpr std::uint32_t kWordMask = kWordValues - 1;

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
            acc_ = (acc_ << kWordBits) | (next_ < words_.size() ? words_[next_] : 0);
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
            acc_ = (acc_ << 40) | (std::uint64_t{w[0]} << 30) | (std::uint64_t{w[1]} << 20) |
                   (std::uint64_t{w[2]} << 10) | w[3];
            next_ += 4;
            bits_ += 40;
            for (int k = 0; k < 5; ++k) {
                bits_ -= 8;
                *out++ = static_cast<std::uint8_t>(acc_ >> bits_);
            }
            count -= 5;
        }
        while (count-- > 0) *out++ = static_cast<std::uint8_t>(take(8));
    }

private:
    const std::vector<std::uint32_t>& words_;
    std::size_t next_ = 0;
    std::uint64_t acc_ = 0;
    unsigned bits_ = 0;
};

}  // namespace

std::uint8_t crc8(std::span<const std::uint8_t> bytes) {
    std::uint8_t crc = 0;
    for (const std::uint8_t b : bytes) crc = kCrcTable[crc ^ b];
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

bool encodeWordStream(const Payload& payload, bool checksumEnabled, WordStream& stream) {
    stream.indices.clear();
    if (!isEncodablePayload(payload)) return false;

    const std::uint32_t s = payload.symbolBits;
    const std::uint32_t fieldBits = padFieldBits(s);
    const std::uint64_t header = (checksumEnabled ? 8u : 0u) + fieldBits;
    const std::uint64_t payloadBits = payload.bitCount();
    std::uint32_t padCount = 0;
    if (s <= kWordBits) {  // wider symbols never fit into the fill: no field, padCount 0
        const std::uint64_t d = (payloadBits + header) % kWordBits;
        if (d != 0) padCount = static_cast<std::uint32_t>((kWordBits - d) / s);
    }

    stream.indices.resize(static_cast<std::size_t>((header + payloadBits + kWordBits - 1) / kWordBits));
    WordSink sink(stream.indices.data());
    if (checksumEnabled) sink.put(crc8(payload.bytes), 8);
    sink.put(padCount, fieldBits);

    const std::uint8_t* b = payload.bytes.data();
    std::size_t whole = payload.bytes.empty() ? 0 : payload.bytes.size() - 1;
    for (; whole >= 5; whole -= 5, b += 5) {
        sink.put((std::uint64_t{b[0]} << 32) | (std::uint64_t{b[1]} << 24) |
                     (std::uint64_t{b[2]} << 16) | (std::uint64_t{b[3]} << 8) | b[4],
                 40);
    }
    for (; whole > 0; --whole) sink.put(*b++, 8);
    if (!payload.bytes.empty())
        sink.put(payload.bytes.back() >> payload.tailUnusedBits, 8 - payload.tailUnusedBits);
    sink.flush();
    return true;
}

bool renderWords(const WordStream& stream, const WordList& list, std::u16string& text,
                 std::uint32_t* missingValue) {
    text.clear();
    std::size_t total = stream.count() > 0 ? stream.count() - 1 : 0;  // the spaces
    for (const std::uint32_t value : stream.indices) {
        if (value >= list.count()) {
            if (missingValue) *missingValue = value;
            return false;
        }
        total += list.length(value);
    }
    text.resize(total);
    char16_t* out = text.data();
    bool first = true;
    for (const std::uint32_t value : stream.indices) {
        if (!first) *out++ = u' ';
        first = false;
        const std::u16string_view w = list.word(value);
        std::memcpy(out, w.data(), w.size() * sizeof(char16_t));
        out += w.size();
    }
    return true;
}

TokenParse parseWordTokens(std::u16string_view text, const WordList& list, WordStream& stream) {
    stream.indices.clear();
    stream.indices.reserve(text.size() / 4 + 1);
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find(u' ', i);
        if (end == std::u16string_view::npos) end = text.size();
        const std::u16string_view token = text.substr(i, end - i);
        const auto slot = list.find(token);
        if (!slot) return {false, i, token.size()};
        stream.indices.push_back(*slot);
        i = end + 1;
    }
    return {};
}

DecodeStatus decodeWordStream(const WordStream& stream, std::uint32_t symbolBits,
                              bool checksumEnabled, Payload& payload) {
    payload = Payload{};
    payload.symbolBits = symbolBits;
    if (symbolBits == 0) return DecodeStatus::Malformed;
    std::uint32_t all = 0;
    for (const std::uint32_t value : stream.indices) all |= value;
    if (all >= kWordValues) return DecodeStatus::ValueOutOfRange;

    WordSource source(stream.indices);
    const std::uint32_t stored = checksumEnabled ? source.take(8) : 0;
    const std::uint32_t fieldBits = padFieldBits(symbolBits);
    const std::uint32_t padCount = source.take(fieldBits);
    const std::uint64_t header = (checksumEnabled ? 8u : 0u) + fieldBits;
    const std::uint64_t streamBits = std::uint64_t{kWordBits} * stream.count();
    const std::uint64_t needed = header + std::uint64_t{padCount} * symbolBits;
    if (streamBits < needed) return DecodeStatus::Malformed;

    const std::uint64_t symbolCount = (streamBits - needed) / symbolBits;
    const std::uint64_t bits = symbolCount * symbolBits;
    payload.symbolCount = symbolCount;
    payload.tailUnusedBits = bits % 8 ? static_cast<std::uint32_t>(8 - bits % 8) : 0;
    payload.bytes.resize(static_cast<std::size_t>((bits + 7) / 8));
    source.takeBytes(payload.bytes.data(), payload.bytes.size());

    if (checksumEnabled && crc8(payload.bytes) != stored) return DecodeStatus::ChecksumMismatch;
    return DecodeStatus::Ok;
}

}  // namespace morvi
