// Reading text a block at a time, for the loops that split a line of words at
// its spaces and look the words up: masks of the spaces in a block (SSE2 where
// the target has it, eight bytes at a time elsewhere), little-endian loads,
// a word's bytes packed into integers, and short copies the compiler writes
// inline. Every function reads only the bytes its contract names.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// AVX2 is not a baseline of x86-64: code built for it is chosen at run time
// (__builtin_cpu_supports), in functions marked with its target.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MORVI_SIMD_AVX2 1
#include <immintrin.h>
#else
#define MORVI_SIMD_AVX2 0
#endif

namespace morvi::simd {

// Marks the bytes that hold a space (high bit of the byte). Bytes above the first
// space may be marked falsely; only the lowest mark is used.
inline std::uint64_t spaceBytes(std::uint64_t bytes) {
    const std::uint64_t x = bytes ^ 0x2020202020202020ull;
    return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
}

// One bit for each of the 16 bytes at p that is a space (bit i: p[i]). SSE2 where
// the target has it (every x86-64), eight bytes at a time elsewhere.
inline std::uint64_t spaceMask16(const char* p) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
#else
    std::uint64_t m = 0;
    for (int k = 0; k < 2; ++k) {
        std::uint64_t x;
        std::memcpy(&x, p + 8 * k, 8);
        if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
        x ^= 0x2020202020202020ull;
        // The high bit of each zero byte, exactly (no borrow runs between bytes),
        // then those eight bits gathered into one byte.
        const std::uint64_t low = 0x7F7F7F7F7F7F7F7Full;
        const std::uint64_t zero = ~(((x & low) + low) | x | low);
        m |= (((zero >> 7) * 0x0102040810204080ull) >> 56) << (8 * k);
    }
    return m;
#endif
}

// The same for 64 bytes.
inline std::uint64_t spaceMask64(const char* p) {
    return spaceMask16(p) | spaceMask16(p + 16) << 16 | spaceMask16(p + 32) << 32 | spaceMask16(p + 48) << 48;
}

// How spaceMask16 finds them on this target.
#if defined(__SSE2__)
inline constexpr const char* kBlockSpacesName = "sse2";
#else
inline constexpr const char* kBlockSpacesName = "portable";
#endif

#if MORVI_SIMD_AVX2
// spaceMask64 in two 32-byte compares, for a processor with AVX2.
[[gnu::target("avx2")]] inline std::uint64_t spaceMask64Avx2(const char* p) {
    const __m256i space = _mm256_set1_epi8(' ');
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, space)));
    const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, space)));
    return std::uint64_t{low} | std::uint64_t{high} << 32;
}
#endif

// memcpy for the few bytes of a short line, in blocks of a fixed size that the
// compiler writes inline (the last block overlapping the one before).
inline void copyShort(char* to, const char* from, std::size_t n) {
    if (n >= 16) {
        for (std::size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + n - 4, 4);
        if (n >= 8) {
            std::memcpy(to + 4, from + 4, 4);
            std::memcpy(to + n - 8, from + n - 8, 4);
        }
        std::memcpy(to, &a, 4);
        std::memcpy(to + n - 4, &b, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

// The low n (0..7) bytes.
inline std::uint64_t lowBytes(std::size_t n) { return (std::uint64_t{1} << (8 * n)) - 1; }

// The bytes 0-7 and 8-11 of a token of each length up to 12.
constexpr auto kHeadMask = [] {
    std::array<std::uint64_t, 13> m{};
    for (std::size_t n = 0; n < m.size(); ++n) m[n] = n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
    return m;
}();
constexpr auto kTailMask = [] {
    std::array<std::uint32_t, 13> m{};
    for (std::size_t n = 9; n < m.size(); ++n) m[n] = n >= 12 ? ~std::uint32_t{0} : (std::uint32_t{1} << (8 * (n - 8))) - 1;
    return m;
}();

inline std::uint64_t load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

// The eight bytes of v at p, most significant first.
inline void storeBigEndian8(void* p, std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    std::memcpy(p, &v, sizeof v);
}

inline std::uint32_t load4(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

// Bytes 0-7 and 8-11 of a text of at most 12 bytes, zero past its end, reading no
// byte outside it.
inline void packShort(const char* p, std::size_t length, std::uint64_t& head, std::uint32_t& tail) {
    tail = 0;
    if (length >= 8) {
        head = load8(p);
        for (std::size_t i = 8; i < length; ++i) tail |= std::uint32_t{static_cast<std::uint8_t>(p[i])} << (8 * (i - 8));
    } else if (length >= 4) {
        // Two four-byte reads that overlap: the shared bytes agree.
        head = load4(p) | (std::uint64_t{load4(p + length - 4)} << (8 * (length - 4)));
    } else {
        head = 0;
        for (std::size_t i = 0; i < length; ++i) head |= std::uint64_t{static_cast<std::uint8_t>(p[i])} << (8 * i);
    }
}

// One bit for each of the 32 UTF-16 units at p that is a space (bit i: p[i]). SSE2
// where the target has it, four units at a time elsewhere.
inline std::uint32_t spaceUnitMask32(const char16_t* p) {
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi16(u' ');
    std::uint32_t m = 0;
    for (int k = 0; k < 2; ++k) {
        const auto* v = reinterpret_cast<const __m128i*>(p + 16 * k);
        const __m128i a = _mm_cmpeq_epi16(_mm_loadu_si128(v), space);
        const __m128i b = _mm_cmpeq_epi16(_mm_loadu_si128(v + 1), space);
        m |= static_cast<std::uint32_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_packs_epi16(a, b))))
             << (16 * k);
    }
    return m;
#else
    std::uint32_t m = 0;
    for (int i = 0; i < 32; ++i) m |= std::uint32_t{p[i] == u' '} << i;
    return m;
#endif
}

// Marks the 16-bit lanes that hold a space (high bit of the lane). Lanes above the
// first space may be marked falsely; only the lowest mark is used.
inline std::uint64_t spaceLanes(std::uint64_t units) {
    const std::uint64_t x = units ^ 0x0020002000200020ull;
    return (x - 0x0001000100010001ull) & ~x & 0x8000800080008000ull;
}

// The low n (0..3) 16-bit lanes.
constexpr std::uint64_t lowLanes(std::size_t n) { return (std::uint64_t{1} << (16 * n)) - 1; }

}  // namespace morvi::simd
