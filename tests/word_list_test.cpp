/*
 * Checks how a UTF-16 word file becomes a numbered WordList and how words are found in it again.
 * Test texts are written as UTF-16 strings, turned into file bytes by fileOf, parsed in memory by
 * parseWordList and read back slot by slot with wordsOf. The WordListFile fixture adds a temporary
 * folder for the tests that need real paths. The last test opens the shipped WordList.txt by
 * relative path, so the run needs a working directory that holds that file.
 */
#include "core/word_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

using namespace morvi;

namespace {

// The bytes of a UTF-16 little-endian file holding exactly these units.
std::vector<std::uint8_t> fileOf(std::u16string_view units) {
    // Low byte first, whatever the byte order of the machine: u'a' (0x61) gives 61 00 and U+FEFF
    // gives FF FE.
    std::vector<std::uint8_t> bytes;
    for (const char16_t u : units) {
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return bytes;
}

std::vector<std::u16string> wordsOf(const WordList& list) {
    // Slots are read from 0 upward, so comparing the result with a table's words also checks the
    // slot numbers, and empty words and duplicates stay visible.
    std::vector<std::u16string> words;
    for (std::uint32_t k = 0; k < list.count(); ++k) words.emplace_back(list.word(k));
    return words;
}

std::u16string repeat(char16_t u, std::size_t n) { return std::u16string(n, u); }

std::u16string manyWords(std::size_t n) {
    // The mark has to be there because the parser drops the first unit of a file whatever it is;
    // without it the first w would be lost.
    std::u16string text = u"\uFEFF";
    for (std::size_t i = 0; i < n; ++i) text += u"w\r\n";
    return text;
}

struct LoadCase {
    const char* name;
    std::u16string units;
    Status status;
    // Empty when the status is a failure: the parser then hands back no words, not even good ones
    // read before the bad line, as "ok" in word_of_100_units.
    std::vector<std::u16string> words;
};

// A word ends at a CR, with or without an LF after it, but an apostrophe line runs on to the next
// CR LF. So "a\rb\r'c" gives the word "'c", since a lone CR starts no comment, and "'a\rb\rc"
// gives nothing. The 100-unit line after 2100 words still decides the status, so passing the word
// limit must not end the scan.
const LoadCase kLoadCases[] = {
    {"empty_file", u"", Status::Ok, {}},
    {"bom_only", u"\uFEFF", Status::Ok, {}},
    {"first_line_comment", u"\uFEFF'note\r\nalpha\r\n", Status::Ok, {u"alpha"}},
    {"no_bom_loses_first_unit", u"apple\r\nbeta", Status::Ok, {u"pple", u"beta"}},
    {"no_bom_apostrophe_becomes_word", u"'note\r\n", Status::Ok, {u"note"}},
    {"empty_lines_take_no_slot", u"\uFEFFalpha\r\n\r\nbeta\r\n", Status::Ok, {u"alpha", u"beta"}},
    {"comment_between_words", u"\uFEFFa\r\n'x y\r\nb", Status::Ok, {u"a", u"b"}},
    {"comment_lone_cr_does_not_end_it", u"\uFEFF'x\ry\r\nb", Status::Ok, {u"b"}},
    {"last_word_without_line_end", u"\uFEFFcat\r\ndog", Status::Ok, {u"cat", u"dog"}},
    {"spaces_and_case_kept", u"\uFEFFcat \r\nCat\r\n\tx", Status::Ok, {u"cat ", u"Cat", u"\tx"}},
    {"lf_is_an_ordinary_unit", u"\uFEFFa\nb\r\n", Status::Ok, {u"a\nb"}},
    {"duplicates_stored", u"\uFEFFcat\r\ncat\r\n", Status::Ok, {u"cat", u"cat"}},
    {"lone_cr_separates_lines", u"\uFEFFa\rb\r'c", Status::Ok, {u"a", u"b", u"'c"}},
    {"two_lone_crs_make_an_empty_word", u"\uFEFFa\r\rb", Status::Ok, {u"a", u"", u"b"}},
    {"cr_as_last_unit", u"\uFEFFa\r", Status::Ok, {u"a"}},
    {"apostrophe_line_with_lone_crs_runs_to_end", u"\uFEFF'a\rb\rc", Status::Ok, {}},
    {"word_of_99_units", u"\uFEFF" + repeat(u'x', 99), Status::Ok, {repeat(u'x', 99)}},
    {"word_of_100_units", u"\uFEFFok\r\n" + repeat(u'x', 100), Status::WordTooLong, {}},
    {"big_endian_file_is_one_long_line", u"\uFFFE" + repeat(u'\x6100', 120), Status::WordTooLong, {}},
    {"words_2049", manyWords(2049), Status::TooManyWords, {}},
    {"too_many_then_too_long", manyWords(2100) + repeat(u'x', 100), Status::WordTooLong, {}},
};

class WordListLoading : public testing::TestWithParam<LoadCase> {};

TEST_P(WordListLoading, GivesTheWordsOrTheFailure) {
    const LoadCase& c = GetParam();
    const WordListLoad load = parseWordList(fileOf(c.units));
    EXPECT_EQ(load.error.status, c.status);
    EXPECT_EQ(wordsOf(load.list), c.words);
}

// The name becomes part of the test's name, so it must be unique in the table and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, WordListLoading, testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The accepted side of the limit; the row words_2049 holds the refused side.
TEST(WordListLoading, Exactly2048WordsAreAccepted) {
    const WordListLoad load = parseWordList(fileOf(manyWords(2048)));
    EXPECT_EQ(load.error.status, Status::Ok);
    EXPECT_EQ(load.list.count(), 2048u);
}

TEST(WordListLoading, OddLastByteIsIgnored) {
    std::vector<std::uint8_t> bytes = fileOf(u"\uFEFFab");
    // Half a unit: the five bytes after the mark make u"ab" and a leftover byte, which must
    // neither become a unit nor fail the parse.
    bytes.push_back('c');
    EXPECT_EQ(wordsOf(parseWordList(bytes).list), std::vector<std::u16string>{u"ab"});
}

TEST(WordListLookup, FindsTheLowestSlotOfAnExactMatch) {
    WordList list;
    // Slots 0 to 5 in this order. "cat" is also in slot 2, the empty word is a real entry in slot
    // 3, and "do" must not be taken for the start of "dog".
    for (const char16_t* w : {u"cat", u"dog", u"cat", u"", u"Dog", u"do"}) list.add(w);
    EXPECT_EQ(list.find(u"cat"), 0u);
    EXPECT_EQ(list.find(u"dog"), 1u);
    EXPECT_EQ(list.find(u""), 3u);
    EXPECT_EQ(list.find(u"Dog"), 4u);
    EXPECT_EQ(list.find(u"do"), 5u);
    EXPECT_EQ(list.find(u"dogs"), std::nullopt);
    EXPECT_EQ(list.find(u"DOG"), std::nullopt);
}

TEST(WordListLookup, SurvivesManyCollidingWords) {
    // Same length, same first four letters and last letter: the index still tells them apart.
    WordList list;
    std::vector<std::u16string> words;
    for (int i = 0; i < 2048; ++i) {
        std::u16string w = u"abcd";
        // Four decimal digits with leading zeros, so i = 7 gives "abcd0007z" and all words are
        // nine units long.
        for (int d = 1000; d > 0; d /= 10) w.push_back(static_cast<char16_t>(u'0' + (i / d) % 10));
        w.push_back(u'z');
        words.push_back(w);
        list.add(w);
    }
    for (std::uint32_t i = 0; i < words.size(); ++i) ASSERT_EQ(list.find(words[i]), i);
}

class WordListFile : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("morvi_wl_" + std::to_string(testing::UnitTest::GetInstance()->random_seed()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run may have left, so that WordList.txt is surely absent when a
        // test starts. A path that does not exist is no error here.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

// The three failures differ in what exists: the folder but not the file, not even the folder, or a
// folder where a file is expected.
TEST_F(WordListFile, OpenFailuresAreToldApart) {
    EXPECT_EQ(loadWordList((dir_ / "WordList.txt").string()).error.status, Status::FileNotFound);
    EXPECT_EQ(loadWordList((dir_ / "missing" / "WordList.txt").string()).error.status,
              Status::PathNotFound);
    EXPECT_EQ(loadWordList(dir_.string()).error.status, Status::UnknownError);
    EXPECT_EQ(openFailureMessage(Status::FileNotFound), "LC Error #0 File Not Found");
    EXPECT_EQ(openFailureMessage(Status::PathNotFound), "LC Error #1 Path Not Found");
    EXPECT_EQ(openFailureMessage(Status::UnknownError), "LC Error #2 Unknown Error");
}

TEST_F(WordListFile, ReadsTheFileWhole) {
    const auto bytes = fileOf(u"\uFEFFone\r\ntwo\r\n");
    // Binary mode keeps CR LF as it is on platforms that translate line ends. The stream is a
    // temporary, so the file is flushed and closed at the end of this statement, before it is
    // loaded.
    std::ofstream(dir_ / "WordList.txt", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const WordListLoad load = loadWordList((dir_ / "WordList.txt").string());
    EXPECT_EQ(load.error.status, Status::Ok);
    EXPECT_EQ(wordsOf(load.list), (std::vector<std::u16string>{u"one", u"two"}));
}

// The shipped list: 1024 distinct words of 3 to 8 letters a-z, told apart by their
// first four letters, so that every 10-bit value renders and parses back.
TEST(ShippedWordList, HoldsOneDistinctWordPerValue) {
    const WordListLoad load = loadWordList("WordList.txt");
    ASSERT_EQ(load.error.status, Status::Ok);
    ASSERT_EQ(load.list.count(), 1024u);
    std::set<std::u16string> prefixes;
    for (std::uint32_t k = 0; k < load.list.count(); ++k) {
        const std::u16string_view w = load.list.word(k);
        EXPECT_GE(w.size(), 3u);
        EXPECT_LE(w.size(), 8u);
        for (const char16_t u : w) EXPECT_TRUE(u >= u'a' && u <= u'z');
        // A three-letter word goes in whole, so it too must differ from the first four letters of
        // the others.
        prefixes.emplace(w.substr(0, 4));
        // find gives the lowest slot, so a repeated word would return an earlier k and fail here.
        EXPECT_EQ(load.list.find(w), k);
    }
    EXPECT_EQ(prefixes.size(), 1024u);
}

}  // namespace
