// Helpers shared by the representation tests: a payload's word values, and the
// payload that word values give back under a format's own symbol width.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/word_stream.h"
#include "payload/representation.h"

namespace morvi::test {

inline std::vector<std::uint32_t> wordsOf(const Payload& p, bool checksum) {
    WordStream stream;
    EXPECT_TRUE(encodeWordStream(p, checksum, stream).ok());
    return stream.indices;
}

inline Payload decodedFrom(const std::vector<std::uint32_t>& words, Format format, bool checksum) {
    WordStream stream;
    stream.indices = words;
    Payload p;
    EXPECT_TRUE(decodeWordStream(stream, *symbolBitsFor(format), checksum, p).ok());
    return p;
}

}  // namespace morvi::test
