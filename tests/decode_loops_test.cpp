// The decoder's lean loops against its general ones: the same inputs through both
// give the same bytes and the same refusal (status, offset, length, word number).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/shipped_word_list.h"
#include "core/stream_codec.h"
#include "core/utf8.h"
#include "core/word_stream.h"
#include "stream_decode_helpers.h"

using namespace morvi;

namespace {

// Sets the loop for one scope, and the lean one again after it.
struct LoopScope {
    explicit LoopScope(StreamDecoder::Loop loop) { StreamDecoder::useLoop(loop); }
    ~LoopScope() { StreamDecoder::useLoop(StreamDecoder::Loop::Lean); }
};

WordList listOfUtf8(const std::vector<std::string>& words) {
    WordList list;
    for (const std::string& w : words) list.add(utf8ToUtf16(w));
    return list;
}

// Word k is "w<k>": 2 to 5 bytes.
WordList numberedList(std::uint32_t size) {
    std::vector<std::string> words;
    for (std::uint32_t k = 0; k < size; ++k) words.push_back("w" + std::to_string(k));
    return listOfUtf8(words);
}

// Words of two-, three- and four-byte characters and digits, 7 bytes at most, a
// duplicate among them (slot 900 repeats slot 7).
WordList utf8List() {
    const char* stems[] = {"\u00e9", "\u4e2d", "\U0001F600", "\u00df\u00e0"};
    std::vector<std::string> words;
    for (std::uint32_t k = 0; k < 1024; ++k) {
        std::string w = stems[k % 4];
        for (std::uint32_t n = k / 4; n > 0; n /= 10) w += static_cast<char>('0' + n % 10);
        words.push_back(k == 900 ? words[7] : w);
    }
    return listOfUtf8(words);
}

// Mostly short words and a few of 9 to 12 bytes: the general loop only.
WordList someNineByteList() {
    std::vector<std::string> words;
    for (std::uint32_t k = 0; k < 1024; ++k) {
        std::string w(k % 50 == 0 ? "ninebytes" : "w");
        w += std::to_string(k);
        words.push_back(w);
    }
    return listOfUtf8(words);
}

WordList shippedList() { return parseWordList(shippedWordListBytes()).list; }

using Outcome = test::Decoded;

void expectSame(const Outcome& lean, const Outcome& general, const std::string& where) {
    EXPECT_EQ(lean.error.status, general.error.status) << where;
    EXPECT_EQ(lean.error.offset, general.error.offset) << where;
    EXPECT_EQ(lean.error.length, general.error.length) << where;
    EXPECT_EQ(lean.error.value, general.error.value) << where;
    EXPECT_EQ(lean.bytes, general.bytes) << where;
    EXPECT_EQ(lean.words, general.words) << where;
    EXPECT_EQ(lean.symbols, general.symbols) << where;
    EXPECT_EQ(lean.tail, general.tail) << where;
    EXPECT_EQ(lean.refused, general.refused) << where;
}

// Decodes text in pieces and into outputs whose sizes come from the seed: large
// ones, where the lean loop runs, and now and then small ones, which cut words and
// fill the output.
Outcome decodeText(StreamDecoder::Loop loop, const WordTextTable& table, std::string_view text,
                   std::uint32_t bits, bool checksum, std::uint32_t seed) {
    const LoopScope scope(loop);
    std::mt19937 rng(seed);
    const auto size = [&](std::size_t large) { return rng() % 4 == 0 ? 1 + rng() % 20 : large + rng() % large; };
    return test::streamDecode(table, text, bits, checksum, size(3000), [&] { return size(2000); });
}

// The text through the general loop and both ways of the lean one (the spaces
// found as this processor can best, and as every one of its kind can); the
// lean outcome.
Outcome expectLoopsAlike(const WordTextTable& table, std::string_view text, std::uint32_t bits, bool checksum,
                         std::uint32_t seed, const std::string& where) {
    using Loop = StreamDecoder::Loop;
    const Outcome general = decodeText(Loop::General, table, text, bits, checksum, seed);
    expectSame(decodeText(Loop::LeanBaseline, table, text, bits, checksum, seed), general, where + " (baseline)");
    const Outcome lean = decodeText(Loop::Lean, table, text, bits, checksum, seed);
    expectSame(lean, general, where);
    return lean;
}

Outcome decodeValues(StreamDecoder::Loop loop, const std::vector<std::uint32_t>& values, std::uint32_t bits,
                     bool checksum, std::uint32_t seed) {
    const LoopScope scope(loop);
    std::mt19937 rng(seed);
    StreamDecoder dec;
    Outcome o;
    o.error = dec.begin(bits, checksum);
    std::vector<std::uint8_t> room(rng() % 2 ? 1 + rng() % 9 : 4000);
    // A refused value stops the calls: they take nothing and write nothing more, and
    // finish gives the refusal.
    for (std::size_t at = 0; o.error.ok() && at < values.size();) {
        OutBuffer out{room.data(), room.size(), 0};
        const std::size_t taken = dec.decodeValues(values.data() + at, values.size() - at, out);
        o.bytes.insert(o.bytes.end(), room.data(), room.data() + out.pos);
        if (taken == 0 && out.pos == 0) break;
        at += taken;
    }
    test::finishInto(dec, room, o);
    return o;
}

// Tokens that the lean loop must leave to the general one, each put among words.
const char* const kOddTokens[] = {
    "",                   // two spaces
    "nope",               // no word
    "w1x",                // a word and more
    "\xe9",               // a malformed sequence
    "w1\n",               // a line break inside the text
    "w1\tw2",             // other whitespace is no separator here
    "w1\xc2\xa0w2",       // nor is a no-break space
    "w1050",              // a word from slot 1024 on (the numbered list of 1100)
    "ninebytes",          // past the lean loop's 8 bytes
    "twelve-bytes",       // past the general run's 12 bytes
    "a-token-past-any-word-of-the-list-at-all-by-far-and-away-more-than-any-word-ever-is-in-bytes"
    "-many-more-bytes-to-come-three-hundred-or-so-bytes-are-enough-for-the-longest-token-to-be-passed",
};

std::string oddToken(std::mt19937& rng) {
    if (rng() % 6 == 0) return std::string("w1") + '\0';  // a word's bytes and a zero byte
    return kOddTokens[rng() % std::size(kOddTokens)];
}

// A random text of the list's words (values below 1024), with an odd token or a
// line break at its end now and then.
std::string randomText(const WordList& list, std::mt19937& rng, std::size_t words, bool odd) {
    std::string text;
    const std::uint32_t values = std::min<std::uint32_t>(list.count(), kWordValues);
    const std::size_t oddAt = odd ? rng() % (words + 1) : words + 1;
    for (std::size_t k = 0; k < words; ++k) {
        if (k > 0) text += ' ';
        text += k == oddAt ? oddToken(rng) : utf16ToUtf8(list.word(rng() % values));
    }
    if (rng() % 4 == 0) text += rng() % 2 ? "\n" : "\r\n";
    return text;
}

struct ListCase {
    const char* name;
    WordList (*make)();
    bool lean;  // whether the lean loop has an index for it
};

const ListCase kLists[] = {
    {"numbered", [] { return numberedList(1024); }, true},
    {"numbered_past_1024", [] { return numberedList(1100); }, true},
    {"utf8", utf8List, true},
    {"shipped", shippedList, true},
    {"some_nine_bytes", someNineByteList, false},
};

class DecodeLoops : public testing::TestWithParam<ListCase> {};

TEST_P(DecodeLoops, LeanAndGeneralReadTextsAlike) {
    const WordList list = GetParam().make();
    ASSERT_GE(list.count(), 1024u);
    const WordTextTable table(list);
    EXPECT_EQ(table.hasLeanIndex(), GetParam().lean);
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        const std::size_t words = rng() % 3 == 0 ? rng() % 40 : 100 + rng() % 2000;
        const std::string text = randomText(list, rng, words, round % 2 == 1);
        const std::uint32_t bits = round % 3 == 0 ? 1 + rng() % StreamDecoder::kMaxSymbolBits : 8;
        const bool checksum = rng() % 2;
        const std::uint32_t seed = static_cast<std::uint32_t>(rng());
        const Outcome lean = expectLoopsAlike(table, text, bits, checksum, seed, "round " + std::to_string(round));
        if (round % 2 == 0 && bits == 8) {
            EXPECT_NE(lean.error.status, Status::UnknownWord) << "round " << round;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, DecodeLoops, testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

// Each odd token at places all along a run of words long enough for the lean
// loop, in the pieces of three seeds.
TEST(DecodeLoops, OddTokensAnywhereAlike) {
    const WordList list = numberedList(1100);
    const WordTextTable table(list);
    ASSERT_TRUE(table.hasLeanIndex());
    std::mt19937 rng(5);
    std::string words;
    for (int k = 0; k < 60; ++k) words += "w" + std::to_string(rng() % 1024) + " ";
    for (const char* token : kOddTokens) {
        for (std::size_t at = 0; at < words.size(); at += 1 + rng() % 7) {
            const std::size_t cut = words.find(' ', at);
            const std::string text = words.substr(0, cut + 1) + token + " " + words.substr(cut + 1) + "w5";
            for (std::uint32_t seed = 0; seed < 3; ++seed) {
                expectLoopsAlike(table, text, 8, true, seed,
                                 std::string("token \"") + token + "\" after byte " + std::to_string(cut));
            }
        }
    }
}

// Long stretches read in parts on several cores against one loop: texts of
// the lean lists' words with odd tokens anywhere (near the cuts too), in
// pieces and rooms large enough to be cut, and now and then small ones.
TEST(DecodeLoops, PartsReadLikeOneLoop) {
    if (!StreamDecoder::partsPossible()) GTEST_SKIP() << "no threads for a library here";
    struct LeastPart {
        LeastPart() { StreamDecoder::setLeastPart(512); }
        ~LeastPart() { StreamDecoder::setLeastPart(0); }
    } least;
    const std::uint64_t before = StreamDecoder::stretchesInParts();
    std::mt19937 rng(17);
    for (const ListCase& c : kLists) {
        if (!c.lean) continue;
        const WordList list = c.make();
        const WordTextTable table(list);
        for (int round = 0; round < 150; ++round) {
            std::string text = randomText(list, rng, 200 + rng() % (round % 10 == 0 ? 60000 : 6000), false);
            // Odd tokens anywhere, and right after a word near where a part may start.
            for (std::size_t n = rng() % 4; n > 0; --n) {
                const std::size_t near = rng() % 2 ? rng() % text.size() : text.size() / 4 * (1 + rng() % 3) + rng() % 64;
                const std::size_t at = text.find(' ', std::min(near, text.size() - 1));
                if (at != std::string::npos) text.insert(at + 1, oddToken(rng) + " ");
            }
            const std::uint32_t bits = round % 4 == 0 ? 1 + rng() % StreamDecoder::kMaxSymbolBits : 8;
            const bool checksum = rng() % 2;
            const std::uint32_t seed = static_cast<std::uint32_t>(rng());
            const auto decode = [&](bool parts) {
                std::mt19937 sizes(seed);
                const auto size = [&](std::size_t large) {
                    return sizes() % 8 == 0 ? 1 + sizes() % 20 : large + sizes() % large;
                };
                return test::streamDecode(table, text, bits, checksum, size(40000), [&] { return size(30000); }, parts);
            };
            expectSame(decode(true), decode(false), std::string(c.name) + " round " + std::to_string(round));
        }
    }
    if (std::thread::hardware_concurrency() >= 2) {
        EXPECT_GT(StreamDecoder::stretchesInParts(), before) << "no stretch was read in parts";
    }
}

// Word values four at a time and one at a time: the same bytes, and a value of
// 1024 or more refused at its own number wherever it comes.
TEST(DecodeLoops, ValueRunsAlike) {
    std::mt19937 rng(9);
    for (int round = 0; round < 400; ++round) {
        std::vector<std::uint32_t> values(rng() % 300);
        for (auto& v : values) v = rng() % kWordValues;
        if (round % 3 == 0 && !values.empty()) values[rng() % values.size()] = kWordValues + rng() % 5000;
        const std::uint32_t bits = round % 2 ? 8 : 1 + rng() % StreamDecoder::kMaxSymbolBits;
        const bool checksum = rng() % 2;
        const std::uint32_t seed = static_cast<std::uint32_t>(rng());
        expectSame(decodeValues(StreamDecoder::Loop::Lean, values, bits, checksum, seed),
                   decodeValues(StreamDecoder::Loop::General, values, bits, checksum, seed),
                   "round " + std::to_string(round));
    }
}

}  // namespace
