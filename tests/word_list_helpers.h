// A word list made in a test from plain words, in slot order.
#pragma once

#include <string>
#include <vector>

#include "core/word_list.h"

namespace morvi::test {

inline WordList listOf(const std::vector<std::u16string>& words) {
    WordList list;
    for (const auto& w : words) list.add(w);
    return list;
}

}  // namespace morvi::test
