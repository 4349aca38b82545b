// The command line's arguments: commands, formats and options, the help and the
// version text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "morvi/morvi.h"

namespace morvi::cli {

enum class Command { Encode, Decode, List };

struct Options {
    Command command = Command::Encode;
    int format = MORVI_FORMAT_HEX;  // a morvi_format
    bool checksum = false;
    unsigned checkWords = 0;  // encode: 2, 3 or 4 check words after the words; 0 for none
    bool strict = false;  // decode: the window's exact reading of words
    bool quiet = false;   // no progress on standard error
    bool json = false;    // the result or the refusal as one JSON object on standard output
    std::optional<std::string> wordList;
    std::optional<std::string> output;
    std::vector<std::string> operands;  // INPUT or WORDS; for List the words after "list"
};

// What the arguments ask for: options to run with, or an exit status to end with
// at once (after the help or the version was printed, or a usage error was
// reported on standard error).
struct ParsedArguments {
    std::optional<Options> options;
    int exitStatus = 0;
};

// Reads args (argv without the program name, as UTF-8). Options may stand
// anywhere; "--" ends them.
ParsedArguments parseArguments(const std::vector<std::string>& args);

// Reports a wrong command line on standard error; returns kExitUsage.
int usageError(std::string_view what);

}  // namespace morvi::cli
