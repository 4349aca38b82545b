#include "core/repair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/shipped_word_list.h"
#include "core/word_reader.h"

namespace morvi {
namespace {

// The shipped list (beside the test program): its similar words are the
// ones people confuse.
const WordList& shippedList() {
    static const WordList list = [] {
        WordListLoad load = loadWordList("WordList.txt");
        EXPECT_TRUE(load.error.ok());
        return std::move(load.list);
    }();
    return list;
}

// The words of a random payload of byteCount bytes, checksum on.
std::vector<std::uint32_t> randomLine(std::mt19937& rng, std::size_t byteCount, std::uint32_t symbolBits) {
    Payload p;
    p.symbolBits = symbolBits;
    p.bytes.resize(byteCount);
    for (auto& b : p.bytes) b = static_cast<std::uint8_t>(rng());
    const std::uint64_t bits = 8ull * byteCount;
    if (symbolBits <= kWordBits) {
        // Whole symbols only: the spare bits of the last byte are zero.
        const std::uint64_t used = bits / symbolBits * symbolBits;
        p.tailUnusedBits = static_cast<std::uint32_t>(bits - used);
        if (used % 8 == 0 && p.tailUnusedBits > 0) p.bytes.resize(used / 8), p.tailUnusedBits = 0;
        if (!p.bytes.empty()) p.bytes.back() &= static_cast<std::uint8_t>(0xFF << p.tailUnusedBits);
        p.symbolCount = p.bitCount() / symbolBits;
    }
    WordStream stream;
    EXPECT_TRUE(encodeWordStream(p, true, stream).ok());
    return stream.indices;
}

bool decodes(const std::vector<std::uint32_t>& values, std::uint32_t symbolBits) {
    Payload p;
    return decodeWordStream(WordStream{values}, symbolBits, true, p).ok();
}

WordReading readingOf(const std::vector<std::uint32_t>& values) {
    WordReading r;
    r.stream.indices = values;
    return r;
}

// The line as text, words apart by a space, with `join` between words at and
// at + 1 instead.
std::u16string lineText(const WordList& list, const std::vector<std::uint32_t>& values, std::size_t at = SIZE_MAX,
                        std::u16string_view join = u" ") {
    std::u16string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += i == at + 1 ? join : u" ";
        text += list.word(values[i]);
    }
    return text;
}

WordReading readingOfText(const WordMatcher& matcher, std::u16string_view text) {
    WordReading r;
    readWords(text, matcher, r);
    return r;
}

std::vector<std::uint8_t> dataOf(const std::vector<std::uint32_t>& values, std::uint32_t symbolBits) {
    Payload p;
    decodeWordStream(WordStream{values}, symbolBits, true, p);
    return p.bytes;
}

// Whether a suggestion gives the data of line: a line that differs only in the
// zero fill after the payload stands for it.
bool hasLine(const std::vector<Suggestion>& found, const std::vector<std::uint32_t>& line, std::uint32_t symbolBits) {
    const std::vector<std::uint8_t> data = dataOf(line, symbolBits);
    return std::any_of(found.begin(), found.end(),
                       [&](const Suggestion& s) { return dataOf(s.stream.indices, symbolBits) == data; });
}

// One mistake of each kind at every position of short lines, for symbol
// widths whose headers differ (the first two words hold the header): the true
// line is among the suggestions whenever the mistake itself fails to verify,
// and every suggestion decodes.
TEST(Repair, FindsTheTrueLineForEachKindAtEveryPosition) {
    const WordList& list = shippedList();
    const WordMatcher matcher(list);
    const RepairSearch prepared(matcher);
    std::mt19937 rng(10);
    for (const std::uint32_t symbolBits : {1u, 4u, 8u, 16u}) {
        const std::vector<std::uint32_t> truth = randomLine(rng, 6, symbolBits);
        for (std::size_t i = 0; i < truth.size(); ++i) {
            struct Mistake {
                const char* kind;
                WordReading reading;
            };
            std::vector<Mistake> mistakes;
            std::vector<std::uint32_t> v = truth;
            for (std::uint32_t k = 0; k < list.count() && v[i] == truth[i]; ++k)
                if (k != truth[i] && editDistance(list.word(k), list.word(truth[i]), 2) <= 2) v[i] = k;
            if (v[i] != truth[i]) mistakes.push_back({"similar", readingOf(v)});
            if (i + 1 < truth.size() && truth[i] != truth[i + 1]) {
                v = truth;
                std::swap(v[i], v[i + 1]);
                mistakes.push_back({"swap", readingOf(v)});
            }
            v = truth;
            v.insert(v.begin() + static_cast<std::ptrdiff_t>(i), truth[i]);
            mistakes.push_back({"doubled", readingOf(v)});
            WordReading typo = readingOf(truth);
            typo.stream.indices[i] = WordReading::kUnknownValue;
            typo.unknownCount = 1;
            typo.unknown.push_back({i + 1, 0, list.word(truth[i]).size() + 1, std::u16string(list.word(truth[i])) + u"q"});
            mistakes.push_back({"typo", typo});
            // Read from text: two words run together, one split in two. Only
            // a reading with the unknown tokens meant (no part naming a word
            // by its first letters) is the mistake.
            if (i + 1 < truth.size()) {
                WordReading r = readingOfText(matcher, lineText(list, truth, i, u""));
                if (r.unknownCount == 1 && r.inexactCount == 0) mistakes.push_back({"run_together", r});
            }
            const std::u16string_view word = list.word(truth[i]);
            if (word.size() >= 2) {
                const std::u16string split = std::u16string(word.substr(0, word.size() / 2)) + u" " +
                                             std::u16string(word.substr(word.size() / 2));
                std::vector<std::u16string> texts;
                for (const std::uint32_t t : truth) texts.emplace_back(list.word(t));
                texts[i] = split;
                std::u16string text;
                for (const std::u16string& t : texts) text += (text.empty() ? u"" : u" ") + t;
                WordReading r = readingOfText(matcher, text);
                if (r.unknownCount >= 1 && r.inexactCount == 0 && r.tokenCount() == truth.size() + 1)
                    mistakes.push_back({"split", r});
            }

            for (const Mistake& m : mistakes) {
                SCOPED_TRACE(std::string(m.kind) + " at word " + std::to_string(i + 1) + ", symbol bits " +
                             std::to_string(symbolBits));
                const std::vector<Suggestion> found = suggestRepairs(m.reading, matcher, symbolBits, 100);
                for (const Suggestion& s : found) EXPECT_TRUE(decodes(s.stream.indices, symbolBits));
                const std::vector<Suggestion> again = prepared.suggest(m.reading, symbolBits, 100);
                ASSERT_EQ(again.size(), found.size());
                for (std::size_t k = 0; k < found.size(); ++k)
                    EXPECT_EQ(again[k].stream.indices, found[k].stream.indices);
                if (m.reading.ok() && decodes(m.reading.stream.indices, symbolBits)) {
                    EXPECT_TRUE(found.empty());
                    continue;
                }
                EXPECT_TRUE(hasLine(found, truth, symbolBits));
            }
        }
    }
}

// The similar words the search finds through its index are those that comparing
// every pair finds, on a list of near misses of every kind (a letter changed,
// added, dropped, two swapped, two edits, letter case, accents composed or not,
// a shared start only, long words, a repeated word) and short random words over
// six letters. (The
// shipped list's suggestions are compared with the search without the index in
// FindsTheTrueLineForEachKindAtEveryPosition.)
TEST(Repair, SimilarWordsAsEveryPairComparedGivesThem) {
    WordList odd;
    for (const char16_t* w : {u"lamp", u"lamb", u"lam", u"lamps", u"alamp", u"lmap", u"plam", u"lapm", u"LAMP",
                              u"Lamp", u"lampshade", u"lambswool", u"lampshadx", u"ab", u"ba", u"a", u"b", u"abc",
                              u"bca", u"cab", u"lamp", u"été", u"ÉTÉ", u"était", u"e\u0301t\u0301e", u"STRASSE", u"straße"})
        odd.add(w);
    std::mt19937 rng(4);
    while (odd.count() < 400) {
        std::u16string w(2 + rng() % 7, u'a');
        for (char16_t& c : w) c = static_cast<char16_t>(u'a' + rng() % 6);
        if (!odd.find(w)) odd.add(w);
    }
    const WordMatcher matcher(odd);
    const RepairSearch search(matcher);
    const std::uint32_t usable = std::min<std::uint32_t>(odd.count(), kWordValues);
    for (std::uint32_t v = 0; v < odd.count(); ++v) {
        RepairSearch::Similar expected;
        const std::u16string_view word = odd.word(v);
        for (std::uint32_t k = 0; k < usable; ++k) {
            const std::u16string_view other = odd.word(k);
            if (k == v || other == word || odd.find(other) != k) continue;
            const std::size_t d = editDistance(word, other, kSimilarDistance);
            if (d <= kSimilarDistance || sharedPrefix(matcher.key(v), matcher.key(k)) >= kSimilarPrefix)
                expected.push_back({k, d});
        }
        ASSERT_EQ(search.similar(v), expected) << "slot " << v;
    }
}

// The similar words the build found for the shipped list (which the library
// takes instead of searching) are those the search finds for it at run time.
TEST(Repair, BuildTablesOfTheShippedListAreTheSearchOfIt) {
    const ShippedSimilarWords built = shippedSimilarWords();
    if (built.offsets.empty()) GTEST_SKIP() << "a build that cannot run its programs makes no tables";
    const WordListLoad load = parseWordList(shippedWordListBytes());
    ASSERT_TRUE(load.error.ok());
    const WordMatcher matcher(load.list);
    const RepairSearch search(matcher);
    ASSERT_EQ(built.offsets.size(), load.list.count() + std::size_t{1});
    for (std::uint32_t v = 0; v < load.list.count(); ++v) {
        RepairSearch::Similar similar;
        for (std::uint32_t i = built.offsets[v]; i < built.offsets[v + 1]; ++i)
            similar.push_back({built.slots[i], built.distances[i]});
        ASSERT_EQ(similar, search.similar(v)) << "slot " << v;
    }
}

// The line the ranking cases break and repair: 12345678901 as decimal (1-bit
// symbols) with the checksum on, in the shipped list.
struct RankedLine {
    const WordList& list = shippedList();
    const WordMatcher matcher{list};
    std::uint32_t slot(const char16_t* w) const { return *list.find(w); }
    const std::vector<std::uint32_t> truth = {slot(u"below"), slot(u"aunt"), slot(u"brown"), slot(u"human"),
                                              slot(u"wave")};
};

TEST(Repair, RanksAndNamesTheChange) {
    const RankedLine line;
    const std::vector<std::uint32_t>& truth = line.truth;
    ASSERT_TRUE(decodes(truth, 1));
    struct Case {
        const char* name;
        std::vector<std::uint32_t> typed;
        Change first;
    };
    const Case cases[] = {
        {"doubled_first", {truth[0], truth[1], truth[2], truth[2], truth[3], truth[4]},
         {ChangeKind::Removed, 4, truth[2], truth[2]}},
        {"swap", {truth[0], truth[1], truth[3], truth[2], truth[4]},
         {ChangeKind::Swapped, 3, truth[3], truth[2]}},
        {"one_letter", {truth[0], truth[1], truth[2], truth[3], line.slot(u"wage")},
         {ChangeKind::Replaced, 5, line.slot(u"wage"), truth[4]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Suggestion> found = suggestRepairs(readingOf(c.typed), line.matcher, 1);
        ASSERT_FALSE(found.empty());
        EXPECT_LE(found.size(), 5u);
        EXPECT_EQ(found[0].stream.indices, truth);
        EXPECT_EQ(found[0].change.kind, c.first.kind);
        EXPECT_EQ(found[0].change.word, c.first.word);
        EXPECT_EQ(found[0].change.from, c.first.from);
        EXPECT_EQ(found[0].change.to, c.first.to);
        for (std::size_t k = 1; k < found.size(); ++k) EXPECT_LE(found[k - 1].cost, found[k].cost);
    }
}

// Two words run together and a word split in two, read from text: the true
// line comes first, named by the change a person made.
TEST(Repair, RanksAndNamesRunTogetherAndSplitWords) {
    const RankedLine line;
    const WordList& list = line.list;
    const WordMatcher& matcher = line.matcher;
    const std::vector<std::uint32_t>& truth = line.truth;
    ASSERT_TRUE(decodes(truth, 1));
    const auto text = [&](std::uint32_t s) { return std::string(list.word(s).begin(), list.word(s).end()); };
    struct Case {
        const char16_t* typed;
        Change first;
        const char* described;
    };
    const Case cases[] = {
        {u"below aunt brownhuman wave", {ChangeKind::Separated, 3, WordReading::kUnknownValue, truth[2], truth[3]},
         "word 3: brownhuman \u2192 brown human (two words run together)"},
        {u"below aunt BrownHuman wave", {ChangeKind::Separated, 3, WordReading::kUnknownValue, truth[2], truth[3]},
         nullptr},
        {u"belowaunt brown human wave", {ChangeKind::Separated, 1, WordReading::kUnknownValue, truth[0], truth[1]},
         "word 1: belowaunt \u2192 below aunt (two words run together)"},
        {u"below aunt brown human wa ve", {ChangeKind::Joined, 5, WordReading::kUnknownValue, truth[4]},
         "words 5 and 6 joined: wave (one word split in two)"},
        {u"be low aunt brown human wave", {ChangeKind::Joined, 1, WordReading::kUnknownValue, truth[0]},
         "words 1 and 2 joined: below (one word split in two)"},
        {u"below aunt brown HU man wave", {ChangeKind::Joined, 4, WordReading::kUnknownValue, truth[3]}, nullptr},
    };
    for (const Case& c : cases) {
        const WordReading reading = readingOfText(matcher, c.typed);
        SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
        if (reading.inexactCount != 0 || reading.unknownCount == 0) {
            ADD_FAILURE() << "the case reads otherwise than meant";
            continue;
        }
        const std::vector<Suggestion> found = suggestRepairs(reading, matcher, 1);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].stream.indices, truth);
        EXPECT_EQ(found[0].change.kind, c.first.kind);
        EXPECT_EQ(found[0].change.word, c.first.word);
        EXPECT_EQ(found[0].change.to, c.first.to);
        if (c.first.kind == ChangeKind::Separated) {
            EXPECT_EQ(found[0].change.second, c.first.second);
        }
        for (std::size_t k = 1; k < found.size(); ++k) EXPECT_LE(found[k - 1].cost, found[k].cost);
        if (c.described) {
            const std::u16string token = reading.unknown[0].token;
            EXPECT_EQ(describeChange(found[0].change, std::string(token.begin(), token.end()), text), c.described);
        }
    }
}

TEST(Repair, NothingToSearch) {
    const WordList& list = shippedList();
    const WordMatcher matcher(list);
    std::mt19937 rng(3);
    const std::vector<std::uint32_t> truth = randomLine(rng, 10, 8);
    WordReading twoUnknown = readingOf(truth);
    twoUnknown.stream.indices[2] = twoUnknown.stream.indices[4] = WordReading::kUnknownValue;
    twoUnknown.unknownCount = 2;
    twoUnknown.unknown = {{3, 0, 2, u"xx"}, {5, 0, 2, u"yy"}};
    EXPECT_TRUE(suggestRepairs(twoUnknown, matcher, 8).empty());
    WordReading threeUnknown = twoUnknown;  // neighbours, but three
    threeUnknown.stream.indices[3] = WordReading::kUnknownValue;
    threeUnknown.unknownCount = 3;
    threeUnknown.unknown = {{3, 0, 2, u"xx"}, {4, 0, 2, u"yy"}, {5, 0, 2, u"zz"}};
    EXPECT_TRUE(suggestRepairs(threeUnknown, matcher, 8).empty());
    EXPECT_TRUE(suggestRepairs(readingOf(truth), matcher, 8).empty());  // already decodes
    EXPECT_TRUE(suggestRepairs(readingOf({}), matcher, 8).empty());
    std::vector<std::uint32_t> broken = truth;
    broken[5] ^= 1;
    EXPECT_TRUE(suggestRepairs(readingOf(broken), matcher, 0).empty());
    EXPECT_TRUE(suggestRepairs(readingOf(std::vector<std::uint32_t>(kMaxRepairWords + 1, 7)), matcher, 8).empty());
}

}  // namespace
}  // namespace morvi
