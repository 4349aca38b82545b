// A word list with the lookups every way of reading and writing words needs:
// the list itself, its words in UTF-8, the tolerant reader's matcher and the
// streams' word table. Made whole before it is used (but the matcher, made on
// its first use, once), never written after, so that threads may share it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/stream_codec.h"
#include "core/word_list.h"
#include "core/word_reader.h"

namespace morvi {

struct WordSet {
    explicit WordSet(WordList&& words);
    WordSet(const WordSet&) = delete;
    WordSet& operator=(const WordSet&) = delete;

    // The word of a slot in UTF-8; "" past the end.
    const std::string& utf8Word(std::uint32_t slot) const;

    // The tolerant reader's matcher, made on the first call: reading words
    // exactly, and writing them, never need it.
    const WordMatcher& matcher() const;

    WordList list;
    std::vector<std::string> utf8;
    // The table and the matcher point into `list`, which never moves once the set is made.
    std::unique_ptr<WordTextTable> table;

private:
    mutable std::once_flag matcherMade_;
    mutable std::unique_ptr<WordMatcher> matcher_;
};

}  // namespace morvi

// The C API's handle is a word set.
struct morvi_word_list : morvi::WordSet {
    using morvi::WordSet::WordSet;
};

namespace morvi {

// The shipped list, made on first use; nullptr if memory ran out then.
const morvi_word_list* shippedWordList();

}  // namespace morvi
