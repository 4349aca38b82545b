// The word stream written a piece at a time: payload bytes in, UTF-8 words out
// (see core/stream_codec.h for the way to call it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/status.h"
#include "core/stream_buffer.h"
#include "core/word_text_table.h"

namespace morvi {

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
    // The same for a stream whose words come out as values (encodeValues), not
    // text: no table.
    Error begin(const StreamEncoding& encoding);

    // Reads the payload bytes of in and appends the values of the words they
    // complete (each below 1024) to values. TooMuchInput as encode.
    Error encodeValues(InBuffer& in, std::vector<std::uint32_t>& values);
    // Once every byte has been given: appends the last value. TooMuchInput when
    // fewer bytes than byteCount came.
    Error finishValues(std::vector<std::uint32_t>& values);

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
    Error start(const StreamEncoding& encoding);
    bool put(std::uint32_t value);  // one word out, or into the pending text; false: no word
    bool drain(OutBuffer& out);     // pending text out; true when all of it went

    const WordTextTable* table_ = nullptr;  // none for a stream of values
    bool started_ = false;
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

}  // namespace morvi
