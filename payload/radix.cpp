#include "payload/radix.h"

#include <array>
#include <atomic>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvi {

namespace {

constexpr std::string_view kAlphabets[6] = {
    "01",
    "01234567",
    "0123456789",
    "0123456789ABCDEF",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/",
};

constexpr std::uint8_t kNotInAlphabet = 0xFF;

using SymbolTable = std::array<std::uint8_t, 256>;

constexpr SymbolTable makeTable(std::string_view alphabet) {
    SymbolTable table{};
    for (auto& v : table) v = kNotInAlphabet;
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<std::uint8_t>(alphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}

constexpr std::array<SymbolTable, 6> kTables = {
    makeTable(kAlphabets[0]), makeTable(kAlphabets[1]), makeTable(kAlphabets[2]),
    makeTable(kAlphabets[3]), makeTable(kAlphabets[4]), makeTable(kAlphabets[5]),
};

// The validation kind of a format: its index in the Raw list, Binary 0 to Base64 5.
int kindOf(Format format) {
    const int k = static_cast<int>(format);
    return k >= static_cast<int>(Format::Binary) && k <= static_cast<int>(Format::Base64) ? k : -1;
}

}  // namespace

std::string_view alphabetOf(Format format) {
    const int k = kindOf(format);
    return k < 0 ? std::string_view() : kAlphabets[k];
}

std::size_t findInvalidSymbol(Format format, std::string_view text) {
    const int k = kindOf(format);
    if (k < 0) return text.empty() ? kNoInvalidSymbol : 0;
    const SymbolTable& table = kTables[k];
    const bool spacing = format != Format::Decimal;  // a number's digits are not grouped
    for (std::size_t i = 0; i < text.size(); ++i)
        if (table[static_cast<std::uint8_t>(text[i])] == kNotInAlphabet && !(spacing && isDigitSpacing(text[i])))
            return i;
    return kNoInvalidSymbol;
}

namespace {

constexpr std::uint8_t kNotADigit = 0xFF;

}  // namespace

bool RadixPacker::begin(Format format, bool eitherCase) {
    if (!isRadixFormat(format)) return false;
    const std::string_view alphabet = alphabetOf(format);
    values_.fill(kNotADigit);
    for (std::size_t i = 0; i < alphabet.size(); ++i) values_[static_cast<std::uint8_t>(alphabet[i])] = static_cast<std::uint8_t>(i);
    if (eitherCase && (format == Format::Hex || format == Format::Base32))
        for (char c = 'a'; c <= 'z'; ++c) values_[static_cast<std::uint8_t>(c)] = values_[static_cast<std::uint8_t>(c - 'a' + 'A')];
    bits_ = *symbolBitsFor(format);
    acc_ = 0;
    pending_ = 0;
    digits_ = 0;
    return true;
}

namespace {

// RadixPacker::pack for one width, known when compiled: the loops unroll and
// the shifts are constants.
template <std::uint32_t Bits>
std::size_t packDigits(const std::array<std::uint8_t, 256>& values, const unsigned char* p, std::size_t size,
                       std::uint8_t* out, std::size_t& made, std::uint64_t& accIo, std::uint32_t& pendingIo,
                       std::uint64_t& digitsIo, bool& bad) {
    std::uint64_t acc = accIo;
    std::uint32_t pending = pendingIo;
    std::size_t n = 0;  // a local count: stores through out could otherwise alias made
    std::size_t i = 0;
    std::size_t spacing = 0;  // characters skipped between digits
    for (bool resume = true; resume;) {
        resume = false;
        // Eight digits at a time (at most 48 bits, on top of fewer than 8 pending);
        // a block with a character outside the alphabet is left to the loop below.
        for (; i + 8 <= size; i += 8) {
            std::uint64_t block = 0;
            std::uint8_t seen = 0;
            for (int k = 0; k < 8; ++k) {
                const std::uint8_t v = values[p[i + k]];
                seen |= v;
                block = (block << Bits) | v;
            }
            if ((seen & 0x80) != 0) break;
            acc = (acc << (8 * Bits)) | block;
            pending += 8 * Bits;
            while (pending >= 8) {
                pending -= 8;
                out[n++] = static_cast<std::uint8_t>(acc >> pending);
            }
            acc &= (std::uint64_t{1} << pending) - 1;
        }
        for (; i < size; ++i) {
            const std::uint8_t v = values[p[i]];
            if (v == kNotADigit) {
                if (isDigitSpacing(static_cast<char>(p[i]))) {
                    ++spacing;
                    ++i;
                    resume = true;  // the blocks again after a space or line break
                    break;
                }
                bad = true;
                break;
            }
            acc = (acc << Bits) | v;
            pending += Bits;
            if (pending >= 8) {
                pending -= 8;
                out[n++] = static_cast<std::uint8_t>(acc >> pending);
                acc &= (std::uint64_t{1} << pending) - 1;
            }
        }
    }
    made = n;
    accIo = acc;
    pendingIo = pending;
    digitsIo += i - spacing;
    return i;
}

}  // namespace

std::size_t RadixPacker::pack(const char* text, std::size_t size, std::uint8_t* out, std::size_t room,
                              std::size_t& written, bool& bad) {
    bad = false;
    // The digits whose whole bytes fit the room: pending + n * bits < 8 * (room + 1).
    const std::uint64_t fit = (8 * (std::uint64_t{room} + 1) - 1 - pending_) / bits_;
    if (fit < size) size = static_cast<std::size_t>(fit);
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    std::uint64_t acc = acc_;
    std::size_t read = 0;
    switch (bits_) {
        case 1: read = packDigits<1>(values_, p, size, out, written, acc, pending_, digits_, bad); break;
        case 3: read = packDigits<3>(values_, p, size, out, written, acc, pending_, digits_, bad); break;
        case 4: read = packDigits<4>(values_, p, size, out, written, acc, pending_, digits_, bad); break;
        case 5: read = packDigits<5>(values_, p, size, out, written, acc, pending_, digits_, bad); break;
        default: read = packDigits<6>(values_, p, size, out, written, acc, pending_, digits_, bad); break;
    }
    acc_ = static_cast<std::uint32_t>(acc);
    return read;
}

std::size_t RadixPacker::digitsIn(const char* text, std::size_t size, std::uint64_t& digits, bool& bad) const {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0, spacing = 0;
    for (;;) {
        // Eight at a time: a character outside the alphabet maps to 0xFF.
        for (; i + 8 <= size; i += 8) {
            std::uint8_t seen = 0;
            for (int k = 0; k < 8; ++k) seen |= values_[p[i + k]];
            if ((seen & 0x80) != 0) break;
        }
        while (i < size && values_[p[i]] != kNotADigit) ++i;
        if (i == size || !isDigitSpacing(static_cast<char>(p[i]))) break;
        ++spacing;
        ++i;
    }
    bad = i < size;
    digits = i - spacing;
    return i;
}

bool RadixPacker::last(std::uint8_t& byte, std::uint32_t& tailUnused) const {
    if (pending_ == 0) return false;
    byte = static_cast<std::uint8_t>(acc_ << (8 - pending_));
    tailUnused = 8 - pending_;
    return true;
}

bool RadixUnpacker::begin(Format format) {
    if (!isRadixFormat(format)) return false;
    alphabet_ = alphabetOf(format).data();
    bits_ = *symbolBitsFor(format);
    acc_ = 0;
    have_ = 0;
    kept_ = false;
    keptByte_ = 0;
    finishing_ = false;
    return true;
}

// Digits out while whole ones are held and out has room. Works on locals: the
// stores through out (chars) could otherwise alias every member and count.
void RadixUnpacker::emit(char* out, std::size_t room, std::size_t& written) {
    const std::uint32_t bits = bits_, mask = (1u << bits) - 1;
    const char* alphabet = alphabet_;
    std::uint64_t acc = acc_;
    std::uint32_t have = have_;
    std::size_t n = written;
    while (have >= bits && n < room) {
        have -= bits;
        out[n++] = alphabet[(acc >> have) & mask];
    }
    acc_ = static_cast<std::uint32_t>(acc & ((std::uint64_t{1} << have) - 1));
    have_ = have;
    written = n;
}

namespace {

// The two hex digits of each byte.
constexpr auto kHexPairs = [] {
    std::array<std::array<char, 2>, 256> pairs{};
    for (std::size_t b = 0; b < pairs.size(); ++b) pairs[b] = {kAlphabets[3][b >> 4], kAlphabets[3][b & 15]};
    return pairs;
}();

// The two Base64 digits of each twelve bits (8 KiB).
constexpr auto kBase64Pairs = [] {
    std::array<std::array<char, 2>, 4096> pairs{};
    for (std::size_t v = 0; v < pairs.size(); ++v) pairs[v] = {kAlphabets[5][v >> 6], kAlphabets[5][v & 63]};
    return pairs;
}();

std::atomic<bool> blocksAllowed{true};

#if defined(__SSE2__)
// Sixteen bytes as their 32 hex digits (upper case), with SSE2, which every
// x86-64 has: each nibble n becomes '0' + n, and 7 more past 9.
void hexDigits16(const std::uint8_t* in, char* out) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i low = _mm_set1_epi8(0x0F);
    const __m128i high = _mm_and_si128(_mm_srli_epi16(x, 4), low);
    const __m128i lows = _mm_and_si128(x, low);
    const auto digits = [](__m128i n) {
        const __m128i past9 = _mm_cmpgt_epi8(n, _mm_set1_epi8(9));
        return _mm_add_epi8(_mm_add_epi8(n, _mm_set1_epi8('0')), _mm_and_si128(past9, _mm_set1_epi8('A' - '9' - 1)));
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), digits(_mm_unpacklo_epi8(high, lows)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), digits(_mm_unpackhi_epi8(high, lows)));
}
static_assert(kAlphabets[3] == "0123456789ABCDEF", "the digits hexDigits16 makes");
#endif

