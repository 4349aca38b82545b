// What a person is told about a refusal: one line for each fault,
//
//     WHERE: MESSAGE: DETAIL
//
// (WHERE or DETAIL left out, with its ": ", where there is none), the lines
// joined by line breaks. WHERE is "input, character 4", "input, line 3,
// character 1", "input, word 2", "decoded text, unit 2"...; MESSAGE the status's
// message, named for the format where it is about the format's text; DETAIL
// what exactly is wrong. Texts in UTF-8; tokens as messages show them
// (visibleToken).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/check_repair.h"
#include "core/status.h"
#include "core/word_list_check.h"
#include "core/word_reader.h"
#include "engine/pipeline.h"

namespace morvi {

// The account of a refusal of encodeText(words, format, text, ...).
std::string explainEncoding(Format format, std::string_view text, const Error& error);

// The account of a refusal of decodeWords(words, format, line, options, ...);
// reading is the line as diagnoseWords read it (the unknown tokens of a
// tolerant reading are named from it, up to five, with their nearest words;
// firstNearest, when given, holds those of the first, as the caller found them).
std::string explainDecoding(const WordSet& words, Format format, std::string_view line, const ConvertOptions& options,
                            const Error& error, const WordReading& reading,
                            const std::vector<std::uint32_t>* firstNearest = nullptr);

// The account of a refusal of a stream of words by the exact rules: token is
// the refused word (UnknownWord; value: its number, from 1); a word value out
// of range has its index from 0 in offset; wordsRead is how many words came.
std::string explainStreamDecoding(const WordSet& words, const Error& error, std::string_view token,
                                  std::uint64_t wordsRead);

// The help above the corrected lines of a line of wordCount words, found of
// them (verifying: all the lines found that verify, shown or not): how many
// verify, that none does, that the line is too long to be searched, or, when
// the CRC-8 cannot single one out (unsettled), how many verify and that check
// words would tell. The same texts in every front end.
std::string suggestionsHeading(std::size_t found, std::size_t wordCount, std::size_t verifying = 0,
                               bool unsettled = false);
// The help under them: what a CRC-8 lets through.
inline constexpr std::string_view kSuggestionsCaution =
    "A CRC-8 lets some wrong lines through (two swapped words about 1 in 150): check a suggestion against the source; check words make a fix certain.";
// The help about the first unknown token of a line (UTF-8, as typed) and its
// nearest words: "Nearest to \"royay\": royal, ...", the token as messages
// show it; "" for an empty token or when no word is near it.
std::string nearestWordsHelp(std::string_view token, const std::vector<std::string>& nearest);

// What exactly is wrong in a refusal a program makes of its own, where no text
// of the library's was refused: the DETAIL of its account. value and name are
// what the status needs (below); "" for a status with no such detail.
//   InputTooLarge             value: the limit in bytes; the formats that take more
//   OutputTooLarge            value: the limit in bytes; how to get the bytes
//   InputTooLargeToReadTwice  value: the limit in bytes; what to do instead
//   OutputIsInput             name: the input the output would overwrite
//   UnknownError (read failed) a file that changed between two readings
//   NoWordForValue            value: the value
//   OutOfMemory               the input too large for the memory
std::string refusalDetail(Status status, std::uint64_t value, std::string_view name);

// What exactly is wrong in a problem of a word list file, the DETAIL of its
// account: "\"anger\" is also on line 4", "\"ab\\u{200B}c\" at character 3",
// "1100 words, at least 1024", "the file is UTF-16 BE; a word list is UTF-16 LE
// with a byte-order mark, or UTF-8". form: the form the file was read as.
std::string wordListProblemDetail(const WordListProblem& problem, WordListForm form);

// The account of a problem of the word list file named `file` (UTF-8, as a
// person is shown it): "FILE, line 12: Repeated Word In Word List: \"anger\"
// is also on line 4", or "FILE: ..." for a problem of the whole file.
std::string explainWordListProblem(std::string_view file, const WordListProblem& problem, WordListForm form);

// A fix of a line with check words as a person reads it: its changes joined
// by "; " ("word 5: iron \u2192 faith", "word 3 missing: faith", "words 2 and 3
// swapped: a b \u2192 b a", "word 4: \"sunset\" \u2192 sun set"), a check word
// with its "+", then ", certain: the check words agree" when it is certain,
// and the format it was made in when madeAs is given. Unknown tokens are
// taken from reading, quoted as messages show them when quoted.
std::string describeCheckedFix(const WordSet& words, const CheckedFix& fix, const WordReading& reading, bool quoted,
                               bool certain, std::optional<Format> madeAs);

// One line that says what the search of a line with check words found: one
// certain fix, one line the check words cannot prove (not strong), several
// possible lines (more than `shown` told as such), or none.
std::string summarizeCheckedRepairs(std::size_t found, std::size_t shown, bool strong);

}  // namespace morvi
