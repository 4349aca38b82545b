/*
 * Checks the path from payload bits to words and back: encodeWordStream packs a Payload into
 * 10-bit values, renderWords writes them as words, parseWordTokens finds the values again and
 * decodeWordStream restores the payload. A stream is an optional 8-bit checksum, then for symbol
 * widths up to 10 a count of the whole symbols that would fit in the fill, then the payload bits,
 * then fill up to the word's end. Width and checksum setting are not in the stream, so both sides
 * must be given the same ones. The tables hold fixed values for each step, and RoundTrip runs all
 * the steps together.
 */
#include "core/word_stream.h"

#include <gtest/gtest.h>

#include <random>

using namespace morvi;

namespace {

Payload payloadOf(std::vector<std::uint8_t> bytes, std::uint32_t tail, std::uint32_t bits,
                  std::uint64_t count) {
    Payload p;
    p.bytes = std::move(bytes);
    // Low bits of the last byte that do not belong to the payload, 0 to 7. The payload has 8 *
    // bytes - tail bits, which for widths up to 10 must equal symbolBits * symbolCount.
    p.tailUnusedBits = tail;
    p.symbolBits = bits;
    p.symbolCount = count;
    return p;
}

// A list whose word k is "w<k>", so that a rendered text shows its values.
WordList numberedList(std::uint32_t size) {
    WordList list;
    for (std::uint32_t k = 0; k < size; ++k) {
        std::string s = "w" + std::to_string(k);
        // The digits and the w are ASCII, so widening each char gives the right UTF-16 unit.
        list.add(std::u16string(s.begin(), s.end()));
    }
    return list;
}

struct StreamCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint32_t tail, bits;
    std::uint64_t count;
    bool checksum;
    // Expected 10-bit values, the first payload bits in the highest bits of the first value.
    std::vector<std::uint32_t> words;
};

// With width 8 the fill, at most 9 bits, can hide one whole symbol, so the count takes 1 bit;
// width 4 takes 2 and width 1 takes 4. byte_41_off is 0 01000001 0, which is 130. binary_101_off
// is 0011 101 000, which is 232: three spare symbols, the payload, three fill bits. byte_41_on
// puts the checksum 0x18 first: 00011000 0 01000001 000, cut after ten bits into 96 and 520. Width
// 16 needs no count, as the fill is always shorter than a symbol.
const StreamCase kStreamCases[] = {
    {"byte_41_off", {0x41}, 0, 8, 1, false, {130}},
    {"byte_41_on", {0x41}, 0, 8, 1, true, {96, 520}},
    {"binary_101_off", {0xA0}, 5, 1, 3, false, {232}},
    {"binary_101_on", {0xA0}, 5, 1, 3, true, {701, 416}},
    {"hex_1F_off", {0x1F}, 0, 4, 2, false, {31}},
    {"hex_1F_on", {0x1F}, 0, 4, 2, true, {880, 124}},
    {"text_Hi_off", {0x48, 0x69}, 0, 8, 2, false, {144, 840}},
    {"text_Hi_on", {0x48, 0x69}, 0, 8, 2, true, {80, 579, 288}},
    {"utf16_A_off", {0x41, 0x00}, 0, 16, 1, false, {260, 0}},
    {"utf16_A_on", {0x41, 0x00}, 0, 16, 1, true, {381, 16, 0}},
    {"empty_bits1_off", {}, 0, 1, 0, false, {384}},
    {"empty_bits1_on", {}, 0, 1, 0, true, {2, 0}},
    {"empty_utf16_off", {}, 0, 16, 0, false, {}},
    {"utf16_count_ignored", {0x41, 0x00}, 0, 16, 77, false, {260, 0}},
};

class WorkedExamples : public testing::TestWithParam<StreamCase> {};

TEST_P(WorkedExamples, EncodeGivesTheWordValues) {
    const StreamCase& c = GetParam();
    WordStream stream;
    ASSERT_TRUE(encodeWordStream(payloadOf(c.bytes, c.tail, c.bits, c.count), c.checksum, stream).ok());
    EXPECT_EQ(stream.indices, c.words);
}

