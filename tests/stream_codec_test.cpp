/*
 * Checks two faster ways of turning bytes into words and back, a streaming codec and a one-call
 * codec, against the whole-buffer codec, which serves as the reference. Small helpers build word
 * lists whose shapes reach different lookup paths, and others drive the streaming codec with input
 * and output cut at random sizes. The random generators have fixed seeds, so a failing round comes
 * back on the next run. Streaming calls go in order: begin, then encode or decode until the input
 * is used up, then finish, which gives the last output and the final verdict.
 */
#include "core/stream_codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "payload/text.h"
#include "stream_decode_helpers.h"
#include "word_list_helpers.h"

using namespace morvi;

namespace {

// A list whose word k is "w<k>", so that a text shows its values.
WordList numberedList(std::uint32_t size) {
    // The size decides what a test can reach: 1024 words cover every value, 1100 add words whose
    // slots are too large to be a value, and 500 leave the higher values without a word.
    WordList list;
    for (std::uint32_t k = 0; k < size; ++k) {
        std::string s = "w" + std::to_string(k);
        list.add(std::u16string(s.begin(), s.end()));
    }
    return list;
}

// Words of every UTF-8 length class and past the 8- and 16-byte blocks the
// decoder reads at once, with a duplicate (slot 1030 repeats slot 3).
WordList mixedList() {
    WordList list;
    for (std::uint32_t k = 0; k < 1100; ++k) {
        std::u16string w;
        // The five stems take 1, 5, 17, 25 and 4 bytes in UTF-8 before the number is added, so
        // neighbouring values differ in length and a line mixes short and long words.
        switch (k % 5) {
            case 0: w = u"a"; break;
            case 1: w = u"\u00e9t\u00e9"; break;
            case 2: w = u"longer-than-eight"; break;
            case 3: w = u"\u4e2d\u6587-over-sixteen-bytes"; break;
            default: w = u"\U0001F600"; break;
        }
        // The slot number at the end keeps words with the same stem apart. Its digits are ASCII,
        // so copying them char by char into UTF-16 is correct.
        const std::string n = std::to_string(k);
        w += std::u16string(n.begin(), n.end());
        // The repeat sits past slot 1023, so encoding never picks it, but the table still has to
        // be built from a list that holds the same word twice.
        list.add(k == 1030 ? list.word(3) : std::u16string_view(w));
    }
    return list;
}

// Mostly words past 12 bytes, so that the index of the short ones is small and
// not of the usual shape.
WordList mostlyLongList() {
    WordList list;
    for (std::uint32_t k = 0; k < 1024; ++k) {
        // One word in eight is short, which makes 128 of 1024, from w0 to w1016. The others take
        // 20 to 23 bytes: 19 for the stem and 1 to 4 for the digits.
        const std::string s = (k % 8 == 0 ? "w" : "a-rather-long-word-") + std::to_string(k);
        list.add(std::u16string(s.begin(), s.end()));
    }
    return list;
}

// Encodes through the stream in pieces of random size with an output of random size.
std::string streamEncode(const WordTextTable& table, const Payload& p, bool checksum, std::mt19937& rng,
                         Error* failure = nullptr) {
    // The encoder is told the byte count, the unused tail bits and the CRC-8 before it sees a
    // byte, so they are worked out from the complete payload first.
    StreamEncoder enc;
    Error e = enc.begin(table, {p.symbolBits, checksum, p.bytes.size(), p.tailUnusedBits, crc8(p.bytes)});
    std::string text;
    // The output room is 1 to 300 bytes, so it is often smaller than one word and the encoder has
    // to stop and go on in the middle of a word.
    std::vector<char> room(1 + rng() % 300);
    std::size_t at = 0;
    while (e.ok() && at < p.bytes.size()) {
        // A piece is 0 to 39 bytes. A size of 0 is wanted: an empty piece must change nothing, and
        // a later draw moves the loop on.
        const std::size_t n = std::min<std::size_t>(p.bytes.size() - at, rng() % 40);
        InBuffer in{p.bytes.data() + at, n, 0};
        // The body runs at least once, so empty pieces reach the encoder too. It repeats with the
        // same input buffer, whose pos keeps the progress, and a fresh output buffer until the
        // piece is used up.
        do {
            OutBuffer out{room.data(), room.size(), 0};
            e = enc.encode(in, out);
            text.append(room.data(), out.pos);
        } while (e.ok() && in.pos < in.size);
        at += n;
    }
    // left starts at 1 only to get the first call made. finish returns how much is still to be
    // written, so it is called until that is 0. After a failed begin or encode the loop is skipped
    // and e keeps the first error.
    for (std::size_t left = 1; e.ok() && left > 0;) {
        OutBuffer out{room.data(), room.size(), 0};
        left = enc.finish(out, e);
        text.append(room.data(), out.pos);
    }
    // Callers that pass no pointer notice a failure through the text, which then does not match
    // what they expect.
    if (failure) *failure = e;
    return text;
}

using test::Decoded;

Decoded streamDecode(const WordTextTable& table, std::string_view text, std::uint32_t bits, bool checksum,
                     std::mt19937& rng) {
    // The first draw, 1 to 20, is made once for the call; the callback draws a new size of 0 to 29
    // each time it is asked, so empty pieces occur here too.
    return test::streamDecode(table, text, bits, checksum, 1 + rng() % 20, [&] { return rng() % 30; });
}

// The streamed text is the whole-buffer one, and it decodes back, for every width
// and checksum setting, in pieces of any size, with lists of short and long words.
TEST(StreamCodec, RoundTripMatchesTheWholeBufferCodec) {
    std::mt19937 rng(7);
    const WordList lists[] = {numberedList(1024), mixedList(), mostlyLongList()};
    for (const WordList& list : lists) {
        const WordTextTable table(list);
        for (int round = 0; round < 400; ++round) {
            Payload p;
            // The list size does not limit the symbol width: symbols are packed into one run of
            // bits, which is then cut into words.
            p.symbolBits = 1 + rng() % StreamDecoder::kMaxSymbolBits;
            const bool checksum = rng() % 2;
            const std::size_t symbols = rng() % 60;
            const std::uint64_t bits = symbols * p.symbolBits;
            // Rounded up to whole bytes: 5 symbols of 3 bits are 15 bits, so 2 bytes with 1 unused
            // bit at the end.
            p.bytes.resize((bits + 7) / 8);
            for (auto& b : p.bytes) b = static_cast<std::uint8_t>(rng());
            p.tailUnusedBits = static_cast<std::uint32_t>(8 * p.bytes.size() - bits);
            // Clears the unused low bits of the last byte, which hold no payload: with 1 unused
            // bit the mask is 0xFE. Random bits left there would not belong to any symbol, and the
            // bytes could not be expected back unchanged.
            if (!p.bytes.empty()) p.bytes.back() &= static_cast<std::uint8_t>(0xFF << p.tailUnusedBits);
            p.symbolCount = symbols;

            // The reference text: the same payload through the whole-buffer codec and the
            // renderer, converted to UTF-8 because the streaming codec works on bytes.
            WordStream stream;
            ASSERT_TRUE(encodeWordStream(p, checksum, stream).ok());
            std::u16string wide;
            ASSERT_TRUE(renderWords(stream, list, wide).ok());
            const std::string text = streamEncode(table, p, checksum, rng);
            ASSERT_EQ(text, utf16ToUtf8(wide)) << "round " << round;

            const Decoded d = streamDecode(table, text, p.symbolBits, checksum, rng);
            ASSERT_TRUE(d.error.ok()) << "round " << round << " status " << static_cast<int>(d.error.status);
            EXPECT_EQ(d.bytes, p.bytes) << "round " << round;
            EXPECT_EQ(d.tail, p.tailUnusedBits);
            EXPECT_EQ(d.symbols, p.symbolCount);
        }
    }
}

// Texts that are no clean encoder output read as parseWordTokens + decodeWordStream
// read them: the same values, the same bytes, the same verdict.
TEST(StreamCodec, OddTextsReadAsTheWholeBufferParser) {
    // With 1100 words, w1030 is a known word whose slot is no valid value, which is a different
    // fault from an unknown word.
    const WordList list = numberedList(1100);
    const WordTextTable table(list);
    const char* texts[] = {
        "", "w1", "w1 ", "w1 w2 w3", "w1 w2 w3 w4 w5 w6 w7", "w1  w2", " w1", "w1 w2\n", "w1 w2\r\n",
        "w1 w2 \n", "w1 w1030 w2", "w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12 w13 w14 w15",
        "w1 nope w2", "w1\nw2", "w1000 w1000 w1000", "w1023",
    };
    for (const bool checksum : {false, true}) {
        for (const std::uint32_t bits : {1u, 3u, 4u, 5u, 6u, 8u, 16u, 32u, 40u}) {
            for (const char* text : texts) {
                std::string plain = text;
                // The streaming decoder gets the text with its line end, the reference without it.
                // One \n and then one \r are taken off, so "w1 w2\r\n" is compared as "w1 w2",
                // while "w1 w2 \n" keeps its trailing space and the break inside "w1\nw2" stays.
                if (plain.ends_with('\n')) plain.pop_back();
                if (plain.ends_with('\r')) plain.pop_back();
                WordStream stream;
                const Error parse = parseWordTokens(utf8ToUtf16(plain), list, stream);
                Payload whole;
                // The parser accepts every word of the list, also those past slot 1023, so the
                // range is checked here before the values are decoded.
                const bool inRange = parse.ok() && std::all_of(stream.indices.begin(), stream.indices.end(),
                                                             [](std::uint32_t v) { return v < kWordValues; });
                const Status status = inRange ? decodeWordStream(stream, bits, checksum, whole).status
                                              : Status::ValueOutOfRange;
                std::mt19937 rng(bits);
                const Decoded d = streamDecode(table, text, bits, checksum, rng);
                const std::string where = std::string("\"") + text + "\" bits " + std::to_string(bits);
                // Faults are matched in the order they are found: first an unknown word, then a
                // slot out of range, then the decoder's own verdict. Bytes are compared only on
                // success, since a streaming decoder may have written some before it fails.
                if (!parse.ok()) {
                    EXPECT_EQ(d.error.status, Status::UnknownWord) << where;
                } else if (!inRange) {
                    EXPECT_EQ(d.error.status, Status::ValueOutOfRange) << where;
                } else if (status == Status::Ok) {
                    EXPECT_TRUE(d.error.ok()) << where;
                    EXPECT_EQ(d.bytes, whole.bytes) << where;
                } else {
                    EXPECT_EQ(d.error.status, status) << where;
                }
            }
        }
    }
}

// A token too long for any word is refused as soon as that is clear, so the length
// it reports depends on where the pieces were cut.
constexpr std::uint64_t kUnchecked = ~std::uint64_t{0};

// The meaning of the last three numbers depends on the status. For an unknown word they are its
// byte offset, its byte length and its index from 0: in "w1 w2 bad w3" the token bad is at 6, 3
// bytes long, index 2. For a slot out of range, offset is the index of the word and number is the
// slot.
struct RefusalCase {
    const char* name;
    std::string text;
    Status status;
    std::uint64_t offset, length, number;
};

// Each single space ends a token, so "w1  w2" has an empty one at offset 3 with length 0 and index
// 1.
const RefusalCase kRefusals[] = {
    {"unknown_word", "w1 w2 bad w3", Status::UnknownWord, 6, 3, 2},
    {"unknown_last_word", "w1 w2 bad", Status::UnknownWord, 6, 3, 2},
    {"empty_token", "w1  w2", Status::UnknownWord, 3, 0, 1},
    {"token_past_any_word", "w1 " + std::string(400, 'x') + " w2", Status::UnknownWord, 3, kUnchecked, 1},
    {"slot_1024_or_more", "w1 w1050", Status::ValueOutOfRange, 1, 0, 1050},
    {"header_past_the_end", "", Status::Malformed, 0, 0, 0},
};

class StreamRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(StreamRefusals, SayWhatAndWhere) {
    const RefusalCase& c = GetParam();
    const WordList list = numberedList(1100);
    const WordTextTable table(list);
    std::mt19937 rng(3);
    const Decoded d = streamDecode(table, c.text, 8, true, rng);
    EXPECT_EQ(d.error.status, c.status);
    // For a malformed text only the status is checked, as no single word is at fault.
    if (c.status != Status::Malformed) {
        EXPECT_EQ(d.error.offset, c.offset);
        if (c.length != kUnchecked) {
            EXPECT_EQ(d.error.length, c.length);
        }
        EXPECT_EQ(d.error.value, c.number);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StreamRefusals, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StreamCodec, ChecksumMismatchComesAtTheEnd) {
    const WordList list = numberedList(1024);
    const WordTextTable table(list);
    std::mt19937 rng(5);
    Payload p;
    p.bytes.assign(100, 0x5A);
    p.symbolCount = 100;
    std::string text = streamEncode(table, p, true, rng);
    // One word changed in the middle: every byte still comes out, then the verdict.
    const std::size_t at = text.find(' ', text.size() / 2) + 1;
    // w999 is in the list and in range, so only the checksum can show the change. It differs from
    // the word it replaces: 999 starts with five one bits, and the repeated byte 0x5A never has
    // more than two in a row.
    text.replace(at, text.find(' ', at) - at, "w999");
    const Decoded d = streamDecode(table, text, 8, true, rng);
    EXPECT_EQ(d.error.status, Status::ChecksumMismatch);
    // All 100 bytes are delivered although the line is wrong, so a caller must not rely on
    // streamed bytes until finish has given its verdict.
    EXPECT_EQ(d.bytes.size(), 100u);
}

TEST(StreamCodec, ForgivingCallerResolvesAnUnknownToken) {
    const WordList list = numberedList(1024);
    const WordTextTable table(list);
    std::mt19937 rng(9);
    Payload p;
    p.bytes = {1, 2, 3, 4, 5, 6, 7};
    p.symbolCount = 7;
    std::string text = streamEncode(table, p, true, rng);
    const std::size_t space = text.find(' ');
    const std::string second = text.substr(space + 1, text.find(' ', space + 1) - space - 1);
    // A capital W makes the token unknown to the exact lookup but keeps its length, so the rest of
    // the text stays where it was.
    text.replace(space + 1, second.size(), "W" + second.substr(1));

    StreamDecoder dec;
    ASSERT_TRUE(dec.begin(table, 8, true).ok());
    std::vector<std::uint8_t> bytes(64);
    InBuffer in{text.data(), text.size(), 0};
    OutBuffer out{bytes.data(), bytes.size(), 0};
    Error e = dec.decode(in, out);
    ASSERT_EQ(e.status, Status::UnknownWord);
    // The offset and length in the error cut exactly the refused token out of the text, which is
    // what a caller needs to look it up in its own way.
    EXPECT_EQ(text.substr(e.offset, e.length), "W" + second.substr(1));
    // Word k is "w<k>", so the digits after the letter are the value. It stands in for the refused
    // token.
    dec.resolve(static_cast<std::uint32_t>(std::stoul(second.substr(1))));
    // Decoding goes on with the same buffers and without a new begin; their positions already lie
    // past what was read and written before the stop.
    ASSERT_TRUE(dec.decode(in, out).ok());
    bool done = false;
    // No space follows the last word, so only finish can tell that it is complete. The 64 bytes of
    // room are ample for 7, so one call is enough.
    ASSERT_TRUE(dec.finish(out, done).ok());
    EXPECT_TRUE(done);
    bytes.resize(out.pos);
    EXPECT_EQ(bytes, p.bytes);
}

TEST(StreamCodec, EncoderRefusals) {
    const WordList shortList = numberedList(500);
    const WordTextTable shortTable(shortList);
    const WordList list = numberedList(1024);
    const WordTextTable table(list);
    StreamEncoder enc;
    // Each setup breaks one rule that begin checks before any byte arrives. Unused tail bits must
    // be fewer than 8 and need a byte to lie in, and the bits left must divide by the width: one
    // byte with no unused bits is 8 bits, not a multiple of 3.
    struct {
        const char* name;
        StreamEncoding setup;
    } badSetups[] = {
        {"width_0", {0, false, 1, 0, 0}},
        {"width_65", {65, false, 1, 0, 0}},
        {"tail_8", {8, false, 1, 8, 0}},
        {"tail_without_bytes", {8, false, 0, 3, 0}},
        {"not_whole_symbols", {3, false, 1, 0, 0}},
    };
    for (const auto& c : badSetups) EXPECT_EQ(enc.begin(table, c.setup).status, Status::InvalidPayload) << c.name;

    std::mt19937 rng(1);
    Payload p;
    p.bytes.assign(50, 0xFF);  // every word 1023
    p.symbolCount = 50;
    Error e;
    // The short list ends at slot 499, so there is no word for 1023, and the error names that
    // value.
    streamEncode(shortTable, p, false, rng, &e);
    EXPECT_EQ(e.status, Status::NoWordForValue);
    EXPECT_EQ(e.value, 1023u);

    // More bytes than announced, and fewer.
    ASSERT_TRUE(enc.begin(table, {8, false, 2, 0, 0}).ok());
    // Two bytes are announced and three are given, so encode itself can refuse.
    std::uint8_t bytes[3] = {1, 2, 3};
    char text[64];
    InBuffer in{bytes, 3, 0};
    OutBuffer out{text, sizeof text, 0};
    EXPECT_EQ(enc.encode(in, out).status, Status::ByteCountMismatch);
    // A new begin makes the encoder usable again after an error.
    ASSERT_TRUE(enc.begin(table, {8, false, 2, 0, 0}).ok());
    in = {bytes, 1, 0};
    ASSERT_TRUE(enc.encode(in, out).ok());
    // One byte of the two announced is no fault while more may come, so the shortfall shows only
    // here. The result goes into e, replacing the error left from the test above.
    enc.finish(out, e);
    EXPECT_EQ(e.status, Status::ByteCountMismatch);
}

TEST(StreamCodec, Crc8ContinuesAcrossPieces) {
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    // Both ends are included, so an empty first piece and an empty second piece must also give the
    // CRC of all 13 bytes.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        const std::span<const std::uint8_t> all(bytes);
        EXPECT_EQ(crc8Continue(crc8(all.first(cut)), all.subspan(cut)), crc8(all)) << cut;
    }
}

}  // namespace

