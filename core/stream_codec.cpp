#include "core/stream_codec.h"

#include <bit>
#include <cstring>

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

// The low n (0..7) bytes.
inline std::uint64_t lowBytes(std::size_t n) { return (std::uint64_t{1} << (8 * n)) - 1; }

inline std::uint64_t load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

// Bytes 0-7 and 8-15 of a text of at most 16 bytes, zero past its end.
void packBytes(std::string_view text, std::uint64_t& head, std::uint64_t& tail) {
    char block[16] = {};
    std::memcpy(block, text.data(), text.size() < 16 ? text.size() : 16);
    head = load8(block);
    tail = load8(block + 8);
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
    while (slotSize_ < longest_) slotSize_ *= 2;
    spaced_.assign(kWordValues * slotSize_, '\0');
    spacedLength_.assign(kWordValues, 0);
    for (std::uint32_t k = 0; k < usable; ++k) {
        spaced_[k * slotSize_] = ' ';
        std::memcpy(&spaced_[k * slotSize_ + 1], utf8[k].data(), utf8[k].size());
        spacedLength_[k] = static_cast<std::uint32_t>(utf8[k].size() + 1);
    }

    // Only words whose UTF-8 reads back as the same units are found byte for byte;
    // the others (lone surrogates) only through the fallback, which sees what the
    // conversion of the token gives.
    std::size_t size = 16;
    while (size < 4 * list.count()) size *= 2;
    table_.assign(size, Entry{});
    mask_ = size - 1;
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(size));
    for (std::uint32_t k = 0; k < list.count(); ++k) {
        const std::string& w = utf8[k];
        if (utf8ToUtf16(w) != list.word(k)) continue;
        if (w.size() > 16) {
            if (longWords_.empty()) longWords_.resize(list.count());
            bool seen = false;
            for (const std::uint32_t s : longSlots_) seen = seen || longWords_[s] == w;
            if (!seen) {
                longWords_[k] = w;
                longSlots_.push_back(k);
            }
            continue;
        }
        std::uint64_t head, tail;
        packBytes(w, head, tail);
        for (std::size_t h = hashOf(head, w.size());; h = (h + 1) & mask_) {
            Entry& e = table_[h];
            if (e.slotPlusOne == 0) {
                e = {head, tail, static_cast<std::uint32_t>(w.size()), k + 1};
                break;
            }
            if (e.head == head && e.tail == tail && e.length == w.size()) break;  // the lower slot stays
        }
    }
}

std::optional<std::uint32_t> WordTextTable::fallback(std::string_view token) const {
    if (token.size() + 2 > longestToken_) return std::nullopt;
    return list_->find(utf8ToUtf16(token));
}

std::optional<std::uint32_t> WordTextTable::find(std::string_view token) const {
    if (token.size() <= 16) {
        std::uint64_t head, tail;
        packBytes(token, head, tail);
        for (std::size_t h = hashOf(head, token.size());; h = (h + 1) & mask_) {
            const Entry& e = table_[h];
            if (e.slotPlusOne == 0) break;
            if (((e.head ^ head) | (e.tail ^ tail) | (e.length ^ token.size())) == 0) return e.slotPlusOne - 1;
        }
    } else {
        for (const std::uint32_t s : longSlots_)
            if (longWords_[s] == token) return s;
    }
    return fallback(token);
}

// ---------------------------------------------------------------------------

