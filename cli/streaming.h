// The `file` format of the command line, a piece at a time through the streaming
// codec: memory stays flat whatever the size of the file.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "morvi/morvi.h"

namespace morvi::cli {

// Input that cannot be read twice (standard input from a pipe or a terminal, a
// FIFO, a device) is held in memory up to this size for the checksum and the
// length that the first word needs; more is refused.
inline constexpr std::size_t kUnseekableInputLimit = 256u << 20;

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

// Another reading of the whole text of words, run when the streamed one fails on
// a text of at most kHoldBack bytes; returns the exit status.
using StreamRetry = std::function<int(std::string text)>;

// Decodes the words (the operands joined by spaces, or standard input when there
// are none) and writes the bytes to output, or to standard output. When the
// words fail and their text fits kHoldBack, nothing has been written yet: retry,
// when given, then decides with the whole text. Returns the exit status.
int decodeFileStreaming(const std::vector<std::string>& operands, const std::optional<std::string>& output,
                        const morvi_word_list* list, const StreamSettings& settings, const StreamRetry& retry = {});

}  // namespace morvi::cli
