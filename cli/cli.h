// The `morvi` command line: encode a payload given in a format into a line of
// words, or decode words back into that format.
#pragma once

#include <string>
#include <vector>

namespace morvi::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the input, the word list or a file was refused
inline constexpr int kExitUsage = 2;    // the command line itself is wrong

// Runs the command with args (argv without the program name, as UTF-8) and
// returns the exit status. The word list is the shipped one built into the
// program unless --word-list names a file.
int run(const std::vector<std::string>& args);

}  // namespace morvi::cli
