// The word stream a piece at a time: payload bytes in, UTF-8 words out, and back,
// through buffers the caller owns, so that a payload of any size needs only the
// fixed memory of a context. The format is the one of word_stream.h; the words of
// a streamed encoding are those of encodeWordStream + renderWords (in UTF-8), and
// a streamed decoding accepts the same lines as parseWordTokens + decodeWordStream.
//
// Use, as with any buffer-in, buffer-out codec: set up a context, then call its
// step function with an input and an output buffer as often as needed; each call
// advances in.pos and out.pos by what it used and made. Errors are values
// (core/status.h): UnknownWord carries the token's byte offset and length in the
// UTF-8 text and its number (from 0) as value; ValueOutOfRange the value and the
// token's number as offset; NoWordForValue the value; InvalidPayload refuses a set-up; ByteCountMismatch more or fewer payload
// bytes than announced. A call that returns an error leaves the context failed:
// every later call returns the same error (but see StreamDecoder::resolve).
//
//   StreamEncoder enc;
//   enc.begin(table, {8, checksum, byteCount, 0, crc});
//   while (bytes remain) { InBuffer in{...}; do { OutBuffer out{...}; enc.encode(in, out); write(out); } while (in.pos < in.size); }
//   while (enc.finish(out) > 0) write(out), out.pos = 0;
//
//   StreamDecoder dec;
//   dec.begin(table, symbolBits, checksum);
//   for each piece of text: InBuffer in{...}; while (in.pos < in.size) { OutBuffer out{...}; dec.decode(in, out); write(out); }
//   do { OutBuffer out{...}; err = dec.finish(out, done); write(out); } while (!done);
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/status.h"
#include "core/word_list.h"
#include "core/word_stream.h"

namespace morvi {

// Input still to be read: data[pos..size).
struct InBuffer {
    const void* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
};

// Room still to be written: data[pos..size).
struct OutBuffer {
    void* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
};

// The words of a list in UTF-8, prepared once for the encoders and decoders that
// use it (which hold a pointer to it: it must outlive them). Lookup of a token is
// exact, byte for byte, against the UTF-8 form of the words; a token that matches
// no word that way is converted to UTF-16 (a malformed sequence becoming U+FFFD,
// as the command line reads text) and looked up in the list itself, so that the
// result is always the lowest slot parseWordTokens would find.
class WordTextTable {
public:
    explicit WordTextTable(const WordList& list);

    const WordList& list() const { return *list_; }
    // Whether every value below 1024 has a word (the encoder then never fails).
    bool complete() const { return complete_; }
    // The slot of a token, if any.
    std::optional<std::uint32_t> find(std::string_view token) const;

    // For the encoder: " word" in UTF-8 (the separator first) in a slot of slotSize
    // bytes for each value below 1024; lengthWithSpace 0 marks a value with no word.
    std::size_t slotSize() const { return slotSize_; }
    const char* spaced(std::uint32_t value) const { return spaced_.data() + (std::size_t{value} << slotShift_); }
    std::uint32_t lengthWithSpace(std::uint32_t value) const { return spacedLength_[value]; }
    const std::uint16_t* lengthsWithSpace() const { return spacedLength_.data(); }
    std::size_t longestWithSpace() const { return longest_; }
    // Bytes a token may have and still be a word (with a line break after it).
    std::size_t longestToken() const { return longestToken_; }

    // The slot of a word of at most 12 bytes, given as its bytes 0-7 in head and 8-11
    // in tail (zero past its end), among slots below 1024; kNoSlot when none. One
    // probe: the index is a perfect hash of the words, built when the list loads.
    static constexpr std::uint32_t kNoSlot = 0xFFFF;
    static constexpr unsigned kUsualBucketShift = 64 - 9;
    struct Entry {
        std::uint64_t head = 0;  // bytes 0-7 of the word, zero past its end
        std::uint32_t tail = 0;  // bytes 8-11
        std::uint16_t length = 0;
        std::uint16_t slot = kNoSlot;  // kNoSlot with length 0xFFFF: a free place
    };