StreamError StreamEncoder::begin(const WordTextTable& table, const StreamEncoding& e) {
    table_ = &table;
    error_ = {};
    acc_ = 0;
    bits_ = 0;
    words_ = 0;
    finished_ = false;
    pendingStart_ = pendingEnd_ = 0;
    pending_.assign(2 * table.longestWithSpace() + 16, '\0');
    remaining_ = e.byteCount;
    tailUnused_ = e.tailUnusedBits;

    const std::uint32_t s = e.symbolBits;
    const bool badWidth = s == 0 || s > 64;
    const bool badTail = e.tailUnusedBits > 7 || (e.byteCount == 0 && e.tailUnusedBits != 0);
    const std::uint64_t payloadBits = 8 * e.byteCount - e.tailUnusedBits;
    if (badWidth || badTail || e.byteCount > (~std::uint64_t{0} >> 4) || (s <= kWordBits && payloadBits % s != 0)) {
        error_.status = StreamStatus::InvalidSetup;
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
        error_ = {StreamStatus::NoWordForValue, 0, 0, value};
        return false;
    }
    // The first word has no separator before it.
    const std::size_t skip = words_ == 0 ? 1 : 0;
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

StreamError StreamEncoder::encode(InBuffer& in, OutBuffer& out) {
    if (!error_.ok() || !table_) return error_;
    if (finished_ || in.size - in.pos > remaining_) {
        error_.status = StreamStatus::TooMuchInput;
        return error_;
    }
    const auto* src = static_cast<const std::uint8_t*>(in.data);
    char* dst = static_cast<char*>(out.data);
    const std::size_t slot = table_->slotSize();
    for (;;) {
        if (!drain(out)) return error_;
        // Five bytes make four whole words and leave the fill level as it was. The
        // last byte of the payload (which may end early) never goes this way.
        if (words_ > 0) {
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
                    error_ = {StreamStatus::NoWordForValue, 0, 0, badValue};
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

std::size_t StreamEncoder::finish(OutBuffer& out, StreamError& error) {
    if (error_.ok() && table_ && !finished_) {
        if (remaining_ != 0) {
            error_.status = StreamStatus::TooMuchInput;
        } else {
            finished_ = true;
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

StreamError StreamDecoder::begin(const WordTextTable& table, std::uint32_t symbolBits, bool checksum) {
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
    token_.assign(table.longestToken(), '\0');
    tokenLength_ = 0;
    tokenOffset_ = 0;
    // Up to 32 bits of a symbol may be held back as possible fill, with a word
    // arriving and a byte leaving: 31 + 10 + 8 bits fit the accumulator.
    if (symbolBits == 0 || symbolBits > 32) error_.status = StreamStatus::InvalidSetup;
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
    error_ = {slot ? StreamStatus::ValueOutOfRange : StreamStatus::UnknownWord, offset, token.size(), words_};
    refused_.assign(token.substr(0, token_.size()));
    return false;
}

void StreamDecoder::resolve(std::uint32_t value) {
    if (error_.status != StreamStatus::UnknownWord || value >= kWordValues || tokenLength_ > 0) return;
    error_ = {};
    take(value);
}

StreamError StreamDecoder::decode(InBuffer& in, OutBuffer& out) {
    const std::size_t start = out.pos;
    decodeSome(in, out);
    countOut(out, start);
    return error_;
}

StreamError StreamDecoder::finish(OutBuffer& out, bool& done, bool dropLineBreak) {
    const std::size_t start = out.pos;
    finishSome(out, done, dropLineBreak);
    countOut(out, start);
    if (done && error_.ok() && checksum_ && crc_ != stored_) {
        error_.status = StreamStatus::ChecksumMismatch;
    }
    return error_;
}

void StreamDecoder::countOut(const OutBuffer& out, std::size_t start) {
    if (out.pos == start) return;
    const auto* o = static_cast<const std::uint8_t*>(out.data);
    if (checksum_) crc_ = crc8Continue(crc_, {o + start, out.pos - start});
}

void StreamDecoder::decodeSome(InBuffer& in, OutBuffer& out) {
    if (!error_.ok() || !table_) return;
    if (finished_) {
        error_.status = StreamStatus::TooMuchInput;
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
            error_ = {StreamStatus::UnknownWord, tokenOffset_, tokenLength_, words_};
            refused_.assign(token_.data(), token_.size());
            return;
        }
        if (!space) return;
        const std::size_t length = tokenLength_;
        tokenLength_ = 0;
        if (!lookUp({token_.data(), length}, tokenOffset_)) return;
    }

    const WordTextTable& t = *table_;
    while (p < end) {
        if (bits_ > kRoomBits) {
            emit(out, holdBits_);
            if (bits_ > kRoomBits) break;  // the output is full
        }
        if (end - p >= 16) {
            // Eight bytes at a time: the first space ends the token, and the blocks
            // double as the packed bytes of the word for the lookup.
            std::size_t length;
            std::uint64_t head = load8(p), tail = 0;
            if (const std::uint64_t m = spaceBytes(head)) {
                length = static_cast<std::size_t>(std::countr_zero(m)) / 8;
                head &= lowBytes(length);
            } else {
                tail = load8(p + 8);
                if (const std::uint64_t m2 = spaceBytes(tail)) {
                    length = 8 + static_cast<std::size_t>(std::countr_zero(m2)) / 8;
                    tail &= lowBytes(length - 8);
                } else {
                    const void* q = std::memchr(p + 16, ' ', static_cast<std::size_t>(end - p - 16));
                    if (!q) break;  // the token goes on in the next piece
                    length = static_cast<std::size_t>(static_cast<const char*>(q) - p);
                }
            }
            if (length <= 16) {
                std::size_t h = t.hashOf(head, length);
                for (;; h = (h + 1) & t.mask_) {
                    const WordTextTable::Entry& e = t.table_[h];
                    if (e.slotPlusOne == 0 || ((e.head ^ head) | (e.tail ^ tail) | (e.length ^ length)) == 0) break;
                }
                const std::uint32_t slot = t.table_[h].slotPlusOne - 1;
                if (slot < kWordValues) {  // an empty entry gives 0xFFFFFFFF
                    take(slot);
                    p += length + 1;
                    continue;
                }
            }
            const std::uint64_t offset = textOffset_ + static_cast<std::size_t>(p - (base + in.pos));
            const std::string_view token(p, length);
            p += length + 1;
            if (!lookUp(token, offset)) {
                consumed();
                return;
            }
            continue;
        }
        const void* q = std::memchr(p, ' ', static_cast<std::size_t>(end - p));
        if (!q) break;
        const char* space = static_cast<const char*>(q);
        const std::uint64_t offset = textOffset_ + static_cast<std::size_t>(p - (base + in.pos));
        const std::string_view token(p, static_cast<std::size_t>(space - p));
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
            error_ = {StreamStatus::UnknownWord, tokenOffset_, n, words_};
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
            error_.status = StreamStatus::Malformed;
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

}  // namespace morvi
