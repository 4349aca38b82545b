// What the command line writes on standard output: text, and the words of a
// stream; the decoded bytes go through ByteOutput (cli/byte_output.h).
#pragma once

#include <cstdio>
#include <string_view>

#include "cli/byte_output.h"
#include "core/word_list.h"
#include "core/word_stream.h"

namespace morvi::cli {

// Writes text to standard output; on failure prints "File Write Error" and
// returns kExitFailure, else kExitOk.
int printOut(std::string_view text);

// Writes the words of the stream in UTF-8, joined by single spaces, with a line
// break, to standard output, a piece at a time: a large stream never needs its
// whole text in memory. Refuses before writing anything when a value has no word
// ("Word List Too Short"). Returns the exit status.
int writeWords(const WordStream& stream, const WordList& list);

// Writes all of data to the stream and flushes it; false when that fails.
bool writeAll(std::FILE* stream, const void* data, std::size_t size);

}  // namespace morvi::cli