// Whole groups of digits at once: a group is the fewest whole bytes that are
// whole digits (one byte for hex and binary, three for octal and Base64, five for
// Base32), its digits cut with shifts known when compiled.
template <std::uint32_t Bits>
struct DigitGroup {
    static constexpr std::uint32_t kBits = Bits == 1 || Bits == 4 ? 8 : Bits == 5 ? 40 : 24;
    static constexpr std::size_t kBytes = kBits / 8, kDigits = kBits / Bits;

    // Written out by index_sequence: the compiler need not unroll a loop for them.
    template <std::size_t... K>
    static std::uint64_t load(const std::uint8_t* p, std::index_sequence<K...>) {
        return ((std::uint64_t{p[K]} << (kBits - 8 * (K + 1))) | ...);
    }
    static std::uint64_t load(const std::uint8_t* p) { return load(p, std::make_index_sequence<kBytes>()); }
    template <std::size_t... K>
    static void put(const char* alphabet, std::uint64_t g, char* out, std::index_sequence<K...>) {
        ((out[K] = alphabet[(g >> (kBits - Bits * (K + 1))) & ((1u << Bits) - 1)]), ...);
    }
    static void put(const char* alphabet, std::uint64_t g, char* out) {
        if constexpr (Bits == 4) {
            std::memcpy(out, kHexPairs[g].data(), 2);  // both digits of a byte in one store
        } else if constexpr (Bits == 6) {
            std::memcpy(out, kBase64Pairs[g >> 12].data(), 2);  // two digits of twelve bits at a time
            std::memcpy(out + 2, kBase64Pairs[g & 0xFFF].data(), 2);
        } else {
            put(alphabet, g, out, std::make_index_sequence<kDigits>());
        }
    }

