// A text through the stream decoder in pieces, for the tests that compare what
// it gives with another way of reading the same text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream_codec.h"

namespace morvi::test {

struct Decoded {
    Error error;
    std::vector<std::uint8_t> bytes;
    std::uint32_t tail = 0;
    std::uint64_t symbols = 0;
    std::uint64_t words = 0;
    std::string refused;
};

// The end of the stream into rooms of room's size, and what the decoder says of it.
inline void finishInto(StreamDecoder& dec, std::vector<std::uint8_t>& room, Decoded& d) {
    for (bool done = false; d.error.ok() && !done;) {
        OutBuffer out{room.data(), room.size(), 0};
        d.error = dec.finish(out, done);
        d.bytes.insert(d.bytes.end(), room.data(), room.data() + out.pos);
    }
    d.tail = dec.tailUnusedBits();
    d.symbols = dec.symbolCount();
    d.words = dec.wordCount();
    d.refused = dec.refusedToken();
}

// Decodes text in pieces of the sizes pieceSize() gives, each drained into rooms
// of roomSize bytes.
// parts: long stretches read in parts (StreamDecoder::useParts).
template <class PieceSize>
Decoded streamDecode(const WordTextTable& table, std::string_view text, std::uint32_t bits, bool checksum,
                     std::size_t roomSize, PieceSize pieceSize, bool parts = false) {
    StreamDecoder dec;
    Decoded d;
    d.error = dec.begin(table, bits, checksum);
    dec.useParts(parts);
    std::vector<std::uint8_t> room(roomSize);
    std::size_t at = 0;
    while (d.error.ok() && at < text.size()) {
        const std::size_t n = std::min<std::size_t>(text.size() - at, pieceSize());
        InBuffer in{text.data() + at, n, 0};
        do {
            OutBuffer out{room.data(), room.size(), 0};
            d.error = dec.decode(in, out);
            d.bytes.insert(d.bytes.end(), room.data(), room.data() + out.pos);
        } while (d.error.ok() && in.pos < in.size);
        at += n;
    }
    finishInto(dec, room, d);
    return d;
}

}  // namespace morvi::test
