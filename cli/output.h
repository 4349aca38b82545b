// Everything the command line writes: its messages on standard error, text and
// words on standard output, and the complete-or-nothing writer of `--output`.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/word_list.h"
#include "core/word_stream.h"

namespace morvi::cli {

// Prints "morvi: MESSAGE: DETAIL" on standard error. New code calls report()
// (cli/report.h), which also puts the path or position first.
void printError(std::string_view message, std::string_view detail = {});

// Writes text to standard output; on failure prints "File Write Error" and
// returns kExitFailure, else kExitOk.
int printOut(std::string_view text);

// Writes the words of the stream in UTF-8, joined by single spaces, with a line
// break, to standard output, a piece at a time: a large stream never needs its
// whole text in memory. Refuses before writing anything when a value has no word
// ("Word List Too Short"). Returns the exit status.
int writeWords(const WordStream& stream, const WordList& list);

enum class WriteStatus { Ok, CreationError, WriteError };

// Writes bytes as the new content of path: first into a new file beside it, which
// is flushed to the disk and then renamed over path, so that an existing file is
// replaced only by complete content and never left half-written. On failure the
// temporary file is removed and path is as it was. A path that names a device or
// a pipe (/dev/null, /dev/stdout, a FIFO) is written into directly, not replaced.
// An existing file this user may not write into is left alone (CreationError).
WriteStatus writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Writes all of data to the stream and flushes it; false when that fails.
bool writeAll(std::FILE* stream, const void* data, std::size_t size);

}  // namespace morvi::cli