namespace {

// The whole-buffer reading of a text of 8-bit symbols: the bytes, or nothing
// when it does not decode.
std::optional<std::vector<std::uint8_t>> wholeBufferBytes(const WordList& list, std::string_view text,
                                                          bool checksum) {
    WordStream stream;
    Payload p;
    // Both kinds of failure give nullopt, which differs from an empty vector: that is a line that
    // decodes to no bytes.
    if (!parseWordTokens(utf8ToUtf16(text), list, stream).ok()) return std::nullopt;
    if (!decodeWordStream(stream, 8, checksum, p).ok()) return std::nullopt;
    return p.bytes;
}

}  // namespace

// The one-call codec of small payloads writes the text of the whole-buffer codec
// and reads it back, for every size around a word boundary and both checksum
// settings, with short words and with words past the 8- and 16-byte blocks.
TEST(WholeBytes, RoundTripMatchesTheWholeBufferCodec) {
    std::mt19937 rng(11);
    const WordList lists[] = {numberedList(1024), mixedList(), mostlyLongList()};
    for (const WordList& list : lists) {
        const WordTextTable table(list);
        // encodeWholeBytes returns a length and no error, so the table has to be complete before
        // it is used.
        ASSERT_TRUE(table.complete());
        // A word carries 10 bits, so 5 bytes fill 4 words exactly and the alignment repeats every
        // 5 sizes; 80 sizes meet each alignment 16 times.
        for (std::size_t size = 0; size < 80; ++size) {
            for (const bool checksum : {false, true}) {
                Payload p;
                p.bytes.resize(size);
                for (auto& b : p.bytes) b = static_cast<std::uint8_t>(rng());
                p.symbolCount = size;
                WordStream stream;
                ASSERT_TRUE(encodeWordStream(p, checksum, stream).ok());
                std::u16string wide;
                ASSERT_TRUE(renderWords(stream, list, wide).ok());

                // The bound is only an upper limit for the buffer; the returned length says how
                // much of it is text.
                std::vector<char> text(encodedBytesBound(table, size, checksum));
                const std::size_t length = encodeWholeBytes(table, p.bytes, checksum, text.data());
                const std::string_view line(text.data(), length);
                ASSERT_EQ(line, utf16ToUtf8(wide)) << "size " << size;

                // Read from a block of exactly its size, so that a read past the
                // end of the line is caught.
                const std::vector<char> exact(line.begin(), line.end());
                std::vector<std::uint8_t> back(decodedBytesBound(length));
                const std::optional<std::size_t> got =
                    decodeWholeBytes(table, {exact.data(), exact.size()}, checksum, back.data());
                // Words of more than 12 bytes are left to the general way.
                if (!got) {
                    // The words of the first list have at most 5 bytes, such as w1023, so refusing
                    // one of its lines is an error. The other two lists hold words past 12 bytes
                    // and may be refused.
                    EXPECT_NE(&list, &lists[0]) << "size " << size;
                    continue;
                }
                back.resize(*got);
                EXPECT_EQ(back, p.bytes) << "size " << size << " checksum " << checksum;
            }
        }
    }
}

