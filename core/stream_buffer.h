// The buffers of the stream encoder and decoder: the caller owns the memory, and
// each call advances pos by what it used or made.
#pragma once

#include <cstddef>

namespace morvi {

// Input still to be read: data[pos..size).
struct InBuffer {
    const void* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
};

// Room still to be written: data[pos..size).
struct OutBuffer {
    void* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
};

}  // namespace morvi