    // The groups that start with the kept byte and go on in bytes[0..size), while
    // a byte is left after them and out has room; keeps the byte after the last
    // group. Returns the bytes taken from `bytes`.
    static std::size_t unpack(const char* alphabet, std::uint8_t& kept, const std::uint8_t* bytes, std::size_t size,
                              char* out, std::size_t room, std::size_t& written) {
        std::size_t n = written;
        if (size < kBytes || n + kDigits > room) return 0;
        std::uint64_t g = kept;
        for (std::size_t k = 0; k + 1 < kBytes; ++k) g = (g << 8) | bytes[k];
        put(alphabet, g, out + n);
        n += kDigits;
        std::size_t j = kBytes - 1;
#if defined(__SSE2__)
        if constexpr (Bits == 4) {
            if (blocksAllowed.load(std::memory_order_relaxed))
                for (; j + 16 < size && n + 32 <= room; j += 16, n += 32) hexDigits16(bytes + j, out + n);
        }
#endif
        for (; j + kBytes < size && n + kDigits <= room; j += kBytes, n += kDigits) put(alphabet, load(bytes + j), out + n);
        kept = bytes[j];
        written = n;
        return j + 1;
    }
};

}  // namespace

void RadixUnpacker::useBlocks(bool allowed) { blocksAllowed.store(allowed, std::memory_order_relaxed); }

