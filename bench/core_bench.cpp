// Word code core: 16 MiB of random bytes as 8-bit symbols, payload to word text
// and word text to payload with the shipped list: through the streaming codec
// (UTF-8 text, 1 MiB pieces, what the command line uses) and through the
// whole-buffer functions (UTF-16 text, what the window uses). Then many small
// payloads, each encoded and decoded back with the checksum on through the library's public calls.
// `bench goals` adds the readers' goals: the tolerant reader on exact words beside
// the exact reader, the whole-buffer decode beside the stream decode.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "bench/bench.h"
#include "core/stream_codec.h"
#include "core/utf8.h"
#include "core/word_reader.h"
#include "core/word_stream.h"
#include "morvi/morvi.h"

namespace {

constexpr std::size_t kBytes = 16u << 20;

// kBytes random bytes as 8-bit symbols.
morvi::Payload randomPayload() {
    morvi::Payload payload;
    payload.bytes.resize(kBytes);
    std::mt19937_64 rng(42);
    for (auto& b : payload.bytes) b = static_cast<std::uint8_t>(rng());
    payload.symbolBits = 8;
    payload.symbolCount = kBytes;
    return payload;
}

void coreFigures() {
    const morvi::WordListLoad load = morvi::loadWordList("WordList.txt");
    if (load.error.status != morvi::Status::Ok || load.list.count() < 1024) {
        std::printf("core: WordList.txt not found beside the working directory\n");
        return;
    }
    const morvi::Payload payload = randomPayload();

    morvi::WordStream stream;
    std::u16string text;
    const double encode = morvi::bench::bestSeconds(5, [&] {
        morvi::encodeWordStream(payload, true, stream);
        morvi::renderWords(stream, load.list, text);
    });
    morvi::WordStream parsed;
    morvi::Payload back;
    bool ok = true;
    const double decode = morvi::bench::bestSeconds(5, [&] {
        ok = ok && morvi::parseWordTokens(text, load.list, parsed).ok();
        ok = ok && morvi::decodeWordStream(parsed, 8, true, back).ok();
    });
    if (!ok || back.bytes != payload.bytes) std::printf("core: round trip FAILED\n");
    const double mb = kBytes / 1e6;
    std::printf("whole-buffer encode %.0f MB/s\n", mb / encode);
    std::printf("whole-buffer decode %.0f MB/s\n", mb / decode);

    const morvi::WordTextTable table(load.list);
    constexpr std::size_t kPiece = 1u << 20;
    std::string utf8;
    std::vector<char> room(kPiece);
    morvi::StreamEncoder enc;
    const double streamEncode = morvi::bench::bestSeconds(5, [&] {
        utf8.clear();
        morvi::Error e = enc.begin(table, {8, true, kBytes, 0, morvi::crc8(payload.bytes)});
        morvi::InBuffer in{payload.bytes.data(), kBytes, 0};
        while (e.ok() && in.pos < in.size) {
            morvi::OutBuffer out{room.data(), room.size(), 0};
            e = enc.encode(in, out);
            utf8.append(room.data(), out.pos);
        }
        for (std::size_t left = 1; e.ok() && left > 0;) {
            morvi::OutBuffer out{room.data(), room.size(), 0};
            left = enc.finish(out, e);
            utf8.append(room.data(), out.pos);
        }
        ok = ok && e.ok();
    });
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> piece(kPiece);
    morvi::StreamDecoder dec;
    const double streamDecode = morvi::bench::bestSeconds(5, [&] {
        bytes.clear();
        morvi::Error e = dec.begin(table, 8, true);
        for (std::size_t at = 0; e.ok() && at < utf8.size(); at += kPiece) {
            morvi::InBuffer in{utf8.data() + at, std::min(kPiece, utf8.size() - at), 0};
            while (e.ok() && in.pos < in.size) {
                morvi::OutBuffer out{piece.data(), piece.size(), 0};
                e = dec.decode(in, out);
                bytes.insert(bytes.end(), piece.data(), piece.data() + out.pos);
            }
        }
        for (bool done = false; e.ok() && !done;) {
            morvi::OutBuffer out{piece.data(), piece.size(), 0};
            e = dec.finish(out, done, false);
            bytes.insert(bytes.end(), piece.data(), piece.data() + out.pos);
        }
        ok = ok && e.ok();
    });
    if (!ok || bytes != payload.bytes) std::printf("core: streamed round trip FAILED\n");
    std::printf("stream encode %.0f MB/s (goal 500)\n", mb / streamEncode);
    std::printf("stream decode %.0f MB/s (goal 250)\n", mb / streamDecode);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The goals of the readers: the tolerant reader on exact words beside
// the exact reader, and the whole-buffer decode beside the stream decode of the
// same text, MB/s of payload, medians of alternating runs.
void readerGoals() {
    constexpr int rounds = 7;
    const morvi::WordListLoad load = morvi::loadWordList("WordList.txt");
    if (!load.error.ok() || load.list.count() < 1024) {
        std::printf("goals: WordList.txt not found beside the working directory\n");
        return;
    }
    const morvi::WordList& list = load.list;
    const morvi::Payload payload = randomPayload();
    morvi::WordStream stream;
    std::u16string text;
    morvi::encodeWordStream(payload, true, stream);
    morvi::renderWords(stream, list, text);
    const std::string utf8 = morvi::utf16ToUtf8(text);
    const morvi::WordMatcher matcher(list);
    const morvi::WordTextTable table(list);

    morvi::WordStream parsed;
    morvi::WordReading reading;
    morvi::Payload back;
    std::vector<std::uint8_t> bytes(kBytes + 64);
    bool ok = true;
    const auto exact = [&] {
        ok = ok && morvi::parseWordTokens(text, list, parsed).ok();
        ok = ok && morvi::decodeWordStream(parsed, 8, true, back).ok();
    };
    const auto tolerant = [&] {
        reading.stream.indices.clear();
        reading.unknown.clear();
        reading.unknownCount = reading.inexactCount = 0;
        morvi::readWords(text, matcher, reading);
        ok = ok && reading.ok() && morvi::decodeWordStream(reading.stream, 8, true, back).ok();
    };
    const auto streamed = [&] {
        morvi::StreamDecoder dec;
        morvi::Error e = dec.begin(table, 8, true);
        morvi::InBuffer in{utf8.data(), utf8.size(), 0};
        morvi::OutBuffer out{bytes.data(), bytes.size(), 0};
        while (e.ok() && in.pos < in.size) e = dec.decode(in, out);
        bool done = false;
        if (e.ok()) e = dec.finish(out, done, false);
        ok = ok && e.ok() && done && out.pos == kBytes;
    };
    std::vector<double> figures[3];
    for (int round = 0; round < rounds; ++round) {
        figures[0].push_back(kBytes / 1e6 / morvi::bench::bestSeconds(1, tolerant));
        figures[1].push_back(kBytes / 1e6 / morvi::bench::bestSeconds(1, exact));
        figures[2].push_back(kBytes / 1e6 / morvi::bench::bestSeconds(1, streamed));
    }
    if (!ok || back.bytes != payload.bytes) std::printf("goals: a decode FAILED\n");
    std::printf("  tolerant reader, exact words      %.0f MB/s, the exact reader %.0f MB/s\n",
                median(figures[0]), median(figures[1]));
    std::printf("  whole-buffer decode               %.0f MB/s, streamed from UTF-8 %.0f MB/s\n",
                median(figures[1]), median(figures[2]));
    std::printf("  stream decode loop                %s\n", morvi::StreamDecoder::leanLoopName());
}

// 100,000 random 16-byte payloads, each encoded to words and decoded back with the
// checksum on, through the library's public calls with the caller's buffers (as
// a program that embeds Morvi makes them), against the shipped list.
void smallPayloadFigures() {
    constexpr std::size_t kCount = 100000, kSize = 16;
    std::vector<std::uint8_t> payloads(kCount * kSize);
    std::mt19937_64 rng(7);
    for (auto& b : payloads) b = static_cast<std::uint8_t>(rng());
    char text[512];
    std::uint8_t back[64];
    bool ok = true;
    const double took = morvi::bench::bestSeconds(5, [&] {
        for (std::size_t k = 0; k < kCount; ++k) {
            const std::uint8_t* p = payloads.data() + k * kSize;
            std::size_t words = 0, bytes = 0;
            ok = ok && morvi_encode(nullptr, MORVI_FORMAT_BYTES, p, kSize, MORVI_FLAG_CHECKSUM, text, sizeof text,
                                    &words, nullptr) == MORVI_OK;
            ok = ok && morvi_decode(nullptr, MORVI_FORMAT_BYTES, text, words, MORVI_FLAG_CHECKSUM, back, sizeof back,
                                    &bytes, nullptr) == MORVI_OK;
            ok = ok && bytes == kSize && std::memcmp(back, p, kSize) == 0;
        }
    });
    if (!ok) std::printf("small payloads: round trip FAILED\n");
    std::printf("100000 random 16-byte payloads there and back, checksum on, morvi_encode + morvi_decode: "
                "%.1f ms (goal 10)\n", 1e3 * took);
}

morvi::bench::Register reg("core", coreFigures);
morvi::bench::Register goals("goals", readerGoals);
morvi::bench::Register small("small", smallPayloadFigures);

}  // namespace
