// The C API's word-list handle: a word set of the engine, and the shipped list
// every call uses when it is given none.
#pragma once

#include "engine/word_set.h"

// The C API's handle is a word set.
struct morvi_word_list : morvi::WordSet {
    using morvi::WordSet::WordSet;
};

namespace morvi {

// The shipped list, made on first use; nullptr if memory ran out then.
const morvi_word_list* shippedWordList();

}  // namespace morvi