    // The index by plain pointers: a loop that writes bytes through a pointer
    // (which may point anywhere, as far as the compiler knows) keeps a Prober in
    // registers, where the table's own members would be read again after every
    // store.
    struct Prober {
        const std::uint16_t* displacement;
        const Entry* entries;
        std::uint64_t multiplier;
        std::size_t mask;
        unsigned bucketShift;

        std::uint32_t operator()(std::uint64_t head, std::uint32_t tail, std::size_t length) const {
            const std::uint64_t h = (head + length + (std::uint64_t{tail} << 29)) * multiplier;
            const std::size_t at = (static_cast<std::size_t>(h >> 32) ^ displacement[h >> bucketShift]) & mask;
            const Entry& e = entries[at];
            return ((e.head ^ head) | (e.tail ^ tail) | (e.length ^ length)) == 0 ? e.slot : kNoSlot;
        }
        // The same as a verdict, sparing a test of the slot (a free place never matches).
        bool find(std::uint64_t head, std::uint32_t tail, std::size_t length, std::uint32_t& slot) const {
            const std::uint64_t h = (head + length + (std::uint64_t{tail} << 29)) * multiplier;
            const Entry& e = entries[(static_cast<std::size_t>(h >> 32) ^ displacement[h >> bucketShift]) & mask];
            slot = e.slot;
            return ((e.head ^ head) | (e.tail ^ tail) | (e.length ^ length)) == 0;
        }
    };
    Prober prober() const { return {displacement_.data(), table_.data(), multiplier_, mask_, bucketShift_}; }

    // The same for the usual index (1024 words or so: 2048 places in 512 buckets)
    // with its shape built in, which spares the loops a register or two.
    static constexpr std::size_t kUsualPlaces = 2048;
    struct UsualProber {
        const std::uint16_t* displacement;
        const Entry* entries;
        std::uint64_t multiplier;

        std::uint32_t operator()(std::uint64_t head, std::uint32_t tail, std::size_t length) const {
            const std::uint64_t h = (head + length + (std::uint64_t{tail} << 29)) * multiplier;
            const std::size_t at =
                (static_cast<std::size_t>(h >> 32) ^ displacement[h >> kUsualBucketShift]) & (kUsualPlaces - 1);
            const Entry& e = entries[at];
            return ((e.head ^ head) | (e.tail ^ tail) | (e.length ^ length)) == 0 ? e.slot : kNoSlot;
        }
        bool find(std::uint64_t head, std::uint32_t tail, std::size_t length, std::uint32_t& slot) const {
            const std::uint64_t h = (head + length + (std::uint64_t{tail} << 29)) * multiplier;
            const Entry& e =
                entries[(static_cast<std::size_t>(h >> 32) ^ displacement[h >> kUsualBucketShift]) & (kUsualPlaces - 1)];
            slot = e.slot;
            return ((e.head ^ head) | (e.tail ^ tail) | (e.length ^ length)) == 0;
        }
    };
    bool usualShape() const { return mask_ == kUsualPlaces - 1 && bucketShift_ == kUsualBucketShift; }
    UsualProber usualProber() const { return {displacement_.data(), table_.data(), multiplier_}; }
    std::uint32_t probe(std::uint64_t head, std::uint32_t tail, std::size_t length) const {
        return prober()(head, tail, length);
    }

private:
    std::optional<std::uint32_t> fallback(std::string_view token) const;

    const WordList* list_;
    std::vector<char> spaced_;                 // by value, and one empty slot after them
    std::vector<std::uint16_t> spacedLength_;  // the same
    std::size_t slotSize_ = 16;
    unsigned slotShift_ = 4;
    std::size_t longest_ = 0;
    std::size_t longestToken_ = 0;
    bool complete_ = false;
    bool buildIndex(const std::vector<std::string>& utf8, const std::vector<std::uint32_t>& slots,
                    std::size_t size, std::uint64_t multiplier);