std::size_t RadixUnpacker::unpack(const std::uint8_t* bytes, std::size_t size, char* out, std::size_t room,
                                  std::size_t& written) {
    written = 0;
    emit(out, room, written);
    std::size_t i = 0;
    // Every byte given but the last is certainly whole, and so is the kept one once
    // a byte came after it. A byte at a time until the digits made end with a byte
    // (the kept one starts a group), whole groups, then a byte at a time again.
    const auto step = [&] {
        if (kept_) {
            acc_ = (acc_ << 8) | keptByte_;
            have_ += 8;
        }
        keptByte_ = bytes[i++];
        kept_ = true;
        emit(out, room, written);
    };
    while (i < size && have_ < bits_ && !(kept_ && have_ == 0)) step();
    if (i < size && kept_ && have_ == 0) {
        const std::uint8_t* rest = bytes + i;
        const std::size_t left = size - i;
        switch (bits_) {
            case 1: i += DigitGroup<1>::unpack(alphabet_, keptByte_, rest, left, out, room, written); break;
            case 3: i += DigitGroup<3>::unpack(alphabet_, keptByte_, rest, left, out, room, written); break;
            case 4: i += DigitGroup<4>::unpack(alphabet_, keptByte_, rest, left, out, room, written); break;
            case 5: i += DigitGroup<5>::unpack(alphabet_, keptByte_, rest, left, out, room, written); break;
            default: i += DigitGroup<6>::unpack(alphabet_, keptByte_, rest, left, out, room, written); break;
        }
    }
    while (i < size && have_ < bits_) step();
    return i;
}

bool RadixUnpacker::finish(std::uint32_t tailUnused, char* out, std::size_t room, std::size_t& written) {
    written = 0;
    if (!finishing_) {
        finishing_ = true;
        if (kept_ && tailUnused < 8) {
            acc_ = (acc_ << (8 - tailUnused)) | (keptByte_ >> tailUnused);
            have_ += 8 - tailUnused;
        }
        kept_ = false;
    }
    emit(out, room, written);
    return have_ < bits_;  // bits left over that make no whole digit are no part of the text
}

PayloadResult radixToPayload(Format format, std::string_view text) {
    PayloadResult result;
    RadixPacker packer;
    if (!packer.begin(format, false)) {
        result.error = {Status::NoConversion};
        return result;
    }
    Payload& p = result.payload;
    p.symbolBits = packer.symbolBits();
    p.bytes.resize(text.size() * p.symbolBits / 8 + 1);  // room for every whole byte
    std::size_t written = 0;
    bool bad = false;
    const std::size_t read = packer.pack(text.data(), text.size(), p.bytes.data(), p.bytes.size(), written, bad);
    if (bad) {
        result.payload = Payload();
        result.error = {Status::InvalidSymbol, read};
        return result;
    }
    p.bytes.resize(written);
    p.symbolCount = packer.digits();
    std::uint8_t last = 0;
    if (packer.last(last, p.tailUnusedBits)) p.bytes.push_back(last);
    return result;
}

RadixText payloadToRadix(Format format, const Payload& payload) {
    RadixText result;
    RadixUnpacker unpacker;
    if (!unpacker.begin(format)) {
        result.error = {Status::NoConversion};
        return result;
    }
    result.text.resize(8 * payload.bytes.size() / *symbolBitsFor(format) + 1);
    char* const out = result.text.data();
    const std::size_t room = result.text.size();
    std::size_t total = 0, written = 0;
    unpacker.unpack(payload.bytes.data(), payload.bytes.size(), out, room, total);
    unpacker.finish(payload.bytes.empty() ? 0 : payload.tailUnusedBits, out + total, room - total, written);
    result.text.resize(total + written);
    return result;
}

}  // namespace morvi
