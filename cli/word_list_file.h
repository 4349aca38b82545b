// Word lists for the command line: read with a bound, checked before use, and the
// `morvi list` command that reports every problem of a list or writes it in the
// window's form.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/word_list.h"

namespace morvi::cli {

// Reads the list file at path ("-": standard input), refusing one larger than
// kMaxWordListBytes before it is read whole, and checks it (checkWordList). On any
// problem reports the first one (path, line, reason) and returns nullopt.
std::optional<WordList> loadCheckedList(const std::string& path);

// The same for a list already in memory (an embedded list); name says where it
// came from in a message.
std::optional<WordList> checkedListFromBytes(std::span<const std::uint8_t> bytes, const std::string& name);

// `morvi list check PATH`: prints every problem of the list and whether its first
// four letters name every word on standard output; 0 when the list can be used.
// `morvi list convert IN OUT`: writes the list IN as UTF-16 LE with a mark and
// CR LF, the window's form, to OUT; refuses a list with a problem.
// operands are the words after "list". Returns the exit status.
int listCommand(const std::vector<std::string>& operands);

}  // namespace morvi::cli
