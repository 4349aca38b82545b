// The text of a format made from a decoded payload a piece at a time: the one
// way a payload becomes its format's text, for the stream decoder and, over
// the whole payload at once, textOfPayload (engine/pipeline.h). Its refusals come
// at the end, once the words have checked out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/status.h"
#include "core/stream_buffer.h"
#include "payload/radix.h"
#include "payload/representation.h"

namespace morvi {

class TextRenderer {
public:
    // Any format with a conversion but File, whose bytes need no rendering.
    void begin(Format format);

    // Takes payload bytes data[0..size) and writes their text to out while it has
    // room; returns the bytes taken (all of them unless out filled up).
    std::size_t take(const std::uint8_t* data, std::size_t size, OutBuffer& out);

    // The end of the payload, with the shape the decoder found: writes the rest
    // of the text (done false while some remains for a call with more room), or
    // refuses: TooLongForNumber (decimal, lat-long: more than 64 bits),
    // InvalidLatLong (value: the field) and LoneSurrogate (offset and length
    // of the first lone surrogate in the payload's bytes, value: the unit).
    Error finish(std::uint32_t tailUnusedBits, std::uint64_t symbolCount, OutBuffer& out, bool& done);

private:
    enum class Kind { Radix, Narrow, Wide, Number };
    void put(const char* text, std::size_t size, OutBuffer& out);
    bool flush(OutBuffer& out);  // true once nothing is pending
    void unit(std::uint16_t u, std::uint64_t index, OutBuffer& out);
    void lone(std::uint64_t index, std::uint16_t u);

    Format format_ = Format::Hex;
    Kind kind_ = Kind::Radix;
    RadixUnpacker radix_;
    std::string pending_;  // text made that did not fit
    std::size_t pendingPos_ = 0;
    bool finished_ = false;
    Error refusal_;
    // UNICODE: a byte waiting for its pair, a high surrogate waiting for its low one.
    std::uint64_t bytesSeen_ = 0;
    std::uint8_t half_ = 0;
    std::uint16_t high_ = 0;
    std::uint64_t highIndex_ = 0;
    // Decimal and Lat-Long: the payload's first bytes (more is a number too long).
    std::vector<std::uint8_t> number_;
};

}  // namespace morvi
