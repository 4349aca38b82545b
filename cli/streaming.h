// The formats that stream, a piece at a time through the streaming codec, so
// that memory stays flat whatever the size: encoding (encode_stream.cpp) and
// decoding (decode_stream.cpp); their input in stream_input.h.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/stream_input.h"
#include "morvi/morvi.h"

namespace morvi::cli {

// The formats whose text is digits of a fixed width (binary, octal, hex,
// base32, base64: a morvi_format), streamed both ways.
inline bool isDigitFormat(int format) {
    return format == MORVI_FORMAT_BINARY || format == MORVI_FORMAT_OCTAL || format == MORVI_FORMAT_HEX ||
           format == MORVI_FORMAT_BASE32 || format == MORVI_FORMAT_BASE64;
}

struct StreamSettings {
    bool checksum = false;
    bool quiet = false;  // no progress
};

// list is the word list (NULL: the shipped one).

// Encodes the file at path (standard input when path is empty) and writes its
// words and a line break to standard output. Returns the exit status; messages
// go to standard error.
int encodeFileStreaming(const std::optional<std::string>& path, const morvi_word_list* list,
                        const StreamSettings& settings);

// Encodes the digits of a radix format (format: its morvi_format) on standard
// input, one final line break dropped, read twice as encodeFileStreaming reads
// a file: refused before any word is written with the message the whole text
// gets. Returns the exit status.
int encodeTextStreaming(int format, const morvi_word_list* list, const StreamSettings& settings);

// Reports words whose decoded text passes kWholeTextLimit; returns the exit status.
int refuseLargeOutput();

// What the library's second reading of refused words is asked for: the flags
// it reads them with (MORVI_FLAG_TOLERANT, ...), and what is done with its
// refusal and suggestions; returns the exit status.
struct SecondReading {
    unsigned flags = 0;
    std::function<int(const morvi_error& error, const morvi_suggestions* suggestions)> refused;
};

// Decodes the words (the operands joined by spaces, or standard input when there
// are none) to the text of format (a morvi_format; MORVI_FORMAT_BYTES: the
// bytes, with no line break after them) and writes it to output, or to
// standard output. With again.refused, words the exact reading refuses are
// read again whole by the library while their text and output fit its limit,
// and again.refused reports a refusal of that reading (nothing is written).
// A text other than bytes and digits that passes kWholeTextLimit is refused.
// Returns the exit status.
int decodeStreaming(int format, const std::vector<std::string>& operands, const std::optional<std::string>& output,
                    const morvi_word_list* list, const StreamSettings& settings, const SecondReading& again = {});

}  // namespace morvi::cli
