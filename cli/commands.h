// The two commands of the command line: encode a payload into words, decode
// words back into the payload; and the word list they use.
#pragma once

#include <optional>

#include "cli/options.h"
#include "cli/word_list_file.h"

namespace morvi::cli {

// The word list a command uses: the one of --word-list, or none for the
// shipped list.
struct CommandList {
    WordListHandle handle;
    // The list for the library's calls (NULL: the shipped list).
    const morvi_word_list* list() const { return handle.get(); }
};

// The word list of --word-list, or else the shipped list built into the program;
// reports why it cannot be used on standard error and gives nullopt.
std::optional<CommandList> loadList(const Options& options);

// Each runs its command and returns the exit status; every refusal is reported
// on standard error.
int encode(const Options& options, const CommandList& list);
int decode(const Options& options, const CommandList& list);

// The same for --json (json_commands.cpp): the input and the words read whole,
// up to kWholeTextLimit, and one JSON object on standard output for the result
// or the refusal, with the exit status the command has without it.
int encodeJson(const Options& options, const CommandList& list);
int decodeJson(const Options& options, const CommandList& list);

// The library's flags for the options.
unsigned flagsOf(const Options& options);

// Whether the corrected lines of help are shown for a refusal of status.
bool showsCorrections(const Options& options, const morvi_suggestions* help, int status);

}  // namespace morvi::cli
