/*
 * Turns a payload of a size told in advance into ten-bit words, written as text from a table or as
 * bare values. A header of an optional checksum and a padding count enters a bit accumulator
 * first, the payload bytes follow, and every ten bits gathered leave from the top. The begin with
 * a table goes with encode and finish, the other with encodeValues and finishValues. Text that
 * finds no room waits in pending_ for a later call. An error stays until the next begin.
 */
#include "core/stream_encoder.h"

#include <cstring>

namespace morvi {

Error StreamEncoder::begin(const WordTextTable& table, const StreamEncoding& e) {
    table_ = &table;
    // At most two words wait at once: one left over from begin or encode, and the last one added
    // by finish.
    if (pending_.size() != 2 * table.longestWithSpace() + 16) pending_.assign(2 * table.longestWithSpace() + 16, '\0');
    // A header of ten bits or more gives up its first word now, because encode takes out at most
    // one word for each byte added.
    if (start(e).ok() && bits_ >= kWordBits) {
        bits_ -= kWordBits;
        put(static_cast<std::uint32_t>(acc_ >> bits_) & kWordMask);
    }
    return error_;
}

Error StreamEncoder::begin(const StreamEncoding& e) {
    table_ = nullptr;
    return start(e);
}

// The header: the checksum and the padding count, in the accumulator ahead of the
// payload's bits.
Error StreamEncoder::start(const StreamEncoding& e) {
    started_ = true;
    error_ = {};
    acc_ = 0;
    bits_ = 0;
    words_ = 0;
    finished_ = false;
    pendingStart_ = pendingEnd_ = 0;
    // Must be null before begin calls put, so that the header's word goes to pending_ and not into
    // a buffer of an earlier stream.
    out_ = nullptr;
    remaining_ = e.byteCount;
    tailUnused_ = e.tailUnusedBits;

    const std::uint32_t s = e.symbolBits;
    const bool badWidth = s == 0 || s > 64;
    // An empty payload can't have unused tail bits: payloadBits would wrap below zero.
    const bool badTail = e.tailUnusedBits > 7 || (e.byteCount == 0 && e.tailUnusedBits != 0);
    const std::uint64_t payloadBits = 8 * e.byteCount - e.tailUnusedBits;
    // The size limit keeps 8 * byteCount within 64 bits. Symbols of up to ten bits must fill the
    // payload exactly.
    if (badWidth || badTail || e.byteCount > (~std::uint64_t{0} >> 4) || (s <= kWordBits && payloadBits % s != 0)) {
        error_.status = Status::InvalidPayload;
        return error_;
    }
    const std::uint32_t fieldBits = padFieldBits(s);
    const std::uint32_t header = (e.checksum ? 8u : 0u) + fieldBits;
    std::uint32_t padCount = 0;
    if (s <= kWordBits) {  // wider symbols never fit into the fill: no field, padCount 0
        // padCount is how many whole symbols would fit into the fill of the last word, so that a
        // reader can tell them from payload. With 33 bits in all and s = 3, d is 3, seven bits are
        // fill and padCount is 2.
        const std::uint64_t d = (payloadBits + header) % kWordBits;
        if (d != 0) padCount = static_cast<std::uint32_t>((kWordBits - d) / s);
    }
    if (e.checksum) {
        acc_ = e.crc;
        bits_ = 8;
    }
    acc_ = (acc_ << fieldBits) | padCount;
    bits_ += fieldBits;
    return error_;
}

Error StreamEncoder::encodeValues(InBuffer& in, std::vector<std::uint32_t>& values) {
    if (!error_.ok() || !started_) return error_;
    // Input beyond the announced size is refused whole, before any byte is taken.
    if (table_ || finished_ || in.size - in.pos > remaining_) {
        error_.status = Status::ByteCountMismatch;
        return error_;
    }
    const auto* src = static_cast<const std::uint8_t*>(in.data);
    // Five bytes make four words and leave the fill level as it was; the last byte
    // of the payload (which may end early) goes one at a time.
    values.reserve(values.size() + (8 * (in.size - in.pos) + bits_) / kWordBits + 1);
    std::uint64_t acc = acc_;
    unsigned bits = bits_;
    // Without a table, start leaves the whole header here. Fewer than ten bits must remain before
    // the loop below, which adds 40 at a time.
    while (bits >= kWordBits) {
        bits -= kWordBits;
        values.push_back(static_cast<std::uint32_t>(acc >> bits) & kWordMask);
    }
    std::size_t blocks = (in.size - in.pos) / 5;
    // Rounding down from remaining_ - 1 keeps the final byte out of the blocks: 10 bytes left
    // allow one block, 11 allow two.
    const std::uint64_t beforeLast = remaining_ > 0 ? (remaining_ - 1) / 5 : 0;
    if (blocks > beforeLast) blocks = beforeLast;
    const std::uint8_t* b = src + in.pos;
    for (std::size_t k = 0; k < blocks; ++k, b += 5) {
        acc = (acc << 40) | (std::uint64_t{b[0]} << 32) | (std::uint64_t{b[1]} << 24) | (std::uint64_t{b[2]} << 16) |
              (std::uint64_t{b[3]} << 8) | b[4];
        // With bits = 3 the four words start at bits 33, 23, 13 and 3, and the lowest three bits
        // stay for the next block. Bits already written remain above and are masked off.
        values.push_back(static_cast<std::uint32_t>(acc >> (bits + 30)) & kWordMask);
        values.push_back(static_cast<std::uint32_t>(acc >> (bits + 20)) & kWordMask);
        values.push_back(static_cast<std::uint32_t>(acc >> (bits + 10)) & kWordMask);
        values.push_back(static_cast<std::uint32_t>(acc >> bits) & kWordMask);
    }
    in.pos += 5 * blocks;
    remaining_ -= 5 * blocks;
    for (; in.pos < in.size; ++in.pos) {
        --remaining_;
        // The final byte gives only its upper bits: with tailUnused_ = 3, five bits are taken and
        // the low three dropped.
        const unsigned n = remaining_ == 0 ? 8 - tailUnused_ : 8;
        acc = (acc << n) | (src[in.pos] >> (8 - n));
        bits += n;
        if (bits >= kWordBits) {
            bits -= kWordBits;
            values.push_back(static_cast<std::uint32_t>(acc >> bits) & kWordMask);
        }
    }
    acc_ = acc;
    bits_ = bits;
    return error_;
}

Error StreamEncoder::finishValues(std::vector<std::uint32_t>& values) {
    if (!error_.ok() || !started_ || finished_) return error_;
    if (table_ || remaining_ != 0) {
        error_.status = Status::ByteCountMismatch;
        return error_;
    }
    finished_ = true;
    while (bits_ >= kWordBits) {  // a header with no payload after it
        bits_ -= kWordBits;
        values.push_back(static_cast<std::uint32_t>(acc_ >> bits_) & kWordMask);
    }
    // The last bits move to the top of the word and zeros fill the rest: four bits are shifted
    // left by six.
    if (bits_ > 0) values.push_back(static_cast<std::uint32_t>(acc_ << (kWordBits - bits_)) & kWordMask);
    bits_ = 0;
    return error_;
}

// Writes one word to out_ or, failing that, to pending_. A length of zero means the table has no
// word for the value, which ends the stream with NoWordForValue.
bool StreamEncoder::put(std::uint32_t value) {
    const std::uint32_t length = table_->lengthWithSpace(value);
    if (length == 0) {
        error_ = {Status::NoWordForValue, 0, 0, value};
        return false;
    }
    // The first word has no separator before it.
    const std::size_t skip = words_ == 0 ? 1 : 0;
    // Only with pending_ empty, or this word would overtake those waiting. The copy may touch
    // bytes after the word's end, hence the demand for a full slot of room; out_->pos moves by the
    // word alone.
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

// Returns true once nothing waits. Resetting both positions to zero then reopens put's direct way.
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
        // With out full this returns without an error and perhaps with input left, so the caller
        // goes on with more room.
        if (pendingEnd_ != pendingStart_ && !drain(out)) return error_;
        // Five bytes make four whole words and leave the fill level as it was. The
        // last byte of the payload (which may end early) never goes this way.
        if (words_ > 0 && remaining_ > 5 && in.size - in.pos >= 5) {
            std::size_t blocks = (in.size - in.pos) / 5;
            const std::uint64_t beforeLast = remaining_ > 0 ? (remaining_ - 1) / 5 : 0;
            if (blocks > beforeLast) blocks = beforeLast;
            // Each copy writes a full slot however short the word, so a block needs four slots
            // free: with slots of 16, 100 bytes allow one block.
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
                // The constant size lets the compiler copy without a library call.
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
                // The members and both buffer positions are still those from before this run, so
                // none of its words count as written.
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

// Returns the bytes still waiting; call again with more room until it is 0. An error also gives 0,
// so check error first.
std::size_t StreamEncoder::finish(OutBuffer& out, Error& error) {
    if (error_.ok() && table_ && !finished_) {
        if (remaining_ != 0) {
            error_.status = Status::ByteCountMismatch;
        } else {
            // Set before the last word is put, so that repeated calls only drain.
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

}  // namespace morvi
