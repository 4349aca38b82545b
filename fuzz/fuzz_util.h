// Small helpers shared by the fuzz targets: a failed property prints what broke
// and aborts, so that libFuzzer keeps the input as a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/stream_decoder.h"
#include "core/word_list.h"
#include "payload/radix.h"

#define FUZZ_CHECK(cond)                                                                    \
    do {                                                                                    \
        if (!(cond)) {                                                                      \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                   \
        }                                                                                   \
    } while (0)

namespace morvi::fuzz {

// Runs fn with the decoder's loops set to loop (the general ones also make hex
// digits a byte at a time), then puts the usual ones back: a target that reads
// an input both ways compares the loops.
template <class Fn>
auto withLoops(StreamDecoder::Loop loop, Fn&& fn) {
    struct Restore {
        ~Restore() {
            StreamDecoder::useLoop(StreamDecoder::Loop::Lean);
            RadixUnpacker::useBlocks(true);
        }
    } restore;
    StreamDecoder::useLoop(loop);
    RadixUnpacker::useBlocks(loop != StreamDecoder::Loop::General);
    return fn();
}

template <class Fn>
auto withGeneralLoops(Fn&& fn) {
    return withLoops(StreamDecoder::Loop::General, fn);
}

// Takes values off the front of the fuzz input; past its end every read gives 0.
class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t unit() {
        const std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | (byte() << 8));
    }
    std::size_t remaining() const { return size_ - pos_; }
    const std::uint8_t* rest() const { return data_ + pos_; }
    void skip(std::size_t n) { pos_ += n < remaining() ? n : remaining(); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Piece and buffer sizes from a seed, for the streaming codecs: mostly small,
// sometimes zero, now and then large (from largeFrom to below largeFrom + largeSpan).
class PieceSizes {
public:
    PieceSizes(std::uint32_t seed, std::uint32_t largeFrom, std::uint32_t largeSpan)
        : state_(seed | 1), largeFrom_(largeFrom), largeSpan_(largeSpan) {}
    std::size_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        const std::uint32_t r = state_ % 64;
        return r < 4 ? 0 : r < 60 ? r % 17 : largeFrom_ + state_ % largeSpan_;
    }

private:
    std::uint32_t state_;
    std::uint32_t largeFrom_, largeSpan_;
};

// The shipped word list, read once per process.
inline const WordList& shippedList() {
    static const WordList list = [] {
        WordListLoad load = loadWordList(MORVI_WORD_LIST_FILE);
        if (load.error.status != Status::Ok || load.list.count() < 1024) {
            std::fprintf(stderr, "cannot load %s\n", MORVI_WORD_LIST_FILE);
            std::abort();
        }
        return std::move(load.list);
    }();
    return list;
}

// Text for the word parser: each byte is one unit, so that ordinary words can be
// typed; the byte 0xFF takes the next two bytes as any UTF-16 unit.
inline std::u16string textFrom(InputReader& in) {
    std::u16string text;
    while (in.remaining() > 0) {
        const std::uint8_t b = in.byte();
        text.push_back(b == 0xFF ? static_cast<char16_t>(in.unit()) : static_cast<char16_t>(b));
    }
    return text;
}

}  // namespace morvi::fuzz
