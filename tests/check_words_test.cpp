#include "core/check_words.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "core/repair.h"
#include "core/word_reader.h"
#include "core/word_stream.h"

namespace morvi {
namespace {

std::vector<std::uint32_t> randomSymbols(std::mt19937& rng, std::size_t n) {
    std::vector<std::uint32_t> v(n);
    for (std::uint32_t& s : v) s = rng() % 1024;
    return v;
}

std::vector<std::uint32_t> codeword(const std::vector<std::uint32_t>& data, const CheckCustomization& custom) {
    std::vector<std::uint32_t> written = data;
    const auto checks = checkSymbols(data, custom);
    EXPECT_TRUE(checks.has_value());
    if (checks) written.insert(written.end(), checks->begin(), checks->end());
    return written;
}

TEST(CheckWordsField, AlphaGeneratesEveryNonZeroElement) {
    std::set<std::uint32_t> seen;
    for (std::uint32_t i = 0; i < 1023; ++i) seen.insert(gf::exp(i));
    EXPECT_EQ(seen.size(), 1023u);
    EXPECT_EQ(seen.count(0), 0u);
    EXPECT_EQ(gf::pow(2, 1023), 1u);
    for (std::uint32_t a = 1; a < 1024; a += 37) EXPECT_EQ(gf::mul(a, gf::div(1, a)), 1u) << a;
}

// e wrong symbols and f erasures with 2e + f <= k are always corrected to the
// codeword, at every length the code allows.
struct ReachCase { std::size_t k, errors, erasures; };
const ReachCase kReach[] = {
    {2, 1, 0}, {2, 0, 1}, {2, 0, 2}, {3, 1, 0}, {3, 1, 1}, {3, 0, 3},
    {4, 2, 0}, {4, 1, 2}, {4, 0, 4}, {4, 1, 1}, {4, 0, 0},
};
TEST(CheckWordsCode, CorrectsWithinReach) {
    std::mt19937 rng(2901);
    for (const ReachCase& c : kReach) {
        for (const std::size_t length : {1u, 2u, 12u, 27u, 300u, 1015u}) {
            const CheckCustomization custom{static_cast<std::uint32_t>(1 + rng() % 11), static_cast<std::uint32_t>(c.k)};
            if (length > maxDataWords(c.k)) continue;
            const std::vector<std::uint32_t> sent = codeword(randomSymbols(rng, length), custom);
            ASSERT_TRUE(verifies(sent, custom));
            for (int trial = 0; trial < 20; ++trial) {
                std::vector<std::uint32_t> got = sent;
                std::vector<std::size_t> places(sent.size());
                for (std::size_t i = 0; i < places.size(); ++i) places[i] = i;
                std::shuffle(places.begin(), places.end(), rng);
                if (c.errors + c.erasures > places.size()) continue;
                std::vector<std::size_t> erasures(places.begin(), places.begin() + c.erasures);
                for (const std::size_t p : erasures) got[p] = rng() % 1024;
                for (std::size_t i = 0; i < c.errors; ++i) got[places[c.erasures + i]] ^= 1 + rng() % 1023;
                const auto fixed = correct(got, erasures, custom);
                ASSERT_TRUE(fixed.has_value()) << "k " << c.k << " e " << c.errors << " f " << c.erasures
                                               << " length " << length;
                EXPECT_EQ(fixed->written, sent);
                // Erasures alone are solved directly too; with a wrong word besides, refused.
                const auto direct = correctErasures(got, erasures, custom);
                EXPECT_EQ(direct.has_value(), c.errors == 0 || c.erasures == c.k);
                if (c.errors == 0 && direct) {
                    EXPECT_EQ(direct->written, sent);
                }
            }
        }
    }
}

// A short code against brute force: with k = 2, a received line has at most one
// codeword one symbol away, and the decoder finds exactly that one, or refuses
// when there is none.
TEST(CheckWordsCode, OneErrorMatchesBruteForce) {
    std::mt19937 rng(7);
    const CheckCustomization custom{4, 2};
    for (int trial = 0; trial < 100; ++trial) {
        std::vector<std::uint32_t> got = codeword(randomSymbols(rng, 3), custom);
        // Half the lines one symbol from a codeword, half anything.
        if (trial % 2) got[rng() % got.size()] ^= 1 + rng() % 1023;
        else got = randomSymbols(rng, got.size());
        std::vector<std::vector<std::uint32_t>> near;
        if (verifies(got, custom)) near.push_back(got);
        for (std::size_t p = 0; p < got.size() && near.empty(); ++p)
            for (std::uint32_t v = 0; v < 1024; ++v) {
                if (v == got[p]) continue;
                std::vector<std::uint32_t> line = got;
                line[p] = v;
                if (verifies(line, custom)) near.push_back(line);
            }
        ASSERT_LE(near.size(), 1u);
        const auto fixed = correct(got, {}, custom);
        if (near.empty()) {
            EXPECT_FALSE(fixed.has_value()) << trial;
        } else {
            ASSERT_TRUE(fixed.has_value()) << trial;
            EXPECT_EQ(fixed->written, near[0]);
        }
    }
}

// Two erasures with k = 2 against every pair of values.
TEST(CheckWordsCode, TwoErasuresMatchBruteForce) {
    std::mt19937 rng(11);
    const CheckCustomization custom{7, 2};
    {
        const std::vector<std::uint32_t> sent = codeword(randomSymbols(rng, 4), custom);
        const std::vector<std::size_t> erasures{1, 4};
        std::size_t found = 0;
        std::vector<std::uint32_t> line = sent;
        for (std::uint32_t a = 0; a < 1024; ++a)
            for (std::uint32_t b = 0; b < 1024; ++b) {
                line[1] = a;
                line[4] = b;
                found += verifies(line, custom);
            }
        EXPECT_EQ(found, 1u);
        const auto fixed = correct(line, erasures, custom);
        ASSERT_TRUE(fixed.has_value());
        EXPECT_EQ(fixed->written, sent);
        EXPECT_EQ(fixed->changed, erasures);
    }
}

// A line made for one customization never verifies for another, and is not
// "corrected" into it: the difference lies in what is never written.
TEST(CheckWordsCode, OtherCustomizationRefused) {
    std::mt19937 rng(3);
    for (std::uint32_t k = 2; k <= 4; ++k)
        for (std::uint32_t a = 1; a <= 11; ++a) {
            const CheckCustomization made{a, k};
            std::vector<std::uint32_t> sent = codeword(randomSymbols(rng, 20), made);
            for (std::uint32_t b = 1; b <= 11; ++b) {
                if (b == a) continue;
                const CheckCustomization other{b, k};
                EXPECT_FALSE(verifies(sent, other));
                EXPECT_FALSE(correct(sent, {}, other).has_value()) << a << " as " << b << " k " << k;
            }
            EXPECT_FALSE(verifies(sent, CheckCustomization{a, k, false}));
            // One wrong word as well: still within reach with k = 4, and refused.
            if (k == 4) {
                sent[5] ^= 0x155;
                for (std::uint32_t b = 1; b <= 11; ++b) {
                    if (b == a) continue;
                    EXPECT_FALSE(correct(sent, {}, CheckCustomization{b, k}).has_value());
                }
            }
        }
}

// A word of value 0 added or taken away at the start of the data changes the
// codeword, for every format id, k and checksum setting.
TEST(CheckWordsCode, ZeroWordAtStartNeverVerifies) {
    std::mt19937 rng(5);
    for (std::uint32_t k = 2; k <= 4; ++k)
        for (std::uint32_t id = 1; id <= 11; ++id)
            for (const bool checksum : {true, false}) {
                const CheckCustomization custom{id, k, checksum};
                std::vector<std::uint32_t> data = randomSymbols(rng, 10);
                data[0] = 0;
                const std::vector<std::uint32_t> sent = codeword(data, custom);
                std::vector<std::uint32_t> added = sent;
                added.insert(added.begin(), 0);
                const std::vector<std::uint32_t> removed(sent.begin() + 1, sent.end());
                EXPECT_FALSE(verifies(added, custom)) << id << " " << k;
                EXPECT_FALSE(verifies(removed, custom)) << id << " " << k;
            }
}

TEST(CheckWordsCode, RefusesBadArguments) {
    const std::vector<std::uint32_t> data(maxDataWords(2) + 1, 1);
    EXPECT_FALSE(checkSymbols(data, {4, 2}).has_value());
    EXPECT_TRUE(checkSymbols(std::span(data).first(maxDataWords(2)), {4, 2}).has_value());
    EXPECT_FALSE(checkSymbols(std::vector<std::uint32_t>{1, 2}, {4, 1}).has_value());
    EXPECT_FALSE(checkSymbols(std::vector<std::uint32_t>{1, 2}, {4, 5}).has_value());
    EXPECT_FALSE(checkSymbols(std::vector<std::uint32_t>{1, 1024}, {4, 2}).has_value());
    const std::vector<std::uint32_t> line{1, 2, 3};
    const std::vector<std::size_t> outside{3};
    EXPECT_FALSE(correct(line, outside, {4, 2}).has_value());
    const std::vector<std::size_t> twice{1, 1};
    EXPECT_FALSE(correct(line, twice, {4, 2}).has_value());
}

// A reader of lines without check words takes each "+word" for an unknown
// token: the exact reading refuses at the first, and the repair search, which
// takes lines with one unknown token at most, proposes nothing.
TEST(CheckWordsLine, BaseReadersRefuseAndProposeNothing) {
    WordListLoad load = loadWordList("WordList.txt");
    ASSERT_TRUE(load.error.ok());
    const WordList& list = load.list;
    const WordMatcher matcher(list);
    std::mt19937 rng(17);
    for (int trial = 0; trial < 60; ++trial) {
        const std::uint32_t k = 2 + trial % 3;
        Payload p;
        p.bytes.resize(1 + rng() % 40);
        for (auto& b : p.bytes) b = static_cast<std::uint8_t>(rng());
        p.symbolCount = p.bytes.size();
        WordStream stream;
        ASSERT_TRUE(encodeWordStream(p, true, stream).ok());
        const auto checks = checkSymbols(stream.indices, {7, k});
        ASSERT_TRUE(checks.has_value());
        std::u16string line;
        ASSERT_TRUE(renderWords(stream, list, line).ok());
        for (const std::uint32_t v : *checks) line += u" +" + std::u16string(list.word(v));
        WordStream exact;
        const Error e = parseWordTokens(line, list, exact);
        EXPECT_EQ(e.status, Status::UnknownWord);
        EXPECT_EQ(e.value, stream.count());
        WordReading reading;
        readWords(line, matcher, reading);
        EXPECT_EQ(reading.unknownCount, k);
        EXPECT_TRUE(suggestRepairs(reading, matcher, 8).empty());
    }
}

}  // namespace
}  // namespace morvi
