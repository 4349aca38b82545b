// A word list with the lookups every way of reading and writing words needs:
// the list itself, its words in UTF-8, the tolerant reader's matcher and the
// streams' word table. Made whole before it is used (but the matcher and the
// repair search, each made on its first use, once), never written after, so
// that threads may share it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/repair.h"
#include "core/stream_codec.h"
#include "core/word_list.h"
#include "core/word_reader.h"

namespace morvi {

struct WordSet {
    // shipped: the list is the shipped one, whose tables the build may have made.
    explicit WordSet(WordList&& words, bool shipped = false);
    WordSet(const WordSet&) = delete;
    WordSet& operator=(const WordSet&) = delete;

    // The word of a slot in UTF-8; "" past the end.
    const std::string& utf8Word(std::uint32_t slot) const;

    // The tolerant reader's matcher, made on the first call: reading words
    // exactly, and writing them, never need it.
    const WordMatcher& matcher() const;
    // The repair search with the similar words of every slot, made on the first
    // line that needs repair and kept for every later one.
    const RepairSearch& repair() const;

    WordList list;
    std::vector<std::string> utf8;
    // The table and the matcher point into `list`, which never moves once the set is made.
    std::unique_ptr<WordTextTable> table;

private:
    bool shipped_ = false;
    mutable std::once_flag matcherMade_, repairMade_;
    mutable std::unique_ptr<WordMatcher> matcher_;
    mutable std::unique_ptr<RepairSearch> repair_;
};

}  // namespace morvi
