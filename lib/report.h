// What every entry point of the C API shares: filling the caller's morvi_error
// from an Error, the format of an id, and the arguments the calls check alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/status.h"
#include "morvi/morvi.h"
#include "payload/representation.h"

namespace morvi {

// Fills *error (when given) from e, the message naming the format when the
// status is about a format's text; returns the status number.
int report(morvi_error* error, const Error& e, std::optional<Format> format = std::nullopt);
int report(morvi_error* error, Status status);

// Whether two buffers share a byte: [a, a + aSize) and [b, b + bSize).
// Compared as addresses, since the two need not be parts of one object.
inline bool overlaps(const void* a, std::size_t aSize, const void* b, std::size_t bSize) {
    if (!a || !b || aSize == 0 || bSize == 0) return false;
    const auto x = reinterpret_cast<std::uintptr_t>(a);
    const auto y = reinterpret_cast<std::uintptr_t>(b);
    return x < y ? y - x < aSize : x - y < bSize;
}

// A zero-terminated copy of text for the caller to give to morvi_free; nullptr
// when memory runs out.
inline char* allocatedCopy(std::string_view text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (!copy) return nullptr;
    if (!text.empty()) std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// A buffer for a whole output of up to `bound` bytes and a terminating zero,
// for std::free; its pages cost no memory until they are written (large ones
// are asked for as huge pages). nullptr when memory runs out.
char* outputBuffer(std::size_t bound);

// The flags encode and decode know.
inline constexpr unsigned kKnownFlags = MORVI_FLAG_CHECKSUM | MORVI_FLAG_TOLERANT | MORVI_FLAG_CHECK_WORDS_MASK;

// The check words of flags: 0, 2, 3 or 4; nullopt for any other number.
inline std::optional<std::size_t> checkWordsOfFlags(unsigned flags) {
    const unsigned k = MORVI_CHECK_WORDS_OF(flags);
    if (k == 1 || k > 4) return std::nullopt;
    return k;
}

}  // namespace morvi
