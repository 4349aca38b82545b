#include "core/whole_bytes.h"

#include <bit>
#include <cstring>

#include "core/simd.h"

namespace morvi {

using simd::copyShort;
using simd::kHeadMask;
using simd::kTailMask;
using simd::load4;
using simd::load8;
using simd::spaceMask16;
using simd::spaceMask64;

std::size_t encodeWholeBytes(const WordTextTable& table, std::span<const std::uint8_t> bytes, bool checksum,
                             char* out) {
    const std::uint64_t d = (8ull * bytes.size() + (checksum ? 8u : 0u) + kByteFieldBits) % kWordBits;
    const std::uint32_t padCount = d != 0 ? static_cast<std::uint32_t>((kWordBits - d) / 8) : 0;
    std::uint64_t acc = checksum ? crc8(bytes) : 0;
    unsigned bits = (checksum ? 8u : 0u) + kByteFieldBits;
    acc = (acc << kByteFieldBits) | padCount;
    // Every word goes out as one block of the slot's size, from its space on; the
    // first from the byte after (reading one byte into the next slot, which the
    // table always has).
    char* o = out;
    const std::size_t slot = table.slotSize();
    const char* const spaced = table.spaced(0);  // held in registers across the stores
    const unsigned slotShift = static_cast<unsigned>(std::countr_zero(slot));
    const std::uint16_t* const lengths = table.lengthsWithSpace();
    std::size_t skip = 1;
    const auto word = [&](std::uint32_t v) {
        const char* text = spaced + (std::size_t{v} << slotShift) + skip;
        if (slot == 16)
            std::memcpy(o, text, 16);
        else
            std::memcpy(o, text, slot);
        o += lengths[v] - skip;
        skip = 0;
    };
    const std::uint8_t* b = bytes.data();
    std::size_t left = bytes.size();
    // Five bytes make four words and leave the fill level as it was.
    for (; left >= 5; left -= 5, b += 5) {
        acc = (acc << 40) | (std::uint64_t{b[0]} << 32) | (std::uint64_t{b[1]} << 24) | (std::uint64_t{b[2]} << 16) |
              (std::uint64_t{b[3]} << 8) | b[4];
        word(static_cast<std::uint32_t>(acc >> (bits + 30)) & kWordMask);
        word(static_cast<std::uint32_t>(acc >> (bits + 20)) & kWordMask);
        word(static_cast<std::uint32_t>(acc >> (bits + 10)) & kWordMask);
        word(static_cast<std::uint32_t>(acc >> bits) & kWordMask);
    }
    for (; left > 0; --left) {
        acc = (acc << 8) | *b++;
        bits += 8;
        if (bits >= kWordBits) {
            bits -= kWordBits;
            word(static_cast<std::uint32_t>(acc >> bits) & kWordMask);
        }
    }
    if (bits > 0) word(static_cast<std::uint32_t>(acc << (kWordBits - bits)) & kWordMask);
    return static_cast<std::size_t>(o - out);
}

namespace {

template <class Probe>
std::optional<std::size_t> decodeWholeBytesWith(const Probe probe, std::string_view text, bool checksum,
                                                std::uint8_t* out) {
    const std::size_t n = text.size();
    // The text is read where it lies, not copied: a copy would be read at once,
    // before its stores are done, which costs more than the whole line. Past its
    // end it reads as spaces. A line under 16 bytes is moved to the end of 16
    // bytes of spaces, so that the 16 bytes before its end can always be read.
    const char* src = text.data();
    char shortLine[16];
    if (n < 16) {
        std::memset(shortLine, ' ', 16);
        copyShort(shortLine + 16 - n, src, n);
        src = shortLine + 16 - n;
    }
    // A token in the last 12 bytes is read from a copy of the last 16 (then
    // zeros): its 12 bytes from where it starts lie in there.
    char tail[32];
    std::memcpy(tail, src + n - 16, 16);
    std::memset(tail + 16, 0, 16);
    const std::uintptr_t toTail = reinterpret_cast<std::uintptr_t>(tail + 16) - reinterpret_cast<std::uintptr_t>(src + n);
    // Space marks for each 64 bytes; those of the last block, which holds position
    // n, from the marks of the last 16 bytes, shifted, with every place from n on
    // marked.
    std::uint64_t marks[kMaxWholeBytesText / 64 + 1];
    const std::size_t whole = n / 64;
    for (std::size_t b = 0; b < whole; ++b) marks[b] = spaceMask64(src + 64 * b);
    {
        const std::uint64_t lastMarks = spaceMask16(src + n - 16);
        std::uint64_t m = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::size_t q = 64 * whole + 16 * k;
            const std::uint64_t part = q + 16 <= n ? spaceMask16(src + q)
                                       : q >= n    ? 0xFFFF
                                                   : ((lastMarks >> (q + 16 - n)) | (0xFFFFu << (n - q))) & 0xFFFF;
            m |= part << (16 * k);
        }
        marks[whole] = m;
    }
    const unsigned headerBits = (checksum ? 8u : 0u) + kByteFieldBits;
    std::uint8_t* o = out;
    // The spaces of the 64 bytes from base on, those before the token cleared.
    std::size_t base = 0;
    std::uint64_t spaces = marks[0];
    std::size_t pos = 0, stop = 0;
    // The next token: its slot, or kNoSlot. Kept inline: a call for every word
    // costs the short lines this way is for a good part of their time.
    const auto next = [&]() __attribute__((always_inline)) -> std::uint32_t {
        while (spaces == 0) {
            base += 64;
            spaces = marks[base / 64];
        }
        stop = base + static_cast<std::size_t>(std::countr_zero(spaces));
        spaces &= spaces - 1;
        const std::size_t length = stop - pos;
        if (length > 12) return WordTextTable::kNoSlot;
        // Where the token's 12 bytes are: in the text, or near its end in the copy
        // (chosen without a branch, which would go wrong once a line).
        const std::uintptr_t nearEnd = pos + 12 > n ? ~std::uintptr_t{0} : 0;
        const char* const t =
            reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(src + pos) + (toTail & nearEnd));
        // Most words fit in eight bytes: their lookup needs no tail.
        if (length <= 8) [[likely]]
            return probe(load8(t) & kHeadMask[length], 0, length);
        return probe(load8(t), load4(t + 8) & kTailMask[length], length);
    };
    // The header lies in the first word.
    const std::uint32_t first = next();
    if (first == WordTextTable::kNoSlot) return std::nullopt;
    const std::uint32_t header = first >> (kWordBits - headerBits);
    std::uint64_t acc = first;
    unsigned bits = kWordBits - headerBits;
    std::uint64_t words = 1;
    while (stop != n) {
        pos = stop + 1;
        const std::uint32_t slot = next();
        if (slot == WordTextTable::kNoSlot) return std::nullopt;
        ++words;
        // A word brings 10 bits to the 0-9 held: one byte out, or two. The second
        // is stored every time and kept only when it is due.
        acc = (acc << kWordBits) | slot;
        bits += kWordBits;
        const unsigned two = bits >= 16 ? 1u : 0u;
        o[0] = static_cast<std::uint8_t>(acc >> (bits - 8));
        o[1] = static_cast<std::uint8_t>(acc >> ((bits - 16) & 63));
        o += 1 + two;
        bits -= 8 + 8 * two;
    }
    // Without the checksum a first word alone holds a byte.
    if (bits >= 8) *o++ = static_cast<std::uint8_t>(acc >> (bits - 8));
    const std::uint32_t padCount = header & ((1u << kByteFieldBits) - 1);
    const std::uint64_t streamBits = kWordBits * words;
    const std::uint64_t needed = headerBits + 8ull * padCount;
    if (streamBits < needed) return std::nullopt;
    const std::size_t size = static_cast<std::size_t>((streamBits - needed) / 8);
    if (checksum && crc8({out, size}) != (header >> kByteFieldBits)) return std::nullopt;
    return size;
}

}  // namespace

std::optional<std::size_t> decodeWholeBytes(const WordTextTable& table, std::string_view text, bool checksum,
                                            std::uint8_t* out) {
    if (text.empty() || text.size() > kMaxWholeBytesText) return std::nullopt;
    if (table.usualShape()) return decodeWholeBytesWith(table.usualProber(), text, checksum, out);
    return decodeWholeBytesWith(table.prober(), text, checksum, out);
}

}  // namespace morvi