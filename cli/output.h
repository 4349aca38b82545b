// What the command line writes on standard output: text and lines; the decoded
// bytes of a file go through ByteOutput (cli/byte_output.h).
#pragma once

#include <cstdio>
#include <string_view>

#include "cli/byte_output.h"

namespace morvi::cli {

// Writes text to standard output; on failure prints "File Write Error" and
// returns kExitFailure, else kExitOk.
int printOut(std::string_view text);

// The same with a line break after the text.
int printLine(std::string_view text);

// Writes all of data to the stream and flushes it; false when that fails.
bool writeAll(std::FILE* stream, const void* data, std::size_t size);

}  // namespace morvi::cli
