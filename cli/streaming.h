// The `file` format of the command line, a piece at a time through the streaming
// codec: memory stays flat whatever the size of the file.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morvi/morvi.h"

namespace morvi::cli {

// Input that cannot be read twice (standard input from a pipe or a terminal, a
// FIFO, a device) is held in memory up to this size for the checksum and the
// length that the first word needs; more is refused.
inline constexpr std::size_t kUnseekableInputLimit = 256u << 20;

// The text of every other format (ASCII, ANSI, UNICODE, decimal, lat-long) is
// held whole, up to this size: more is refused before it is all read, and
// words whose decoded text passes it are refused as it does.
inline constexpr std::size_t kWholeTextLimit = 16u << 20;

// The formats whose text is digits of a fixed width (binary, octal, hex,
// base32, base64: a morvi_format), streamed both ways.
bool isDigitFormat(int format);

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

// Standard input whole into text, one final line break dropped. Returns kExitOk,
// or the exit status of a refusal reported: more than kWholeTextLimit (found
// out by reading at most a few bytes past it), or a read error.
int readWholeText(std::string& text);

// Whether the input open at inFd is a regular file that is also the output at
// outFd (`morvi encode file X >> X`): reported, before anything is written.
bool refuseOutputIsInput(int inFd, std::string_view inWhere, int outFd, std::string_view outWhere);

// Report text of more than kWholeTextLimit, given or decoded; return the exit status.
int refuseLargeText();
int refuseLargeOutput();

// Another reading of the whole text of words, run when the streamed one fails on
// a text of at most kHoldBack bytes; returns the exit status.
using StreamRetry = std::function<int(std::string text)>;

// Decodes the words (the operands joined by spaces, or standard input when there
// are none) to the text of format (a morvi_format; MORVI_FORMAT_BYTES: the
// bytes, with no line break after them) and writes it to output, or to
// standard output. When the words fail and their text fits kHoldBack, nothing
// has been written yet: retry, when given, then decides with the whole text.
// A text other than bytes and digits that passes kWholeTextLimit is refused.
// Returns the exit status.
int decodeStreaming(int format, const std::vector<std::string>& operands, const std::optional<std::string>& output,
                    const morvi_word_list* list, const StreamSettings& settings, const StreamRetry& retry = {});

}  // namespace morvi::cli
