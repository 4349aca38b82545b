// parseWordTokens and decodeWordStream on any text against the shipped word list,
// for every symbol width from 1 to 16 with the checksum on and off. Each decode is
// compared with a bit-by-bit reading of the stream, and a payload that decodes is
// encoded again and must decode to itself, and decodes the same with the
// decoder's general loops. The same is done with raw word values taken from the
// input, which also reach values of 1024 and more.
#include <string>
#include <vector>

#include "core/word_stream.h"
#include "fuzz/fuzz_util.h"

using namespace morvi;

namespace {

// Stream bit k, most significant bit of word 0 first; 0 past the last word.
std::uint32_t bitAt(const std::vector<std::uint32_t>& words, std::uint64_t k) {
    const std::uint64_t w = k / kWordBits;
    if (w >= words.size()) return 0;
    return (words[w] >> (kWordBits - 1 - k % kWordBits)) & 1u;
}

std::uint32_t bitsAt(const std::vector<std::uint32_t>& words, std::uint64_t& k, std::uint32_t n) {
    std::uint32_t v = 0;
    for (std::uint32_t i = 0; i < n; ++i) v = (v << 1) | bitAt(words, k++);
    return v;
}

// Every decode is checked for its postconditions and re-encoded; the bytes are
// compared with the bit-by-bit reading for one width and setting per input.
void checkDecode(const WordStream& stream, std::uint32_t bits, bool checksum, bool bitByBit) {
    Payload p;
    const Status status = decodeWordStream(stream, bits, checksum, p).status;
    // The values a word at a time give the same.
    Payload general;
    const Error slow = fuzz::withGeneralLoops([&] { return decodeWordStream(stream, bits, checksum, general); });
    FUZZ_CHECK(slow.status == status);
    FUZZ_CHECK(general.bytes == p.bytes && general.symbolCount == p.symbolCount &&
               general.tailUnusedBits == p.tailUnusedBits);

    bool outOfRange = false;
    for (const std::uint32_t v : stream.indices) outOfRange |= v >= kWordValues;
    if (outOfRange) {
        FUZZ_CHECK(status == Status::ValueOutOfRange);
        FUZZ_CHECK(p.bytes.empty());
        return;
    }

    std::uint64_t k = 0;
    const std::uint32_t stored = checksum ? bitsAt(stream.indices, k, 8) : 0;
    const std::uint32_t field = padFieldBits(bits);
    const std::uint32_t padCount = bitsAt(stream.indices, k, field);
    const std::int64_t free = static_cast<std::int64_t>(kWordBits * stream.count()) -
                              static_cast<std::int64_t>(k) -
                              static_cast<std::int64_t>(padCount) * bits;
    if (free < 0) {
        FUZZ_CHECK(status == Status::Malformed);
        FUZZ_CHECK(p.bytes.empty());
        return;
    }
    FUZZ_CHECK(status == Status::Ok || status == Status::ChecksumMismatch);

    const std::uint64_t symbolCount = static_cast<std::uint64_t>(free) / bits;
    const std::uint64_t payloadBits = symbolCount * bits;
    FUZZ_CHECK(p.symbolBits == bits);
    FUZZ_CHECK(p.symbolCount == symbolCount);
    FUZZ_CHECK(p.bytes.size() == (payloadBits + 7) / 8);
    FUZZ_CHECK(p.tailUnusedBits <= 7);
    FUZZ_CHECK(8 * p.bytes.size() - p.tailUnusedBits == payloadBits);
    if (bitByBit)
        for (const std::uint8_t b : p.bytes) FUZZ_CHECK(b == bitsAt(stream.indices, k, 8));
    FUZZ_CHECK((status == Status::Ok) == (!checksum || crc8(p.bytes) == stored));

    // What decodes encodes again and comes back the same, once the bits behind
    // the payload in its last byte are cleared.
    if (!p.bytes.empty()) p.bytes.back() &= static_cast<std::uint8_t>(0xFF << p.tailUnusedBits);
    WordStream again;
    FUZZ_CHECK(encodeWordStream(p, checksum, again).ok());
    Payload back;
    FUZZ_CHECK(decodeWordStream(again, bits, checksum, back).ok());
    FUZZ_CHECK(back.bytes == p.bytes);
    FUZZ_CHECK(back.tailUnusedBits == p.tailUnusedBits);
    FUZZ_CHECK(back.symbolCount == p.symbolCount);
}

void checkEveryWidth(const WordStream& stream, std::uint32_t pick) {
    for (std::uint32_t bits = 1; bits <= 16; ++bits) {
        checkDecode(stream, bits, false, pick % 32 == 2 * (bits - 1));
        checkDecode(stream, bits, true, pick % 32 == 2 * (bits - 1) + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const WordList& list = fuzz::shippedList();

    fuzz::InputReader in(data, size);
    const std::u16string text = fuzz::textFrom(in);
    WordStream stream;
    const Error parse = parseWordTokens(text, list, stream);

    // The parse, token by token: only the space separates, the lowest slot wins.
    std::size_t i = 0, n = 0;
    bool ok = true;
    while (i < text.size()) {
        std::size_t end = i;
        while (end < text.size() && text[end] != u' ') ++end;
        const auto slot = list.find(std::u16string_view(text).substr(i, end - i));
        if (!slot) {
            ok = false;
            FUZZ_CHECK(parse.status == Status::UnknownWord);
            FUZZ_CHECK(parse.offset == i);
            FUZZ_CHECK(parse.length == end - i);
            break;
        }
        FUZZ_CHECK(n < stream.count() && stream.indices[n] == *slot);
        ++n;
        i = end + 1;
    }
    FUZZ_CHECK(stream.count() == n);
    if (ok) {
        FUZZ_CHECK(parse.ok());
        std::u16string rendered;
        FUZZ_CHECK(renderWords(stream, list, rendered).ok());
        // The text comes back as typed, less one trailing space.
        const std::size_t typed = !text.empty() && text.back() == u' ' ? text.size() - 1 : text.size();
        FUZZ_CHECK(rendered == std::u16string_view(text).substr(0, typed));
        checkEveryWidth(stream, size > 0 ? data[size - 1] : 0);
    }

    // Raw word values straight from the input: the low 10 bits of each 16-bit
    // unit, plus 1024 when its top six bits are all set.
    WordStream raw;
    for (std::size_t k = 0; k + 1 < size; k += 2) {
        const std::uint32_t unit = data[k] | (data[k + 1] << 8);
        raw.indices.push_back((unit & 0x3FF) | ((unit >> 10) == 0x3F ? 0x400 : 0));
    }
    checkEveryWidth(raw, size > 0 ? data[0] : 0);
    return 0;
}
