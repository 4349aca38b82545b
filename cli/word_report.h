// The messages of a line of words that does not decode: where each unknown
// token is and the words nearest to it, what else is wrong with the line, and,
// with the checksum on, the corrected lines that verify. Nothing is applied.
#pragma once

#include <cstdint>
#include <string>

#include "core/status.h"
#include "core/word_reader.h"
#include "core/word_stream.h"

namespace morvi::cli {

// A message for printError: its first line, and the lines after it.
struct Report {
    std::string message;
    std::string detail;
};

// The message ("Wrong Token used") for a reading with
// unknown tokens: each kept one located ("word 7 of 12") and quoted, with its
// nearest words; with the checksum on and exactly one unknown token, the
// suggestions that fill it in.
Report unknownTokenReport(const WordReading& reading, const WordMatcher& matcher, bool checksum,
                               std::uint32_t symbolBits);

// The message ("Data Checksum Mismatch") for a reading whose words are all
// known but do not decode with error: what is wrong, and with the checksum on,
// the suggestions.
Report decodeFailureReport(const Error& error, const WordReading& reading, const WordMatcher& matcher,
                                bool checksum, std::uint32_t symbolBits);

}  // namespace morvi::cli