    std::vector<Entry> table_;  // slots below 1024, words of up to 12 bytes, one place each
    std::vector<std::uint16_t> displacement_;  // by bucket: moves its words to free places
    unsigned bucketShift_ = 63;
    std::unordered_map<std::string, std::uint32_t> longWords_;  // the longer ones, lowest slot
    std::uint64_t multiplier_ = 0x9E3779B97F4A7C15ull;
    std::size_t mask_ = 0;
};

// What the encoder must know before the first byte: the stream's header depends on
// the payload's length, and the checksum comes first.
struct StreamEncoding {
    std::uint32_t symbolBits = 8;      // 1..64
    bool checksum = false;
    std::uint64_t byteCount = 0;       // payload bytes that will be given
    std::uint32_t tailUnusedBits = 0;  // 0..7 unused low bits of the last byte (0 without bytes)
    std::uint8_t crc = 0;              // crc8 of the whole payload (with the checksum on)
};

class StreamEncoder {
public:
    // Starts a stream; table must outlive the encoder. InvalidSetup for a width
    // outside 1..64, a tail past 7 or on no bytes, or (for widths up to 10) a bit
    // count that is not a whole number of symbols.
    Error begin(const WordTextTable& table, const StreamEncoding& encoding);

    // Reads payload bytes from in and writes words (UTF-8, single spaces, no line
    // break) to out, until in is used up or out has no room for the next word.
    // TooMuchInput when in holds bytes past byteCount.
    Error encode(InBuffer& in, OutBuffer& out);

    // Once every byte has been given: writes the last words. Returns the number of
    // bytes still to be written (call again with more room while it is not 0).
    // TooMuchInput (in error) when fewer bytes than byteCount came.
    std::size_t finish(OutBuffer& out, Error& error);

    // Words written so far.
    std::uint64_t wordCount() const { return words_; }

private:
    bool put(std::uint32_t value);  // one word out, or into the pending text; false: no word
    bool drain(OutBuffer& out);     // pending text out; true when all of it went

    const WordTextTable* table_ = nullptr;
    Error error_;
    std::uint64_t remaining_ = 0;  // payload bytes still to come
    std::uint32_t tailUnused_ = 0;
    std::uint64_t acc_ = 0;        // bits not yet in a word, the lowest bits_ of them
    unsigned bits_ = 0;
    std::uint64_t words_ = 0;
    bool finished_ = false;
    std::vector<char> pending_;    // text of words made but not yet written (one word at most)
    std::size_t pendingStart_ = 0, pendingEnd_ = 0;
    OutBuffer* out_ = nullptr;     // the output of the call under way, for put
};

class StreamDecoder {
public:
    // Widths whose possible fill is at most this many bits take the fast way.
    static constexpr unsigned kRunHoldBits = 20;

    // Starts a stream with the symbol width (1..32) and checksum setting of the
    // encoding side; table must outlive the decoder. InvalidSetup for another width.
    Error begin(const WordTextTable& table, std::uint32_t symbolBits, bool checksum);

    // Reads text from in and writes payload bytes to out; a byte is written only
    // once it is certain to belong to the payload, so some stay inside until
    // finish. Tokens are split at single spaces (U+0020); a token that runs past the
    // end of in is kept and completed by the next call. A token that is not a word
    // stops the call with UnknownWord, in.pos just past the token: a caller with a
    // more forgiving lookup may call resolve() and go on.
    Error decode(InBuffer& in, OutBuffer& out);

    // After UnknownWord: takes value (below 1024) for the refused token and clears
    // the error, so that decoding continues.
    void resolve(std::uint32_t value);

    // The end of the text: looks up the last token (none when the text ended in a
    // space or was empty; with dropLineBreak one LF or CR LF at its end is not part
    // of it), checks the header and the checksum and writes the last bytes. done is
    // false while bytes remain for a call with more room. On success the payload's
    // tailUnusedBits and symbolCount are those of decodeWordStream.
    Error finish(OutBuffer& out, bool& done, bool dropLineBreak = true);

