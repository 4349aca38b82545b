/*
 * Builds word lists as raw file bytes and compares what checkWordList reports with the expected
 * problems, lines and columns. Most tests take a few special lines, fill up with generated words
 * to reach an accepted count, encode the whole through fileOf and check the result. Tables cover
 * the kinds of problem and the file forms; separate tests cover ignorable characters, the size
 * limit, four-letter prefixes and writing a list back. The simpler loaders are held to the same
 * results as the full check.
 */
#include "core/word_list_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/invisible.h"

using namespace morvi;

namespace {

// The first three are accepted forms in the tables below; the other three exist to be refused.
enum class Encoding { Utf8, Utf8Mark, Utf16LeMark, Utf16LeNoMark, Utf16BeMark, Utf32LeMark };

// Word k of a list of distinct words whose first four letters differ too: k in
// base 26 as four letters, then "s".
std::string generatedWord(std::size_t k) {
    // The last letter is filled first: k = 27 leaves remainder 1 and quotient 1, which gives
    // "aabbs". Words stay distinct up to 26^4, far above the counts used here.
    std::string w(4, 'a');
    for (int i = 3; i >= 0; --i, k /= 26) w[static_cast<std::size_t>(i)] = static_cast<char>('a' + k % 26);
    return w + "s";
}

// Expects well-formed UTF-8: the lead byte alone decides how many bytes are read, and nothing is
// validated. C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
std::u16string utf16Of(const std::string& utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = c;
        std::size_t n = 1;
        if (c >= 0xF0) cp = c & 0x07, n = 4;
        else if (c >= 0xE0) cp = c & 0x0F, n = 3;
        else if (c >= 0xC0) cp = c & 0x1F, n = 2;
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        // Beyond 16 bits a surrogate pair is needed: U+1D167 less 0x10000 is 0xD167, whose upper
        // bits give D834 and whose lower ten bits give DD67.
        if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// The lines (UTF-8, each then lineEnd), in the encoding. A "\x01" in a line stands
// for a lone high surrogate in the wide encodings.
std::vector<std::uint8_t> fileOf(Encoding e, const std::vector<std::string>& lines, const std::string& lineEnd) {
    std::string text;
    for (const std::string& l : lines) text += l + lineEnd;
    std::vector<std::uint8_t> out;
    // UTF-8 text is copied byte for byte, so malformed bytes in a row, such as a lone E9, reach
    // the checker unchanged.
    if (e == Encoding::Utf8 || e == Encoding::Utf8Mark) {
        if (e == Encoding::Utf8Mark) out = {0xEF, 0xBB, 0xBF};
        out.insert(out.end(), text.begin(), text.end());
        return out;
    }
    std::u16string units = utf16Of(text);
    for (char16_t& u : units)
        if (u == 1) u = 0xD800;
    // Utf16LeNoMark matches none of these, so its file starts with the text and takes the
    // low-byte-first branch below.
    if (e == Encoding::Utf16LeMark) out = {0xFF, 0xFE};
    if (e == Encoding::Utf16BeMark) out = {0xFE, 0xFF};
    // The first two bytes equal the UTF-16 little-endian mark, so a checker has to look at all
    // four to tell the forms apart.
    if (e == Encoding::Utf32LeMark) out = {0xFF, 0xFE, 0, 0};
    for (const char16_t u : units) {
        const std::uint8_t lo = static_cast<std::uint8_t>(u & 0xFF), hi = static_cast<std::uint8_t>(u >> 8);
        if (e == Encoding::Utf16BeMark) {
            out.insert(out.end(), {hi, lo});
        } else if (e == Encoding::Utf32LeMark) {
            // Pads a 16-bit unit to four bytes, which is correct UTF-32 for characters below
            // U+10000; the UTF-32 row holds nothing but ASCII.
            out.insert(out.end(), {lo, hi, 0, 0});
        } else {
            out.insert(out.end(), {lo, hi});
        }
    }
    return out;
}

std::string summary(const WordListCheck& check) {
    std::string s;
    for (const WordListProblem& p : check.problems) {
        if (!s.empty()) s += ' ';
        s += std::string(statusName(errorOf(p, check.form).status)) + "@" + std::to_string(p.line);
        if (p.column != 0) s += ":" + std::to_string(p.column);
        if (p.otherLine != 0) s += "=" + std::to_string(p.otherLine);
        if (p.lookAlike) s += "~";  // equal only once case and composition are ignored
        if (p.count != 0) s += "#" + std::to_string(p.count);
    }
    return s;
}

struct ListCase {
    const char* name;
    Encoding encoding;
    const char* lineEnd;
    std::vector<std::string> head;  // lines before the generated words
    std::size_t words;              // generated words after the head
    const char* problems;           // summary of every problem; "" for a good list
};

const ListCase kListCases[] = {
    {"utf8", Encoding::Utf8, "\n", {}, 1024, ""},
    {"utf8_mark_crlf", Encoding::Utf8Mark, "\r\n", {}, 1024, ""},
    {"utf16_window_form", Encoding::Utf16LeMark, "\r\n", {}, 1024, ""},
    {"utf16_lf", Encoding::Utf16LeMark, "\n", {}, 1024, ""},
    {"comments_and_empty_lines_skipped", Encoding::Utf8, "\n", {"' a comment", "", "\xC3\xA9t\xC3\xA9"}, 1023, ""},
    {"most_words", Encoding::Utf8, "\n", {}, 2048, ""},
    {"repeated_word", Encoding::Utf8, "\n", {"aaafs"}, 1024, "repeated word@7=1"},
    {"space_in_word", Encoding::Utf8, "\n", {"two words"}, 1023, "space in word@1:4"},
    {"trailing_tab", Encoding::Utf16LeMark, "\r\n", {"anger\t"}, 1023, "space in word@1:6"},
    {"no_break_space", Encoding::Utf8, "\n", {"a\xC2\xA0" "b"}, 1023, "space in word@1:2"},
    {"blanks_only", Encoding::Utf8, "\n", {"   "}, 1024, "empty word@1:1"},
    {"hidden_mark", Encoding::Utf16LeMark, "\r\n", {"\xEF\xBB\xBF" "anger"}, 1023,
     "hidden character in word@1:1"},
    {"lone_cr", Encoding::Utf8, "\n", {"ab\rc"}, 1023, "hidden character in word@1:3"},
    {"too_long", Encoding::Utf8, "\n", {std::string(100, 'x')}, 1023, "word too long@1:100"},
    {"longest", Encoding::Utf8, "\n", {std::string(99, 'x')}, 1023, ""},
    {"not_utf8", Encoding::Utf8, "\n", {"caf\xE9"}, 1023, "word list encoding@1:4"},
    {"lone_surrogate", Encoding::Utf16LeMark, "\r\n", {"ab\x01"}, 1023, "word list not UTF-16@1:3"},
    {"too_few", Encoding::Utf16LeMark, "\r\n", {}, 1023, "too few words@0#1023"},
    {"empty_file", Encoding::Utf8, "\n", {}, 0, "too few words@0"},
    {"too_many", Encoding::Utf8, "\n", {"' header"}, 2049, "too many words@2050#2049"},
    {"problems_on_two_lines", Encoding::Utf8, "\n", {"a b", "", "aaaas"}, 1023,
     "space in word@1:2 repeated word@4=3"},
    // Words a reader cannot tell apart: equal once case and composition are ignored.
    {"case_only", Encoding::Utf8, "\n", {"Bara", "bara"}, 1023, "repeated word@2=1~"},
    {"title_case_digraph", Encoding::Utf16LeMark, "\r\n", {"\xC7\x84", "\xC7\x85", "\xC7\x86"}, 1023,
     "repeated word@2=1~ repeated word@3=1~"},
    {"composed_and_decomposed", Encoding::Utf8, "\n", {"caf\xC3\xA9", "cafe\xCC\x81"}, 1023,
     "repeated word@2=1~"},
    {"sharp_s_and_capitals", Encoding::Utf8, "\n", {"stra\xC3\x9F" "e", "STRASSE"}, 1023, "repeated word@2=1~"},
    {"exact_repeat_after_look_alike", Encoding::Utf8, "\n", {"Bara", "bara", "Bara"}, 1023,
     "repeated word@2=1~ repeated word@3=1"},
    {"decomposed_word_alone", Encoding::Utf8, "\n", {"cafe\xCC\x81"}, 1023, ""},
    // A combining mark first has nothing to stand on.
    {"lone_combining_mark", Encoding::Utf16LeMark, "\r\n", {"\xCC\x81"}, 1023,
     "hidden character in word@1:1"},
    {"combining_mark_first", Encoding::Utf8, "\n", {"\xE0\xA4\x83" "ab"}, 1023,
     "hidden character in word@1:1"},
    {"supplementary_mark_first", Encoding::Utf16LeMark, "\n", {"\xF0\x9D\x85\xA7" "a"}, 1023,
     "hidden character in word@1:1"},
    // Characters that show nothing, or blank space, anywhere in a word: "admit"
    // and "admit" with one would look alike, and a reader would take either.
    {"variation_selector_16", Encoding::Utf8, "\n", {"admit", "admit\xEF\xB8\x8F"}, 1022,
     "hidden character in word@2:6"},
    {"variation_selector_1", Encoding::Utf16LeMark, "\r\n", {"ad\xEF\xB8\x80mit"}, 1023,
     "hidden character in word@1:3"},
    {"variation_selector_17", Encoding::Utf8, "\n", {"admit\xF3\xA0\x84\x80"}, 1023,
     "hidden character in word@1:6"},
    {"variation_selector_17_utf16", Encoding::Utf16LeMark, "\r\n", {"admit\xF3\xA0\x84\x80"}, 1023,
     "hidden character in word@1:6"},
    {"arabic_letter_mark", Encoding::Utf8, "\n", {"\xD8\x9C" "admit"}, 1023,
     "hidden character in word@1:1"},
    {"hangul_filler", Encoding::Utf8, "\n", {"ad\xE3\x85\xA4"}, 1023, "hidden character in word@1:3"},
    {"halfwidth_hangul_filler", Encoding::Utf8, "\n", {"ad\xEF\xBE\xA0"}, 1023,
     "hidden character in word@1:3"},
    {"choseong_filler", Encoding::Utf16LeMark, "\r\n", {"\xE1\x85\x9F"}, 1023,
     "hidden character in word@1:1"},
    {"braille_blank", Encoding::Utf8, "\n", {"\xE2\xA0\x80"}, 1023, "hidden character in word@1:1"},
    {"mongolian_vowel_separator", Encoding::Utf8, "\n", {"ad\xE1\xA0\x8Emit"}, 1023,
     "hidden character in word@1:3"},
    {"tag_letter", Encoding::Utf8, "\n", {"admit\xF3\xA0\x81\x81"}, 1023,
     "hidden character in word@1:6"},
    {"grapheme_joiner", Encoding::Utf8, "\n", {"ad\xCD\x8Fmit"}, 1023,
     "hidden character in word@1:3"},
    {"musical_begin_beam", Encoding::Utf16LeMark, "\r\n", {"ad\xF0\x9D\x85\xB3mit"}, 1023,
     "hidden character in word@1:3"},
    {"noncharacter", Encoding::Utf8, "\n", {"ad\xEF\xB7\x90"}, 1023, "hidden character in word@1:3"},
    // Their neighbours show: Braille dot 1, a presentation form, a Hangul letter.
    {"visible_neighbours", Encoding::Utf8, "\n", {"' shown", "", "\xE2\xA0\x81", "a\xEF\xB8\x90", "\xE3\x85\xA5", "\xE1\x85\x9E"},
     1020, ""},
    {"utf16_without_mark", Encoding::Utf16LeNoMark, "\r\n", {}, 1024, "unsupported word list form@0"},
    {"utf16_be", Encoding::Utf16BeMark, "\r\n", {}, 1024, "unsupported word list form@0"},
    {"utf32_le", Encoding::Utf32LeMark, "\r\n", {}, 1024, "unsupported word list form@0"},
};

class ListRows : public testing::TestWithParam<ListCase> {};

TEST_P(ListRows, ReportsEveryProblemWithItsLine) {
    const ListCase& c = GetParam();
    std::vector<std::string> lines = c.head;
    for (std::size_t k = 0; k < c.words; ++k) lines.push_back(generatedWord(k));
    const std::vector<std::uint8_t> bytes = fileOf(c.encoding, lines, c.lineEnd);
    const WordListCheck check = checkWordList(bytes);
    EXPECT_EQ(summary(check), c.problems) << c.name;
    // The simple loader refuses exactly these lists, with the first problem.
    const CheckedWordList load = loadCheckedWordList(bytes);
    EXPECT_EQ(load.error.ok(), check.ok()) << c.name;
    if (!check.ok()) {
        // Only the status of the first problem is compared, because the loader returns a single
        // error while the check lists them all.
        EXPECT_EQ(load.error.status, errorOf(check.problems[0], check.form).status) << c.name;
        // A refused list must come back empty, so that no caller can go on with part of it.
        EXPECT_EQ(load.list.count(), 0u) << c.name;
    }
    if (std::string(c.problems).empty()) {
        EXPECT_TRUE(check.ok());
        // A good row with more than one head line must have exactly one comment and one empty line
        // there, and these two are not words: visible_neighbours gives 6 - 2 + 1020 = 1024. A head
        // of one line is taken to be a word.
        EXPECT_EQ(check.list.count(), c.head.size() - (c.head.size() > 1 ? 2 : 0) + c.words);
        // The last word being the last generated one shows that file order is kept. Good rows need
        // at least one generated word, or c.words - 1 would wrap around.
        EXPECT_EQ(check.list.word(check.list.count() - 1), utf16Of(generatedWord(c.words - 1)));
    }
}

// GoogleTest builds test names from these, so row names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ListRows, testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FormCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    WordListForm form;
};

// Samples of a few bytes, enough to settle the form. Without a mark the position of the zero bytes
// decides: a zero after each letter reads as UTF-16 little-endian, a zero before it as big-endian,
// three zeros after it as UTF-32.
const FormCase kFormCases[] = {
    {"utf16_le", {0xFF, 0xFE, 'a', 0}, WordListForm::Utf16Le},
    {"utf8_mark", {0xEF, 0xBB, 0xBF, 'a'}, WordListForm::Utf8WithMark},
    {"ascii", {'a', '\n'}, WordListForm::Utf8},
    {"utf16_le_no_mark", {'a', 0, 'b', 0, '\r', 0, '\n', 0}, WordListForm::Utf16LeNoMark},
    {"utf16_be_no_mark", {0, 'a', 0, 'b', 0, '\r', 0, '\n'}, WordListForm::Utf16Be},
    {"utf32_be", {0, 0, 0xFE, 0xFF, 0, 0, 0, 'a'}, WordListForm::Utf32Be},
    {"utf32_le_no_mark", {'a', 0, 0, 0, 'b', 0, 0, 0}, WordListForm::Utf32Le},
    {"zeros", {0, 0, 0, 0, 0, 0, 0, 0}, WordListForm::Binary},
};

class FormRows : public testing::TestWithParam<FormCase> {};

TEST_P(FormRows, NamesTheFormOfTheFile) {
    const FormCase& c = GetParam();
    const WordListCheck check = checkWordList(c.bytes);
    // Names are compared instead of enum values so that a failure prints readable text.
    EXPECT_EQ(wordListFormName(check.form), wordListFormName(c.form)) << c.name;
    // Holds in both directions: an accepted form must not be reported as unsupported, and a
    // refused one must have that as its first problem. Accepted samples may still have other
    // problems, being far too short for a list. The empty() test keeps problems[0] from being read
    // when there is none.
    EXPECT_EQ(isAcceptedForm(check.form), check.problems.empty() ||
                                              check.problems[0].kind != WordListProblemKind::UnsupportedForm);
}

INSTANTIATE_TEST_SUITE_P(Table, FormRows, testing::ValuesIn(kFormCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The reverse of the decoding in utf16Of. U+2800 becomes E2 A0 80, the bytes of the braille_blank
// row: 2 from the top bits, 0x20 from the middle six, 0 from the last six.
std::string utf8Of(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
        s += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
              static_cast<char>(0x80 | (c & 0x3F))};
    } else {
        s += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
              static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    return s;
}

// Every code point the Unicode data calls default-ignorable, and those drawn
// blank, is refused in the middle of a word, in both forms of a list, on its
// own line. The data is Debian's unicode-data (scripts/install-deps.sh).
TEST(WordListCheck, RefusesEveryDefaultIgnorableAndBlankCharacter) {
    std::ifstream data("/usr/share/unicode/DerivedCoreProperties.txt");
    if (!data) GTEST_SKIP() << "no Unicode data in /usr/share/unicode";
    // Seeded with blank characters that must be refused whether or not the data file lists them.
    // The set drops duplicates and gives ascending order.
    std::set<char32_t> refused = {0x2800, 0x13441, 0x13442, 0x16FE4, 0x1D159};
    // Takes a single code point or a range "first..last"; the second group stays unmatched for a
    // single one. The whole line has to match, so the trailing .* admits the comment after the
    // property name.
    const std::regex row(R"(^([0-9A-F]+)(?:\.\.([0-9A-F]+))?\s*;\s*Default_Ignorable_Code_Point\b.*)");
    for (std::string line; std::getline(data, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;
        const auto first = static_cast<char32_t>(std::stoul(m[1].str(), nullptr, 16));
        // A single code point is a range of one; FE00..FE0F would add 16.
        const auto last = static_cast<char32_t>(std::stoul(m[2].matched ? m[2].str() : m[1].str(), nullptr, 16));
        for (char32_t c = first; c <= last; ++c) refused.insert(c);
    }
    // Without this, a pattern that matched no row would leave just the five seeds and the test
    // would pass while checking next to nothing.
    ASSERT_GT(refused.size(), 4000u);  // the tags and variation selectors alone are 4000 and more
    const std::vector<char32_t> all(refused.begin(), refused.end());
    for (const Encoding e : {Encoding::Utf8, Encoding::Utf16LeMark}) {
        // Spreads the characters over lists of the smallest accepted size, one to a word. With
        // 4100 characters and 1024 words to a list, the fifth starts at 4096 and carries four;
        // plain words fill the rest, so that no "too few words" problem appears.
        for (std::size_t start = 0; start < all.size(); start += kMinWords) {
            std::vector<std::string> lines;
            for (std::size_t k = 0; k < kMinWords; ++k) {
                const std::string w = generatedWord(k);
                // The character goes after the second letter, which is why its column is 3 below.
                lines.push_back(start + k < all.size() ? w.substr(0, 2) + utf8Of(all[start + k]) + w.substr(2) : w);
            }
            const WordListCheck check = checkWordList(fileOf(e, lines, "\n"));
            std::vector<bool> seen(kMinWords, false);
            for (const WordListProblem& p : check.problems) {
                ASSERT_EQ(p.kind, WordListProblemKind::HiddenCharacter) << summary(check);
                EXPECT_EQ(p.column, 3u);
                // These lists have no comments or empty lines, so line k + 1 is word k.
                seen[p.line - 1] = true;
            }
            for (std::size_t k = 0; start + k < all.size() && k < kMinWords; ++k)
                EXPECT_TRUE(seen[k]) << std::hex << "U+" << static_cast<unsigned>(all[start + k]) << " taken";
        }
    }
    // Asks the predicate directly as well, so that it and the list check cannot drift apart.
    for (const char32_t c : all) EXPECT_TRUE(isInvisibleCharacter(c)) << std::hex << static_cast<unsigned>(c);
}

TEST(WordListCheck, ErrorOfARepeatedWordGivesBothLines) {
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < 1024; ++k) lines.push_back(generatedWord(k));
    lines.insert(lines.begin() + 5, generatedWord(2));  // line 6 repeats line 3
    const CheckedWordList load = loadCheckedWordList(fileOf(Encoding::Utf8, lines, "\n"));
    EXPECT_EQ(load.error.status, Status::DuplicateWord);
    // For a repeated word, value holds the line of the repeat and offset the line where the word
    // first stood, both counted from 1.
    EXPECT_EQ(load.error.value, 6u);
    EXPECT_EQ(load.error.offset, 3u);
}

TEST(WordListCheck, RefusesAFileLargerThanAnyListBeforeReadingIt) {
    // One byte over the limit. The content is also a single overlong word and far too few words,
    // so exactly one problem shows that the check stopped at the size.
    const std::vector<std::uint8_t> big(kMaxWordListBytes + 1, 'a');
    const WordListCheck check = checkWordList(big);
    ASSERT_EQ(check.problems.size(), 1u);
    EXPECT_EQ(check.problems[0].kind, WordListProblemKind::TooLarge);
    EXPECT_EQ(check.list.count(), 0u);
}

TEST(WordListCheck, TellsWhetherFourLettersNameEveryWord) {
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < 1024; ++k) lines.push_back(generatedWord(k));
    EXPECT_TRUE(checkWordList(fileOf(Encoding::Utf8, lines, "\n")).uniquePrefixes);
    lines.push_back("Aaabx");  // shares "aaab" with line 2, letters in either case
    const WordListCheck check = checkWordList(fileOf(Encoding::Utf8, lines, "\n"));
    // A shared prefix does not make a list bad; it is reported beside the problems, with the later
    // line in prefixLine and the earlier one in prefixOtherLine.
    EXPECT_TRUE(check.ok());
    EXPECT_FALSE(check.uniquePrefixes);
    EXPECT_EQ(check.prefixLine, 1025u);
    EXPECT_EQ(check.prefixOtherLine, 2u);
}

// Four letters as the tolerant reading counts them: any case, an accent
// composed or not is part of its letter, ß folds to two letters.
TEST(WordListCheck, FourLettersAreLettersOfTheKey) {
    // The éééx row tells letters from code points: counted as code points, both words would begin
    // with e, mark, e, mark and clash, while as letters they differ in the fourth. In the last row
    // ß counts as two letters, so ßabc reads as "ssabc" and shares "ssab".
    const struct {
        const char* a;
        const char* b;
        bool unique;
    } cases[] = {
        {"\xC3\x89" "clair", "\xC3\xA9" "clat", false},                      // Éclair, éclat
        {"e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "x", "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "y", true},  // éééx, éééy decomposed
        {"cafe\xCC\x81" "s", "caf\xC3\xA9" "t", false},                      // cafés decomposed, cafét composed
        {"cafes", "caf\xC3\xA9" "s", true},                                   // e is not é
        {"\xC3\x9F" "abc", "ssabd", false},                                   // ßabc and ssabd begin "ssab"
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines{c.a, c.b};
        // Starting at 2 keeps the total at 1024. Generated words up to k = 1023 begin with "aa" or
        // "ab", so none can share a prefix with a case and the result depends on the pair alone.
        for (std::size_t k = 2; k < 1024; ++k) lines.push_back(generatedWord(k));
        const WordListCheck check = checkWordList(fileOf(Encoding::Utf8, lines, "\n"));
        EXPECT_TRUE(check.ok()) << c.a;
        EXPECT_EQ(check.uniquePrefixes, c.unique) << c.a << " " << c.b;
    }
}

// The window's form written by wordListFileBytes reads back as the same words,
// both by the checked reading and by the window's own.
TEST(WordListCheck, WrittenListReadsBackInBothReadings) {
    // A word with accented letters and one beyond U+FFFF, which takes a surrogate pair in UTF-16,
    // so that the trip covers more than ASCII.
    std::vector<std::string> lines{"\xC3\xA9t\xC3\xA9", "\xF0\x9F\x98\x80"};
    for (std::size_t k = 0; k < 1022; ++k) lines.push_back(generatedWord(k));
    const WordListCheck check = checkWordList(fileOf(Encoding::Utf8Mark, lines, "\r\n"));
    ASSERT_TRUE(check.ok());
    const std::vector<std::uint8_t> bytes = wordListFileBytes(check.list);
    const WordListCheck again = checkWordList(bytes);
    const WordListLoad window = parseWordList(bytes);
    ASSERT_TRUE(again.ok());
    // Utf16Le is the form with its mark, as distinct from Utf16LeNoMark, so the written bytes must
    // begin with FF FE.
    EXPECT_EQ(again.form, WordListForm::Utf16Le);
    ASSERT_TRUE(window.error.ok());
    // Both counts are asserted before the loop, which reads 1024 words from either list.
    ASSERT_EQ(again.list.count(), 1024u);
    ASSERT_EQ(window.list.count(), 1024u);
    for (std::uint32_t k = 0; k < 1024; ++k) {
        EXPECT_EQ(again.list.word(k), check.list.word(k));
        EXPECT_EQ(window.list.word(k), check.list.word(k));
    }
}

}  // namespace