// Whatever the one-call decoder takes, the whole-buffer codec reads the same
// way; every fault is left to the general way, which names it.
TEST(WholeBytes, LeavesEveryFaultToTheGeneralWay) {
    const WordList list = numberedList(1100);
    const WordTextTable table(list);
    const std::uint8_t payload[] = {0xC0, 0xFF, 0xEE, 0x01, 0x02};
    std::vector<char> room(encodedBytesBound(table, sizeof payload, true));
    // The arguments are evaluated before the string is built, so the text is already in room when
    // the constructor copies it.
    const std::string good(room.data(), encodeWholeBytes(table, payload, true, room.data()));
    std::string flipped = good;
    // The last word is swapped for another valid one, so the line still parses and only the
    // checksum can refuse it.
    flipped.replace(flipped.rfind(' ') + 1, std::string::npos, "w7");
    // A line break or an extra space is refused here even where the streaming decoder would accept
    // it. The case with a NUL gives its length, as the string would otherwise end before it.
    const struct {
        const char* name;
        std::string text;
        bool checksum;
        bool decodes;
    } cases[] = {
        {"clean", good, true, true},
        {"clean_without_checksum", good, false, true},
        {"checksum_mismatch", flipped, true, false},
        {"empty", "", true, false},
        {"one_space", " ", false, false},
        {"trailing_space", good + " ", true, false},
        {"leading_space", " " + good, true, false},
        {"double_space", "w1  w2", false, false},
        {"line_break", good + "\n", true, false},
        {"unknown_word", "w1 nope w2", false, false},
        {"word_past_1023", "w1 w1050", false, false},
        {"too_few_words_for_pad_count", "w2", true, false},
        {"nul_inside", std::string("w1\0", 3), false, false},
    };
    for (const auto& c : cases) {
        const std::vector<char> exact(c.text.begin(), c.text.end());
        std::vector<std::uint8_t> out(decodedBytesBound(c.text.size()));
        const std::optional<std::size_t> got =
            decodeWholeBytes(table, {exact.data(), exact.size()}, c.checksum, out.data());
        // The expected bytes come from the whole-buffer reading and not from payload, because
        // reading the good line with the checksum off need not give the payload back.
        const auto whole = wholeBufferBytes(list, c.text, c.checksum);
        EXPECT_EQ(got.has_value(), c.decodes) << c.name;
        if (got) {
            ASSERT_TRUE(whole) << c.name;
            out.resize(*got);
            EXPECT_EQ(out, *whole) << c.name;
        }
    }
}
