#include "core/stream_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The command line reads text with this conversion; the fallback lookup uses it
// too, so that a token reads the same whichever way it is found.
#include "payload/text.h"

namespace morvi {

namespace {

constexpr std::uint32_t kWordMask = kWordValues - 1;

// Marks the bytes that hold a space (high bit of the byte). Bytes above the first
// space may be marked falsely; only the lowest mark is used.
inline std::uint64_t spaceBytes(std::uint64_t bytes) {
    const std::uint64_t x = bytes ^ 0x2020202020202020ull;
    return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
}

// One bit for each of the 16 bytes at p that is a space (bit i: p[i]). SSE2 where
// the target has it (every x86-64), eight bytes at a time elsewhere.
inline std::uint64_t spaceMask16(const char* p) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
#else
    std::uint64_t m = 0;
    for (int k = 0; k < 2; ++k) {
        std::uint64_t x;
        std::memcpy(&x, p + 8 * k, 8);
        if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
        x ^= 0x2020202020202020ull;
        // The high bit of each zero byte, exactly (no borrow runs between bytes),
        // then those eight bits gathered into one byte.
        const std::uint64_t low = 0x7F7F7F7F7F7F7F7Full;
        const std::uint64_t zero = ~(((x & low) + low) | x | low);
        m |= (((zero >> 7) * 0x0102040810204080ull) >> 56) << (8 * k);
    }
    return m;
#endif
}

// The same for 64 bytes.
inline std::uint64_t spaceMask64(const char* p) {
    return spaceMask16(p) | spaceMask16(p + 16) << 16 | spaceMask16(p + 32) << 32 | spaceMask16(p + 48) << 48;
}

// memcpy for the few bytes of a short line, in blocks of a fixed size that the
// compiler writes inline (the last block overlapping the one before).
inline void copyShort(char* to, const char* from, std::size_t n) {
    if (n >= 16) {
        for (std::size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + n - 4, 4);
        if (n >= 8) {
            std::memcpy(to + 4, from + 4, 4);
            std::memcpy(to + n - 8, from + n - 8, 4);
        }
        std::memcpy(to, &a, 4);
        std::memcpy(to + n - 4, &b, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

// The low n (0..7) bytes.
inline std::uint64_t lowBytes(std::size_t n) { return (std::uint64_t{1} << (8 * n)) - 1; }

// The bytes 0-7 and 8-11 of a token of each length up to 12.
constexpr auto kHeadMask = [] {
    std::array<std::uint64_t, 13> m{};
    for (std::size_t n = 0; n < m.size(); ++n) m[n] = n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
    return m;
}();
constexpr auto kTailMask = [] {
    std::array<std::uint32_t, 13> m{};
    for (std::size_t n = 9; n < m.size(); ++n) m[n] = n >= 12 ? ~std::uint32_t{0} : (std::uint32_t{1} << (8 * (n - 8))) - 1;
    return m;
}();

inline std::uint64_t load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

inline std::uint32_t load4(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

// Bytes 0-7 and 8-11 of a text of at most 12 bytes, zero past its end, reading no
// byte outside it.
inline void packShort(const char* p, std::size_t length, std::uint64_t& head, std::uint32_t& tail) {
    tail = 0;
    if (length >= 8) {
        head = load8(p);
        for (std::size_t i = 8; i < length; ++i) tail |= std::uint32_t{static_cast<std::uint8_t>(p[i])} << (8 * (i - 8));
    } else if (length >= 4) {
        // Two four-byte reads that overlap: the shared bytes agree.
        head = load4(p) | (std::uint64_t{load4(p + length - 4)} << (8 * (length - 4)));
    } else {
        head = 0;
        for (std::size_t i = 0; i < length; ++i) head |= std::uint64_t{static_cast<std::uint8_t>(p[i])} << (8 * i);
    }
}

}  // namespace

WordTextTable::WordTextTable(const WordList& list) : list_(&list) {
    const std::uint32_t usable = list.count() < kWordValues ? list.count() : kWordValues;
    std::vector<std::string> utf8(list.count());
    for (std::uint32_t k = 0; k < list.count(); ++k) {
        utf8[k] = utf16ToUtf8(list.word(k));
        if (utf8[k].size() + 2 > longestToken_) longestToken_ = utf8[k].size() + 2;
    }
    // A token longer than this is no word: each UTF-8 byte gives at most one unit.
    if (longestToken_ < 3 * kMaxWordUnits + 2) longestToken_ = 3 * kMaxWordUnits + 2;

    for (std::uint32_t k = 0; k < usable; ++k)
        if (utf8[k].size() + 1 > longest_) longest_ = utf8[k].size() + 1;
    while (slotSize_ < longest_) {
        slotSize_ *= 2;
        ++slotShift_;
    }
    spaced_.assign((kWordValues + 1) * slotSize_, '\0');
    spacedLength_.assign(kWordValues + 1, 0);
    complete_ = usable == kWordValues;
    for (std::uint32_t k = 0; k < usable; ++k) {
        spaced_[k * slotSize_] = ' ';
        std::memcpy(&spaced_[k * slotSize_ + 1], utf8[k].data(), utf8[k].size());
        spacedLength_[k] = static_cast<std::uint16_t>(utf8[k].size() + 1);
    }

    // Only words whose UTF-8 reads back as the same units are found byte for byte;
    // the others (lone surrogates), and words from slot 1024 on, only through the
    // fallback, which sees what the conversion of the token gives.
    std::vector<std::uint32_t> shortSlots;
    for (std::uint32_t k = 0; k < usable; ++k) {
        const std::string& w = utf8[k];
        if (utf8ToUtf16(w) != list.word(k)) continue;
        if (w.size() > 12) {
            longWords_.emplace(w, k);  // a later duplicate leaves the lower slot
        } else {
            shortSlots.push_back(k);
        }
    }
    // The list is known when it loads: a perfect hash of its words, found by trying
    // multipliers and, when none fits, a larger table. Should every try fail (a list
    // made to defeat it), the index stays empty and each word goes the slow way.
    std::size_t size = 64;
    while (size < 2 * shortSlots.size()) size *= 2;
    const std::uint64_t candidates[] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                                        0xC2B2AE3D27D4EB4Full, 0xD6E8FEB86659FD93ull, 0xFF51AFD7ED558CCDull,
                                        0xC4CEB9FE1A85EC53ull, 0x2545F4914F6CDD1Dull};
    bool built = false;
    for (int grow = 0; grow < 3 && !built; ++grow, size *= 2)
        for (const std::uint64_t m : candidates)
            if ((built = buildIndex(utf8, shortSlots, size, m))) break;
    if (!built) {
        table_.assign(1, Entry{0, 0, 0xFFFF, kNoSlot});
        displacement_.assign(2, 0);
        mask_ = 0;
        bucketShift_ = 63;
    }
}

bool WordTextTable::buildIndex(const std::vector<std::string>& utf8, const std::vector<std::uint32_t>& slots,
                               std::size_t size, std::uint64_t multiplier) {
    struct Key {
        std::uint64_t head;
        std::uint32_t tail;
        std::uint16_t length, slot;
        std::uint64_t hash;
    };
    const unsigned sizeBits = static_cast<unsigned>(std::countr_zero(size));
    const unsigned bucketBits = sizeBits > 2 ? sizeBits - 2 : 1;  // about two words a bucket
    std::vector<std::vector<Key>> buckets(std::size_t{1} << bucketBits);
    std::vector<Key> keys;
    for (const std::uint32_t k : slots) {
        const std::string& w = utf8[k];
        char block[16] = {};
        std::memcpy(block, w.data(), w.size());
        Key key{load8(block), static_cast<std::uint32_t>(load8(block + 8)), static_cast<std::uint16_t>(w.size()),
                static_cast<std::uint16_t>(k), 0};
        bool duplicate = false;  // the lower slot stays
        for (const Key& other : keys)
            duplicate = duplicate || (other.head == key.head && other.tail == key.tail && other.length == key.length);
        if (duplicate) continue;
        key.hash = (key.head + key.length + (std::uint64_t{key.tail} << 29)) * multiplier;
        keys.push_back(key);
        buckets[key.hash >> (64 - bucketBits)].push_back(key);
    }
    std::vector<std::size_t> order(buckets.size());
    for (std::size_t b = 0; b < order.size(); ++b) order[b] = b;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

    std::vector<Entry> table(size, Entry{0, 0, 0xFFFF, kNoSlot});
    std::vector<std::uint16_t> displacement(buckets.size(), 0);
    const std::size_t mask = size - 1;
    for (const std::size_t b : order) {
        const std::vector<Key>& bucket = buckets[b];
        if (bucket.empty()) break;
        bool placed = false;
        for (std::size_t d = 0; d < size && !placed; ++d) {
            placed = true;
            for (std::size_t i = 0; i < bucket.size() && placed; ++i) {
                const std::size_t at = (static_cast<std::size_t>(bucket[i].hash >> 32) ^ d) & mask;
                placed = table[at].slot == kNoSlot;
                for (std::size_t j = 0; j < i && placed; ++j)
                    placed = ((static_cast<std::size_t>(bucket[j].hash >> 32) ^ d) & mask) != at;
            }
            if (placed) {
                displacement[b] = static_cast<std::uint16_t>(d);
                for (const Key& key : bucket)
                    table[(static_cast<std::size_t>(key.hash >> 32) ^ d) & mask] = {key.head, key.tail, key.length,
                                                                                   key.slot};
            }
        }
        if (!placed) return false;
    }
    table_ = std::move(table);
    displacement_ = std::move(displacement);
    multiplier_ = multiplier;
    mask_ = mask;
    bucketShift_ = 64 - bucketBits;
    return true;
}

std::optional<std::uint32_t> WordTextTable::fallback(std::string_view token) const {
    if (token.size() + 2 > longestToken_) return std::nullopt;
    return list_->find(utf8ToUtf16(token));
}

std::optional<std::uint32_t> WordTextTable::find(std::string_view token) const {
    if (token.size() <= 12) {
        std::uint64_t head;
        std::uint32_t tail;
        packShort(token.data(), token.size(), head, tail);
        const std::uint32_t slot = probe(head, tail, token.size());
        if (slot != kNoSlot) return slot;
    } else if (const auto it = longWords_.find(std::string(token)); it != longWords_.end()) {
        return it->second;
    }
    return fallback(token);
}

// ---------------------------------------------------------------------------

Error StreamEncoder::begin(const WordTextTable& table, const StreamEncoding& e) {
    table_ = &table;
    error_ = {};
    acc_ = 0;
    bits_ = 0;
    words_ = 0;
    finished_ = false;
    pendingStart_ = pendingEnd_ = 0;
    out_ = nullptr;
    if (pending_.size() != 2 * table.longestWithSpace() + 16) pending_.assign(2 * table.longestWithSpace() + 16, '\0');
    remaining_ = e.byteCount;
    tailUnused_ = e.tailUnusedBits;

    const std::uint32_t s = e.symbolBits;
    const bool badWidth = s == 0 || s > 64;
    const bool badTail = e.tailUnusedBits > 7 || (e.byteCount == 0 && e.tailUnusedBits != 0);
    const std::uint64_t payloadBits = 8 * e.byteCount - e.tailUnusedBits;
    if (badWidth || badTail || e.byteCount > (~std::uint64_t{0} >> 4) || (s <= kWordBits && payloadBits % s != 0)) {
        error_.status = Status::InvalidPayload;
        return error_;
    }
    const std::uint32_t fieldBits = padFieldBits(s);
    const std::uint32_t header = (e.checksum ? 8u : 0u) + fieldBits;
    std::uint32_t padCount = 0;
    if (s <= kWordBits) {  // wider symbols never fit into the fill: no field, padCount 0
        const std::uint64_t d = (payloadBits + header) % kWordBits;
        if (d != 0) padCount = static_cast<std::uint32_t>((kWordBits - d) / s);
    }
    if (e.checksum) {
        acc_ = e.crc;
        bits_ = 8;
    }
    acc_ = (acc_ << fieldBits) | padCount;
    bits_ += fieldBits;
    if (bits_ >= kWordBits) {
        bits_ -= kWordBits;
        put(static_cast<std::uint32_t>(acc_ >> bits_) & kWordMask);
    }
    return error_;
}

bool StreamEncoder::put(std::uint32_t value) {
    const std::uint32_t length = table_->lengthWithSpace(value);
    if (length == 0) {
        error_ = {Status::NoWordForValue, 0, 0, value};
        return false;
    }
    // The first word has no separator before it.
    const std::size_t skip = words_ == 0 ? 1 : 0;
    if (pendingEnd_ == 0 && out_ && out_->size - out_->pos >= table_->slotSize()) {
        // Room enough: straight out, as one block of the slot's size.
        std::memcpy(static_cast<char*>(out_->data) + out_->pos, table_->spaced(value) + skip, table_->slotSize() - skip);
        out_->pos += length - skip;
        ++words_;
        return true;
    }
    std::memcpy(pending_.data() + pendingEnd_, table_->spaced(value) + skip, length - skip);
    pendingEnd_ += length - skip;
    ++words_;
    return true;
}

bool StreamEncoder::drain(OutBuffer& out) {
    const std::size_t room = out.size - out.pos;
    std::size_t n = pendingEnd_ - pendingStart_;
    if (n > room) n = room;
    if (n > 0) std::memcpy(static_cast<char*>(out.data) + out.pos, pending_.data() + pendingStart_, n);
    out.pos += n;
    pendingStart_ += n;
    if (pendingStart_ < pendingEnd_) return false;
    pendingStart_ = pendingEnd_ = 0;
    return true;
}

Error StreamEncoder::encode(InBuffer& in, OutBuffer& out) {
    if (!error_.ok() || !table_) return error_;
    if (finished_ || in.size - in.pos > remaining_) {
        error_.status = Status::ByteCountMismatch;
        return error_;
    }
    const auto* src = static_cast<const std::uint8_t*>(in.data);
    char* dst = static_cast<char*>(out.data);
    out_ = &out;
    const std::size_t slot = table_->slotSize();
    for (;;) {
        if (pendingEnd_ != pendingStart_ && !drain(out)) return error_;
        // Five bytes make four whole words and leave the fill level as it was. The
        // last byte of the payload (which may end early) never goes this way.
        if (words_ > 0 && remaining_ > 5 && in.size - in.pos >= 5) {
            std::size_t blocks = (in.size - in.pos) / 5;
            const std::uint64_t beforeLast = remaining_ > 0 ? (remaining_ - 1) / 5 : 0;
            if (blocks > beforeLast) blocks = beforeLast;
            const std::size_t roomBlocks = (out.size - out.pos) / (4 * slot);
            if (blocks > roomBlocks) blocks = roomBlocks;
            const std::uint8_t* b = src + in.pos;
            char* o = dst + out.pos;
            std::uint64_t acc = acc_;
            const unsigned bits = bits_;
            bool bad = false;
            std::uint32_t badValue = 0;
            const auto word = [&](std::uint32_t v) {
                const std::uint32_t length = table_->lengthWithSpace(v);
                if (length == 0 && !bad) {
                    bad = true;
                    badValue = v;
                }
                if (slot == 16)
                    std::memcpy(o, table_->spaced(v), 16);
                else
                    std::memcpy(o, table_->spaced(v), slot);
                o += length;
            };
            std::size_t done = 0;
            for (; done < blocks; ++done, b += 5) {
                acc = (acc << 40) | (std::uint64_t{b[0]} << 32) | (std::uint64_t{b[1]} << 24) |
                      (std::uint64_t{b[2]} << 16) | (std::uint64_t{b[3]} << 8) | b[4];
                word(static_cast<std::uint32_t>(acc >> (bits + 30)) & kWordMask);
                word(static_cast<std::uint32_t>(acc >> (bits + 20)) & kWordMask);
                word(static_cast<std::uint32_t>(acc >> (bits + 10)) & kWordMask);
                word(static_cast<std::uint32_t>(acc >> bits) & kWordMask);
                if (bad) {
                    error_ = {Status::NoWordForValue, 0, 0, badValue};
                    return error_;
                }
            }
            words_ += 4 * done;
            acc_ = acc;
            in.pos += 5 * done;
            remaining_ -= 5 * done;
            out.pos = static_cast<std::size_t>(o - dst);
        }
        if (in.pos == in.size) return error_;
        // One byte at a time: the first word, the last byte, or little room.
        const std::uint8_t byte = src[in.pos++];
        --remaining_;
        const unsigned n = remaining_ == 0 ? 8 - tailUnused_ : 8;
        acc_ = (acc_ << n) | (byte >> (8 - n));
        bits_ += n;
        if (bits_ >= kWordBits) {
            bits_ -= kWordBits;
            if (!put(static_cast<std::uint32_t>(acc_ >> bits_) & kWordMask)) return error_;
        }
    }
}

std::size_t StreamEncoder::finish(OutBuffer& out, Error& error) {
    if (error_.ok() && table_ && !finished_) {
        if (remaining_ != 0) {
            error_.status = Status::ByteCountMismatch;
        } else {
            finished_ = true;
            out_ = &out;
            if (bits_ > 0) put(static_cast<std::uint32_t>(acc_ << (kWordBits - bits_)) & kWordMask);
            bits_ = 0;
        }
    }
    error = error_;
    if (!error_.ok()) return 0;
    drain(out);
    return pendingEnd_ - pendingStart_;
}

// ---------------------------------------------------------------------------

Error StreamDecoder::begin(const WordTextTable& table, std::uint32_t symbolBits, bool checksum) {
    table_ = &table;
    error_ = {};
    symbolBits_ = symbolBits;
    checksum_ = checksum;
    headerBits_ = (checksum ? 8u : 0u) + padFieldBits(symbolBits);
    holdBits_ = 0;
    words_ = 0;
    textOffset_ = 0;
    acc_ = 0;
    bits_ = 0;
    headerRead_ = false;
    stored_ = 0;
    padCount_ = 0;
    crc_ = 0;
    written_ = 0;
    symbolCount_ = 0;
    tailUnused_ = 0;
    finished_ = false;
    finalBytes_ = 0;
    if (token_.size() != table.longestToken()) token_.assign(table.longestToken(), '\0');
    tokenLength_ = 0;
    tokenOffset_ = 0;
    // Up to 32 bits of a symbol may be held back as possible fill, with a word
    // arriving and a byte leaving: 31 + 10 + 8 bits fit the accumulator.
    if (symbolBits == 0 || symbolBits > 32) error_.status = Status::InvalidPayload;
    return error_;
}

void StreamDecoder::readHeader() {
    const unsigned fieldBits = headerBits_ - (checksum_ ? 8u : 0u);
    bits_ -= headerBits_;
    const std::uint64_t header = acc_ >> bits_;
    padCount_ = static_cast<std::uint32_t>(header & ((1u << fieldBits) - 1));
    stored_ = static_cast<std::uint32_t>(header >> fieldBits) & 0xFF;
    // The stream ends in padCount spare symbols and less than one symbol of fill:
    // bits that close to the end are not payload bits.
    holdBits_ = padCount_ * symbolBits_ + symbolBits_ - 1;
    headerRead_ = true;
}

inline void StreamDecoder::take(std::uint32_t value) {
    acc_ = (acc_ << kWordBits) | value;
    bits_ += kWordBits;
    ++words_;
    if (!headerRead_ && bits_ >= headerBits_) readHeader();
}

inline void StreamDecoder::emit(OutBuffer& out, unsigned keepBits) {
    if (!headerRead_) return;
    auto* o = static_cast<std::uint8_t*>(out.data);
    while (bits_ >= keepBits + 8 && out.pos < out.size) {
        bits_ -= 8;
        o[out.pos++] = static_cast<std::uint8_t>(acc_ >> bits_);
        ++written_;
    }
}

bool StreamDecoder::lookUp(std::string_view token, std::uint64_t offset) {
    const std::optional<std::uint32_t> slot = table_->find(token);
    if (slot && *slot < kWordValues) {
        take(*slot);
        return true;
    }
    if (slot)  // a word from slot 1024 on: the value and its place in the stream, as decodeWordStream says
        error_ = {Status::ValueOutOfRange, static_cast<std::size_t>(words_), 0, *slot};
    else
        error_ = {Status::UnknownWord, static_cast<std::size_t>(offset), token.size(), words_};
    refused_.assign(token.substr(0, token_.size()));
    return false;
}

void StreamDecoder::resolve(std::uint32_t value) {
    if (error_.status != Status::UnknownWord || value >= kWordValues || tokenLength_ > 0) return;
    error_ = {};
    take(value);
}

Error StreamDecoder::decode(InBuffer& in, OutBuffer& out) {
    const std::size_t start = out.pos;
    decodeSome(in, out);
    countOut(out, start);
    return error_;
}

Error StreamDecoder::finish(OutBuffer& out, bool& done, bool dropLineBreak) {
    const std::size_t start = out.pos;
    finishSome(out, done, dropLineBreak);
    countOut(out, start);
    if (done && error_.ok() && checksum_ && crc_ != stored_) {
        error_.status = Status::ChecksumMismatch;
    }
    return error_;
}

void StreamDecoder::countOut(const OutBuffer& out, std::size_t start) {
    if (out.pos == start) return;
    const auto* o = static_cast<const std::uint8_t*>(out.data);
    if (checksum_) crc_ = crc8Continue(crc_, {o + start, out.pos - start});
}

// The usual case at full speed: tokens of at most 12 bytes that the table knows,
// with room in the output, bytes going out four at a time. Stops before the first
// token it cannot take that way, or 16 bytes before the end of the text; returns
// where it stopped.
const char* StreamDecoder::decodeRun(const char* p, const char* end, OutBuffer& out) {
    // The prober is copied in, so that it stays in registers across the stores.
    if (table_->usualShape()) return decodeRunWith(table_->usualProber(), p, end, out);
    return decodeRunWith(table_->prober(), p, end, out);
}

template <class Probe>
const char* StreamDecoder::decodeRunWith(const Probe probe, const char* p, const char* end, OutBuffer& out) {
    std::uint64_t acc = acc_;
    unsigned bits = bits_;
    std::uint64_t words = words_;
    auto* const first = static_cast<std::uint8_t*>(out.data) + out.pos;
    std::uint8_t* o = first;
    std::uint8_t* const last = static_cast<std::uint8_t*>(out.data) + out.size;
    // Four bytes leave once that many are certain to be payload; the accumulator then
    // never holds more than 32 + kRunHoldBits + 10 <= 64 bits.
    const unsigned flushAt = 32 + holdBits_;
    const auto flush = [&] {
        bits -= 32;
        const std::uint32_t v = static_cast<std::uint32_t>(acc >> bits);
        o[0] = static_cast<std::uint8_t>(v >> 24);
        o[1] = static_cast<std::uint8_t>(v >> 16);
        o[2] = static_cast<std::uint8_t>(v >> 8);
        o[3] = static_cast<std::uint8_t>(v);
        o += 4;
    };
    // One word in: four bytes are stored every time and kept only when they are
    // due, which spares a branch that no predictor gets right.
    const auto take = [&](std::uint32_t slot) {
        acc = (acc << kWordBits) | slot;
        bits += kWordBits;
        ++words;
        const unsigned due = bits >= flushAt ? 32u : 0u;
        const std::uint32_t v = static_cast<std::uint32_t>(acc >> ((bits - 32) & 63));
        o[0] = static_cast<std::uint8_t>(v >> 24);
        o[1] = static_cast<std::uint8_t>(v >> 16);
        o[2] = static_cast<std::uint8_t>(v >> 8);
        o[3] = static_cast<std::uint8_t>(v);
        bits -= due;
        o += due / 8;
    };
    while (bits >= flushAt && last - o >= 4) flush();
    if (bits < flushAt && end - p >= 80 && last - o >= 4) {
        std::uint8_t* const roomEnd = last - 4;  // the last place four bytes can go
        // Spaces are found 64 bytes at a time, so that the end of a token is known
        // without waiting for the end of the one before it. The block and the 12
        // bytes of any token that starts in it lie inside the text.
        const char* base = p;
        std::uint64_t spaces = spaceMask64(base);
        for (;;) {
            while (spaces == 0) {
                base += 64;
                if (end - base < 80) break;
                spaces = spaceMask64(base);
            }
            if (spaces == 0) break;
            const char* const stop = base + static_cast<std::size_t>(std::countr_zero(spaces));
            const std::size_t length = static_cast<std::size_t>(stop - p);
            if (length > 12 || o > roomEnd) break;
            std::uint32_t slot;
            if (!probe.find(load8(p) & kHeadMask[length], load4(p + 8) & kTailMask[length], length, slot)) break;
            take(slot);
            spaces &= spaces - 1;
            p = stop + 1;
        }
    }
    if (bits < flushAt) {
        while (end - p >= 16 && last - o >= 4) {
            std::uint64_t head = load8(p);
            std::uint32_t tail = 0;
            std::size_t length;
            if (const std::uint64_t m = spaceBytes(head)) {
                length = static_cast<std::size_t>(std::countr_zero(m)) / 8;
                head &= lowBytes(length);
            } else {
                const std::uint64_t second = load8(p + 8);
                const std::uint64_t m2 = spaceBytes(second);
                length = 8 + static_cast<std::size_t>(std::countr_zero(m2 | (std::uint64_t{1} << 63))) / 8;
                if (length > 12) break;
                tail = static_cast<std::uint32_t>(second & lowBytes(length - 8));
            }
            const std::uint32_t slot = probe(head, tail, length);
            if (slot == WordTextTable::kNoSlot) break;
            take(slot);
            p += length + 1;
        }
    }
    acc_ = acc;
    bits_ = bits;
    words_ = words;
    out.pos += static_cast<std::size_t>(o - first);
    written_ += static_cast<std::uint64_t>(o - first);
    return p;
}

void StreamDecoder::decodeSome(InBuffer& in, OutBuffer& out) {
    if (!error_.ok() || !table_) return;
    if (finished_) {
        error_.status = Status::ByteCountMismatch;
        return;
    }
    // The accumulator takes a word while it holds at most 54 bits; when it is
    // fuller, bytes must go out first.
    constexpr unsigned kRoomBits = 64 - kWordBits;
    emit(out, holdBits_);
    if (bits_ > kRoomBits) return;

    const char* const base = static_cast<const char*>(in.data);
    const char* p = base + in.pos;
    const char* const end = base + in.size;
    const auto consumed = [&] {
        const std::size_t n = static_cast<std::size_t>(p - (base + in.pos));
        textOffset_ += n;
        in.pos += n;
    };

    // A token begun in an earlier piece.
    if (tokenLength_ > 0) {
        const char* space = static_cast<const char*>(std::memchr(p, ' ', static_cast<std::size_t>(end - p)));
        const char* stop = space ? space : end;
        const std::size_t n = static_cast<std::size_t>(stop - p);
        const std::size_t room = token_.size() - tokenLength_;
        std::memcpy(token_.data() + tokenLength_, p, n < room ? n : room);
        tokenLength_ += n;
        p = space ? space + 1 : end;
        consumed();
        if (tokenLength_ > token_.size()) {
            error_ = {Status::UnknownWord, static_cast<std::size_t>(tokenOffset_), tokenLength_, words_};
            refused_.assign(token_.data(), token_.size());
            return;
        }
        if (!space) return;
        const std::size_t length = tokenLength_;
        tokenLength_ = 0;
        if (!lookUp({token_.data(), length}, tokenOffset_)) return;
    }

    while (p < end) {
        if (bits_ > kRoomBits) {
            emit(out, holdBits_);
            if (bits_ > kRoomBits) break;  // the output is full
        }
        if (headerRead_ && holdBits_ <= kRunHoldBits) {
            p = decodeRun(p, end, out);
            if (p >= end) break;
            if (bits_ > kRoomBits) continue;
        }
        const char* space = p;
        if (end - p <= 16) {
            while (space < end && *space != ' ') ++space;
        } else {
            space = static_cast<const char*>(std::memchr(p, ' ', static_cast<std::size_t>(end - p)));
        }
        if (!space || space == end) break;
        const std::size_t length = static_cast<std::size_t>(space - p);
        if (length <= 12) {
            std::uint64_t head;
            std::uint32_t tail;
            packShort(p, length, head, tail);
            const std::uint32_t slot = table_->probe(head, tail, length);
            if (slot != WordTextTable::kNoSlot) {
                take(slot);
                p = space + 1;
                continue;
            }
        }
        const std::uint64_t offset = textOffset_ + static_cast<std::size_t>(p - (base + in.pos));
        const std::string_view token(p, length);
        p = space + 1;
        if (!lookUp(token, offset)) {
            consumed();
            return;
        }
    }
    emit(out, holdBits_);
    if (p < end && bits_ <= kRoomBits) {
        // The rest of the piece starts a token that ends in a later one.
        tokenOffset_ = textOffset_ + static_cast<std::size_t>(p - (base + in.pos));
        const std::size_t n = static_cast<std::size_t>(end - p);
        std::memcpy(token_.data(), p, n < token_.size() ? n : token_.size());
        tokenLength_ = n;
        p = end;
        if (n > token_.size()) {
            error_ = {Status::UnknownWord, static_cast<std::size_t>(tokenOffset_), n, words_};
            refused_.assign(token_.data(), token_.size());
        }
    }
    consumed();
}

void StreamDecoder::finishSome(OutBuffer& out, bool& done, bool dropLineBreak) {
    done = false;
    if (!error_.ok() || !table_) return;
    if (!finished_) {
        emit(out, holdBits_);
        if (bits_ > 64 - kWordBits) return;  // room for the last word first
        if (tokenLength_ > 0) {
            std::size_t length = tokenLength_;
            if (dropLineBreak && token_[length - 1] == '\n') {
                --length;
                if (length > 0 && token_[length - 1] == '\r') --length;
            }
            tokenLength_ = 0;
            if (length > 0 && !lookUp({token_.data(), length}, tokenOffset_)) return;
        }
        // Bits past the last word read as 0, as decodeWordStream reads them.
        if (!headerRead_) {
            acc_ <<= headerBits_ - bits_;
            bits_ = headerBits_;
            readHeader();
        }
        const std::uint64_t streamBits = std::uint64_t{kWordBits} * words_;
        const std::uint64_t needed = headerBits_ + std::uint64_t{padCount_} * symbolBits_;
        if (streamBits < needed) {
            error_.status = Status::Malformed;
            return;
        }
        symbolCount_ = (streamBits - needed) / symbolBits_;
        const std::uint64_t payloadBits = symbolCount_ * symbolBits_;
        tailUnused_ = payloadBits % 8 ? static_cast<std::uint32_t>(8 - payloadBits % 8) : 0;
        finalBytes_ = (payloadBits + 7) / 8;
        // The last byte is whole bytes of the stream, as decodeWordStream reads it:
        // its unused low bits are the stream bits that follow (0 past the end).
        const std::uint64_t left = payloadBits - 8 * written_;
        const unsigned take = static_cast<unsigned>((left + 7) / 8 * 8);
        if (bits_ >= take) {
            acc_ >>= bits_ - take;
        } else {
            acc_ <<= take - bits_;
        }
        bits_ = take;
        finished_ = true;
    }
    emit(out, 0);
    done = bits_ == 0;
}

// ---------------------------------------------------------------------------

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
    // The next token: its slot, or kNoSlot.
    const auto next = [&]() -> std::uint32_t {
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