    std::uint64_t wordCount() const { return words_; }
    // After UnknownWord or ValueOutOfRange: the refused token's first bytes (all of
    // it unless it was longer than any word can be).
    std::string_view refusedToken() const { return refused_; }
    std::uint64_t symbolCount() const { return symbolCount_; }
    std::uint32_t tailUnusedBits() const { return tailUnused_; }

private:
    bool lookUp(std::string_view token, std::uint64_t offset);  // false: error_ is set
    void readHeader();
    void take(std::uint32_t value);
    void emit(OutBuffer& out, unsigned keepBits);
    void countOut(const OutBuffer& out, std::size_t start);
    void decodeSome(InBuffer& in, OutBuffer& out);
    const char* decodeRun(const char* p, const char* end, OutBuffer& out);
    template <class Probe>
    const char* decodeRunWith(Probe probe, const char* p, const char* end, OutBuffer& out);
    void finishSome(OutBuffer& out, bool& done, bool dropLineBreak);

    const WordTextTable* table_ = nullptr;
    Error error_;
    std::uint32_t symbolBits_ = 8;
    bool checksum_ = false;
    unsigned headerBits_ = 0;
    unsigned holdBits_ = 0;           // bits at the end that may be fill, not payload
    std::uint64_t words_ = 0;
    std::uint64_t textOffset_ = 0;    // bytes of text read so far
    std::uint64_t acc_ = 0;           // bits read and not yet written, the lowest bits_ of them
    unsigned bits_ = 0;
    bool headerRead_ = false;
    std::uint32_t stored_ = 0;        // the stream's checksum
    std::uint32_t padCount_ = 0;
    std::uint8_t crc_ = 0;            // of the bytes written
    std::uint64_t written_ = 0;       // payload bytes written
    std::uint64_t symbolCount_ = 0;
    std::uint32_t tailUnused_ = 0;
    bool finished_ = false;
    std::uint64_t finalBytes_ = 0;
    std::vector<char> token_;         // a token cut by the end of a piece
    std::size_t tokenLength_ = 0;     // its bytes so far (only the first token_.size() kept)
    std::uint64_t tokenOffset_ = 0;   // its offset in the text
    std::string refused_;
};

// A whole small payload of bytes (8-bit symbols) to its words and back in one
// call, without allocation: the short direct way for the library's encode and
// decode of bytes. The text is that of encodeWordStream + renderWords in UTF-8.

// The padding-count field of 8-bit symbols: padFieldBits(8).
inline constexpr std::uint32_t kByteFieldBits = 1;

// The most text encodeWholeBytes writes for size bytes (it may store up to a
// slot past the last word, within this bound).
inline std::size_t encodedBytesBound(const WordTextTable& table, std::size_t size, bool checksum) {
    const std::uint64_t bits = 8ull * size + (checksum ? 8u : 0u) + kByteFieldBits;
    return static_cast<std::size_t>((bits + kWordBits - 1) / kWordBits) * table.slotSize();
}

// Writes the words of bytes (single spaces, no line break) to out, which must
// have room for encodedBytesBound; returns the text's length. Only for a list
// with a word for every value below 1024 (WordTextTable::complete()).
std::size_t encodeWholeBytes(const WordTextTable& table, std::span<const std::uint8_t> bytes, bool checksum,
                             char* out);

// The longest text decodeWholeBytes takes.
inline constexpr std::size_t kMaxWholeBytesText = 2048;

// Room decodeWholeBytes may use for a text of size bytes (more than the payload:
// the fill is written too).
inline std::size_t decodedBytesBound(std::size_t textSize) { return textSize * 5 / 8 + 16; }

// Decodes a whole line of words, exactly as encodeWholeBytes writes them, into
// out (room for decodedBytesBound(text.size())). Returns the payload's size;
// nothing for a text longer than kMaxWholeBytesText and for any line that is not that plain case (a token the table does not
// find at once, an empty line, too few words, a checksum mismatch): the general
// way then decides, and names the fault.
std::optional<std::size_t> decodeWholeBytes(const WordTextTable& table, std::string_view text, bool checksum,
                                            std::uint8_t* out);

}  // namespace morvi
