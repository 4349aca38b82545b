// A line of words read from a stream and looked up token by token as it arrives,
// so that memory grows with the number of words and not with the length of the
// text, and a line that goes wrong is refused at its first bad token without
// reading the rest.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/word_list.h"
#include "core/word_reader.h"
#include "core/word_stream.h"

namespace morvi::cli {

struct WordInput {
    enum class Status { Ok, WrongToken, ReadError };
    Status status = Status::Ok;
    std::size_t tokenNumber = 0;  // WrongToken: the bad token, counted from 1
    std::string token;            // WrongToken: its UTF-8 text, cut after kQuotedTokenBytes
};

// Bytes of a refused token that the message quotes; a longer token is cut there
// (at a character boundary) and marked with "...".
inline constexpr std::size_t kQuotedTokenBytes = 64;

// The same tokens as parseWordTokens finds in the whole UTF-8 text of the stream
// after one trailing line break (LF or CR LF) is dropped: split at single spaces,
// each looked up in list. Fills stream with the word values. A token longer than
// any word can be (99 UTF-16 units) is refused as soon as that is clear.
WordInput readWordTokens(std::FILE* in, const WordList& list, WordStream& stream);

// The words of the stream read tolerantly (readWords), a piece at a time: each
// piece ends after a separator, so no token is cut, and memory grows with the
// number of words only. A token longer than any word can be is recorded as
// unknown from its first bytes and the rest of it skipped. Offsets in reading
// count UTF-16 units from the start of the stream (after an overlong token cut
// inside a character, give or take that character). Returns false on a read error.
bool readWordsTolerant(std::FILE* in, const WordMatcher& matcher, WordReading& reading);

// token for a message: at most kQuotedTokenBytes bytes, cut at a character
// boundary and followed by "..." when it was longer.
std::string quotedToken(std::string_view token);

}  // namespace morvi::cli
