// The two commands of the command line: encode a payload into words, decode
// words back into the payload; and the word list they use.
#pragma once

#include <optional>

#include "cli/options.h"
#include "core/word_list.h"

namespace morvi::cli {

// The word list of --word-list, or else the shipped list built into the program;
// reports why it cannot be used on standard error and gives nullopt.
std::optional<WordList> loadList(const Options& options);

// Each runs its command and returns the exit status; every refusal is reported
// on standard error.
int encode(const Options& options, const WordList& list);
int decode(const Options& options, const WordList& list);

}  // namespace morvi::cli
