// Word code core: 16 MiB of random bytes as 8-bit symbols, payload to word text
// (encode + render) and word text to payload (parse + decode), with the shipped list.
#include <cstdio>
#include <random>

#include "bench/bench.h"
#include "core/word_stream.h"

namespace {

void coreFigures() {
    const morvi::WordListLoad load = morvi::loadWordList("WordList.txt");
    if (load.error.status != morvi::Status::Ok || load.list.count() < 1024) {
        std::printf("core: WordList.txt not found beside the working directory\n");
        return;
    }
    constexpr std::size_t kBytes = 16u << 20;
    morvi::Payload payload;
    payload.bytes.resize(kBytes);
    std::mt19937_64 rng(42);
    for (auto& b : payload.bytes) b = static_cast<std::uint8_t>(rng());
    payload.symbolBits = 8;
    payload.symbolCount = kBytes;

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
    std::printf("encode %.0f MB/s\n", mb / encode);
    std::printf("decode %.0f MB/s\n", mb / decode);
}

morvi::bench::Register reg("core", coreFigures);

}  // namespace