TEST_P(WorkedExamples, DecodeGivesThePayloadBack) {
    const StreamCase& c = GetParam();
    Payload out;
    ASSERT_TRUE(decodeWordStream(WordStream{c.words}, c.bits, c.checksum, out).ok());
    EXPECT_EQ(out.bytes, c.bytes);
    EXPECT_EQ(out.tailUnusedBits, c.tail);
    // Wider symbols leave the count unchecked: utf16_count_ignored encodes with a count of 77,
    // which the stream does not carry and decoding cannot give back.
    if (c.bits <= 10) {
        EXPECT_EQ(out.symbolCount, c.count);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WorkedExamples, testing::ValuesIn(kStreamCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct EncodableCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint32_t tail, bits;
    std::uint64_t count;
    bool encodable;
};

// Bits and count must agree: one byte with 5 unused bits holds 3 bits, so width 1 needs a count of
// 3. In the wrapping rows the product overflows 64 bits: 2 * 2^63 becomes 0 and 4 * (2^62 + 2)
// becomes 8, each equal to the real bit count, so a plain multiply and compare would accept them.
const EncodableCase kEncodableCases[] = {
    {"matching_count", {0xA0}, 5, 1, 3, true},
    {"count_one_short", {0xA0}, 5, 1, 2, false},
    {"tail_of_eight", {0x00}, 8, 8, 0, false},
    {"tail_without_bytes", {}, 3, 1, 0, false},
    {"width_zero", {0x41}, 0, 0, 0, false},
    {"wide_symbols_ignore_count", {0x41, 0x00}, 0, 16, 12345, true},
    // A count whose product with the width wraps round to the bit count.
    {"count_wrapping_to_zero_bits", {}, 0, 2, 1ull << 63, false},
    {"count_wrapping_to_eight_bits", {0x41}, 0, 4, (1ull << 62) + 2, false},
};

class Encodable : public testing::TestWithParam<EncodableCase> {};

TEST_P(Encodable, AcceptsOnlyAConsistentPayload) {
    const EncodableCase& c = GetParam();
    const Payload p = payloadOf(c.bytes, c.tail, c.bits, c.count);
    EXPECT_EQ(isEncodablePayload(p), c.encodable);
    WordStream stream;
    EXPECT_EQ(encodeWordStream(p, false, stream).ok(), c.encodable);
    if (!c.encodable) {
        // A refused payload must leave no half-written stream behind.
        EXPECT_TRUE(stream.indices.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Encodable, testing::ValuesIn(kEncodableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Crc8, KnownValues) {
    const std::uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(crc8(digits), 0xA1);
    EXPECT_EQ(crc8({}), 0);
    const std::uint8_t a[] = {0x41};
    // The same 0x18 that opens the stream in byte_41_on.
    EXPECT_EQ(crc8(a), 0x18);
}

// The table-driven CRC, which folds in 16, 8 and 1 bytes at a time, against the
// plain bitwise one, for every length across those steps.
TEST(Crc8, MatchesTheBitwiseDefinitionAtEveryLength) {
    std::mt19937 rng(8);
    // 70 bytes give lengths with several 16-byte steps followed by an 8-byte step and single
    // bytes, as well as lengths that use just one kind.
    std::vector<std::uint8_t> bytes(70);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        unsigned want = 0;
        for (std::size_t i = 0; i < n; ++i) {
            want ^= bytes[i];
            // Lowest bit first: shift right, and fold in 0x8C when a 1 drops out.
            for (int bit = 0; bit < 8; ++bit) want = (want & 1) ? (want >> 1) ^ 0x8C : want >> 1;
        }
        // The length is printed on failure, since it tells which step size went wrong.
        EXPECT_EQ(crc8({bytes.data(), n}), want) << n;
    }
}

TEST(RoundTrip, EveryWidthWithAndWithoutChecksum) {
    const WordList list = numberedList(1024);
    // A fixed seed, so a failure comes back on the next run.
    std::mt19937 rng(20261215);
    for (std::uint32_t bits = 1; bits <= 16; ++bits) {
        for (const bool checksum : {false, true}) {
            for (int round = 0; round < 40; ++round) {
                Payload p;
                // Whole symbols only: for widths above 10 the stream keeps whole symbols.
                p.symbolCount = rng() % 300;
                const std::uint64_t total = p.symbolCount * bits;
                p.bytes.resize((total + 7) / 8);
                // Three symbols of 3 bits are 9 bits: two bytes with 7 unused bits. The inner test
                // keeps a full last byte at 0 instead of 8, which the encoder refuses.
                p.tailUnusedBits = total % 8 ? 8 - total % 8 : 0;
                for (auto& b : p.bytes) b = static_cast<std::uint8_t>(rng());
                // Clears the unused low bits. The encoder drops them and fills with zeros, so
                // random bits left here would make the byte comparison below fail. With 7 unused
                // bits the mask is 0x80.
                if (!p.bytes.empty()) p.bytes.back() &= static_cast<std::uint8_t>(0xFF << p.tailUnusedBits);
                p.symbolBits = bits;

                WordStream stream;
                ASSERT_TRUE(encodeWordStream(p, checksum, stream).ok());
                std::u16string text;
                ASSERT_TRUE(renderWords(stream, list, text).ok());
                WordStream parsed;
                ASSERT_TRUE(parseWordTokens(text, list, parsed).ok());
                Payload back;
                // Decoding starts from the parsed text, not from the first stream, so a fault in
                // rendering or parsing shows up here as well.
                ASSERT_TRUE(decodeWordStream(parsed, bits, checksum, back).ok())
                    << "bits " << bits << " checksum " << checksum;
                ASSERT_EQ(back.bytes, p.bytes) << "bits " << bits;
                ASSERT_EQ(back.tailUnusedBits, p.tailUnusedBits);
                ASSERT_EQ(back.symbolCount, p.symbolCount);
            }
        }
    }
}

// Decoding with other settings than the encoding side, and streams the encoder never makes.
struct DecodeCase {
    const char* name;
    std::vector<std::uint32_t> words;
    std::uint32_t bits;
    bool checksum;
    Status status;
    std::vector<std::uint8_t> bytes;
    std::uint32_t tail;
};

// The second row reads 701, 416 as 1010 111101 01...: ten spare symbols of the 16 bits left, so 6
// payload bits, and the last byte also carries the next two stream bits, giving 0xF5 with 2
// unused. In pad_count_beyond_the_word the count is 15 with 6 bits left. Value 512 sets the single
// count bit, which takes 8 of the 9 bits left and leaves no symbol. 528 instead of 520 turns 0x41
// into 0x42, while 521 changes just a fill bit.
const DecodeCase kDecodeCases[] = {
    {"checksum_stream_read_without_it", {96, 520}, 8, false, Status::Ok, {0x30, 0x41}, 0},
    {"binary_checksum_stream_read_without_it", {701, 416}, 1, false, Status::Ok, {0xF5}, 2},
    {"header_longer_than_stream", {130}, 8, true, Status::Malformed, {}, 0},
    {"no_words_width_16", {}, 16, false, Status::Ok, {}, 0},
    {"no_words_width_8", {}, 8, false, Status::Malformed, {}, 0},
    {"no_words_checksum_on", {}, 16, true, Status::Malformed, {}, 0},
    {"one_word_below_512", {0x1FF}, 8, false, Status::Ok, {0xFF}, 0},
    {"one_word_from_512_announces_a_spare_symbol", {512}, 8, false, Status::Ok, {}, 0},
    {"pad_count_beyond_the_word", {0x3FF}, 1, false, Status::Malformed, {}, 0},
    {"value_from_slot_1024", {1024}, 8, false, Status::ValueOutOfRange, {}, 0},
    {"flipped_payload_bit_fails_checksum", {96, 528}, 8, true, Status::ChecksumMismatch, {0x42}, 0},
    {"fill_bits_are_not_checked", {96, 521}, 8, true, Status::Ok, {0x41}, 0},
    {"widest_symbols", {0x3FF, 0x3FF, 0x3FF, 0x3FF}, 40, false, Status::Ok, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0},
    {"symbols_wider_than_the_decoder_takes", {0x3FF, 0x3FF, 0x3FF, 0x3FF, 0x3FF}, 41, false, Status::Malformed, {}, 0},
};

class DecodeEdges : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeEdges, GiveTheBytesOrTheFailure) {
    const DecodeCase& c = GetParam();
    Payload out;
    ASSERT_EQ(decodeWordStream(WordStream{c.words}, c.bits, c.checksum, out).status, c.status);
    // A checksum mismatch still delivers the decoded bytes, so a caller must look at the status
    // before using them. The other failures leave the payload empty.
    if (c.status == Status::Ok || c.status == Status::ChecksumMismatch) {
        EXPECT_EQ(out.bytes, c.bytes);
        EXPECT_EQ(out.tailUnusedBits, c.tail);
    } else {
        EXPECT_TRUE(out.bytes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DecodeEdges, testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeEdges, BinaryFieldCountsSymbols) {
    Payload out;
    // 232 is 0011 101 000: the count of 3 removes the three fill bits, which would otherwise read
    // as three more symbols of width 1.
    ASSERT_TRUE(decodeWordStream(WordStream{{232}}, 1, false, out).ok());
    EXPECT_EQ(out.symbolCount, 3u);
    EXPECT_EQ(out.bytes, std::vector<std::uint8_t>{0xA0});
    EXPECT_EQ(out.tailUnusedBits, 5u);
}

struct ParseCase {
    const char* name;
    std::u16string text;
    bool ok;
    std::vector<std::uint32_t> values;  // when ok
    // Start of the first bad token in UTF-16 units. A second space in a row makes an empty token,
    // so "w1  w2" fails at 3.
    std::size_t badOffset;              // when not
};

// The strict parser splits at the space character alone and compares tokens exactly, so a tab or
// line break becomes part of a token and makes it unknown. One space at the very end is allowed;
// with two, the empty token between them fails at 6.
const ParseCase kParseCases[] = {
    {"empty_text", u"", true, {}, 0},
    {"one_word", u"w5", true, {5}, 0},
    {"three_words", u"w1 w2 w3", true, {1, 2, 3}, 0},
    {"one_trailing_space_ignored", u"w1 w2 ", true, {1, 2}, 0},
    {"two_trailing_spaces", u"w1 w2  ", false, {}, 6},
    {"two_spaces_inside", u"w1  w2", false, {}, 3},
    {"leading_space", u" w1", false, {}, 0},
    {"other_case", u"W1", false, {}, 0},
    {"tab_belongs_to_the_token", u"w1\tw2", false, {}, 0},
    {"line_break_belongs_to_the_token", u"w1 w2\r\nw3", false, {}, 3},
    {"unknown_word_after_good_ones", u"w1 w2 cat w3", false, {}, 6},
};

class TokenParsing : public testing::TestWithParam<ParseCase> {};

TEST_P(TokenParsing, FindsEveryTokenOrTheFirstBadOne) {
    const ParseCase& c = GetParam();
    const WordList list = numberedList(1024);
    WordStream stream;
    const Error result = parseWordTokens(c.text, list, stream);
    ASSERT_EQ(result.ok(), c.ok);
    if (c.ok) {
        EXPECT_EQ(stream.indices, c.values);
    } else {
        EXPECT_EQ(result.offset, c.badOffset);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TokenParsing, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TokenParsing, DuplicateWordMapsToTheLowerSlot) {
    WordList list;
    for (const char16_t* w : {u"a", u"b", u"a"}) list.add(w);
    WordStream stream;
    ASSERT_TRUE(parseWordTokens(u"a b a", list, stream).ok());
    // The third token comes back as 0, not 2, so a list with duplicates among its first 1024 words
    // cannot give every value back.
    EXPECT_EQ(stream.indices, (std::vector<std::uint32_t>{0, 1, 0}));
}

TEST(TokenParsing, WordsFromSlot1024AreFoundButDoNotDecode) {
    const WordList list = numberedList(1500);
    WordStream stream;
    // Parsing accepts any word of the list, here slot 1400. The 10-bit range is checked in
    // decoding, so a successful parse alone does not make a stream decodable.
    ASSERT_TRUE(parseWordTokens(u"w1 w1400", list, stream).ok());
    Payload out;
    EXPECT_EQ(decodeWordStream(stream, 8, false, out).status, Status::ValueOutOfRange);
}

TEST(Rendering, JoinsWithSingleSpaces) {
    const WordList list = numberedList(1024);
    // Old content shows that rendering replaces the text and does not append to it, even for an
    // empty stream.
    std::u16string text = u"old";
    ASSERT_TRUE(renderWords(WordStream{{7}}, list, text).ok());
    EXPECT_EQ(text, u"w7");
    ASSERT_TRUE(renderWords(WordStream{{1, 0, 1023}}, list, text).ok());
    EXPECT_EQ(text, u"w1 w0 w1023");
    ASSERT_TRUE(renderWords(WordStream{}, list, text).ok());
    EXPECT_EQ(text, u"");
}

TEST(Rendering, RefusesAValueWithoutAWord) {
    const WordList shortList = numberedList(100);
    std::u16string text;
    // Value 5 has a word and 100 is the first slot past the end. The error's offset is the place
    // in the stream, 1, not a position in the text, and "w5" must not remain in the output.
    const Error missing = renderWords(WordStream{{5, 100, 7}}, shortList, text);
    EXPECT_EQ(missing.status, Status::NoWordForValue);
    EXPECT_EQ(missing.value, 100u);
    EXPECT_EQ(missing.offset, 1u);
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(renderWords(WordStream{{0}}, WordList{}, text).ok());
}

TEST(Encoding, RefusesInconsistentPayloads) {
    WordStream stream;
    EXPECT_FALSE(encodeWordStream(payloadOf({0x41}, 8, 8, 0), false, stream).ok());   // tail > 7
    EXPECT_FALSE(encodeWordStream(payloadOf({}, 3, 1, 0), false, stream).ok());       // tail without bytes
    EXPECT_FALSE(encodeWordStream(payloadOf({0x41}, 0, 0, 1), false, stream).ok());   // no width
    EXPECT_FALSE(encodeWordStream(payloadOf({0xA0}, 5, 1, 4), false, stream).ok());   // 4 symbols, 3 bits
    // One stream serves all four calls, so this covers each of them.
    EXPECT_TRUE(stream.indices.empty());
}

TEST(Encoding, SpareBitsOfTheLastByteAreDropped) {
    WordStream clean, dirty;
    ASSERT_TRUE(encodeWordStream(payloadOf({0xA0}, 5, 1, 3), false, clean).ok());
    // 0xBF is 101 11111. With 5 unused bits just 101 counts, as in 0xA0.
    ASSERT_TRUE(encodeWordStream(payloadOf({0xBF}, 5, 1, 3), false, dirty).ok());
    EXPECT_EQ(clean.indices, dirty.indices);
}

struct AppendCase {
    const char* name;
    std::vector<std::pair<std::uint8_t, std::uint32_t>> appends;  // value, bit count
    std::vector<std::uint32_t> words;
    // Where the next bit goes: the word, and the number of bits already used from its top.
    std::uint32_t wordIndex, bitPosition;
};

// Bits are taken from the low end of the value and placed from the top of the word: 3 bits of 0xF5
// are 101, shifted up by 7. The spilling row builds byte_41_on by hand, and its 17 bits end at
// word 1, bit 7. When a word becomes exactly full, the next one is opened at once with value 0, so
// the stream then ends in a word without content. Appending zero bits opens none.
const AppendCase kAppendCases[] = {
    {"nothing", {{0xFF, 0}}, {}, 0, 0},
    {"eight_bits", {{0x41, 8}}, {0x41 << 2}, 0, 8},
    {"spills_into_next_word", {{0x18, 8}, {0x0, 1}, {0x41, 8}}, {96, 520}, 1, 7},
    {"ends_exactly_at_word_end", {{0x3, 2}, {0xFF, 8}}, {0x3FF, 0}, 1, 0},
    {"low_bits_only", {{0xF5, 3}}, {0x5 << 7}, 0, 3},
};

class AppendingBits : public testing::TestWithParam<AppendCase> {};

TEST_P(AppendingBits, FillsWordsFromTheTop) {
    const AppendCase& c = GetParam();
    WordStream stream;
    std::uint32_t wordIndex = 0, bitPosition = 0;
    // Both position variables are updated by the call and carry over from one append to the next.
    for (const auto& [value, n] : c.appends) appendBits(stream, wordIndex, bitPosition, value, n);
    EXPECT_EQ(stream.indices, c.words);
    EXPECT_EQ(wordIndex, c.wordIndex);
    EXPECT_EQ(bitPosition, c.bitPosition);
}

INSTANTIATE_TEST_SUITE_P(Table, AppendingBits, testing::ValuesIn(kAppendCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
