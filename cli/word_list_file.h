// Word lists for the command line: read with a bound, checked by the library
// before use, and the `morvi list` command that reports every problem of a list
// or writes it in the window's form.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morvi/morvi.h"

namespace morvi::cli {

struct WordListDeleter {
    void operator()(morvi_word_list* list) const { morvi_word_list_free(list); }
};
using WordListHandle = std::unique_ptr<morvi_word_list, WordListDeleter>;

// Reads the list file at path ("-": standard input), at most one byte more than
// MORVI_WORD_LIST_MAX_SIZE, and checks it. On any problem reports the first one
// (path, line, reason) and returns nullopt; else the file's bytes.
std::optional<std::vector<std::uint8_t>> checkedListBytes(const std::string& path);

// The same check for a list already in memory (an embedded list); name says
// where it came from in a message. False after reporting the first problem.
bool checkListBytes(std::span<const std::uint8_t> bytes, const std::string& name);

// `morvi list check PATH`: prints every problem of the list and whether its first
// four letters name every word on standard output; 0 when the list can be used.
// `morvi list convert IN OUT`: writes the list IN as UTF-16 LE with a mark and
// CR LF, the window's form, to OUT; refuses a list with a problem.
// operands are the words after "list". Returns the exit status.
int listCommand(const std::vector<std::string>& operands);

}  // namespace morvi::cli
