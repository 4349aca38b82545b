#include "core/canonical_caseless.h"

#include <gtest/gtest.h>

#include <string>

#include "core/word_reader.h"

using namespace morvi;

namespace {

struct KeyCase {
    const char* name;
    std::u16string a, b;
    bool same;
};

const KeyCase kKeyCases[] = {
    {"case", u"Bara", u"bara", true},
    {"title_case_digraph", u"\u01C5", u"\u01C6", true},
    {"upper_and_title_digraph", u"\u01C4", u"\u01C5", true},
    {"composed_and_decomposed", u"caf\u00E9", u"cafe\u0301", true},
    {"case_and_composition", u"Caf\u00E9", u"CAFE\u0301", true},
    {"sharp_s_is_ss", u"stra\u00DFe", u"STRASSE", true},
    {"capital_sharp_s", u"\u1E9E", u"ss", true},
    // Marks of different classes in either order are the same text; marks of
    // one class are not.
    {"marks_reordered", u"a\u0323\u0307", u"a\u0307\u0323", true},
    {"marks_partly_composed", u"\u1EA1\u0307", u"a\u0307\u0323", true},
    {"same_class_marks_keep_order", u"a\u0301\u0300", u"a\u0300\u0301", false},
    // U+0345 is a mark that folds to a letter: it is placed before folding.
    {"iota_subscript", u"\u1FB3", u"\u03B1\u03B9", true},
    {"iota_subscript_after_marks", u"\u03B1\u0345\u0301", u"\u03AC\u03B9", true},
    {"dotless_i_is_another_letter", u"\u0131", u"i", false},
    {"dotted_capital_i_keeps_its_dot", u"\u0130", u"i", false},
    {"dotted_capital_i_decomposed", u"\u0130", u"i\u0307", true},
    {"hangul_syllable_and_its_jamo", u"\uD55C", u"\u1112\u1161\u11AB", true},
    {"hangul_other_syllable", u"\uD55C", u"\uD558", false},
    {"supplementary_case", u"\U00010400", u"\U00010428", true},
    {"accent_is_no_case", u"e", u"\u00E9", false},
    {"compatibility_forms_stay_apart", u"\uFF46", u"f", false},
    {"lone_surrogates_stay_apart", u"\xD800", u"\xD801", false},
    {"empty", u"", u"", true},
};

class KeyRows : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyRows, SameKeyExactlyForTheSameWord) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(canonicalCaselessKey(c.a) == canonicalCaselessKey(c.b), c.same) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, KeyRows, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys appended one after another to a pool are each the word's own key: a word
// that starts with marks is not sorted with the marks that end the key before it.
TEST(Key, AppendedKeysStayApart) {
    std::u32string pool, expected;
    for (const KeyCase& c : kKeyCases) {
        for (const std::u16string& w : {c.a, c.b}) {
            appendCanonicalCaselessKey(w, pool);
            expected += canonicalCaselessKey(w);
        }
    }
    // Marks of class 230 end the pool; one of class 220 starts the next word.
    for (const std::u16string w : {u"a\u0301\u0300", u"\u0323\u0307"}) {
        appendCanonicalCaselessKey(w, pool);
        expected += canonicalCaselessKey(w);
    }
    EXPECT_EQ(pool, expected);
}

struct MarkCase {
    char32_t c;
    bool mark;
    unsigned combiningClass;
};

const MarkCase kMarkCases[] = {
    {U'a', false, 0},        {0x0301, true, 230},   {0x0323, true, 220}, {0x0903, true, 0},
    {0x20DD, true, 0},       {0x02B0, false, 0},    {0x1D167, true, 1},  {0x10FFFF, false, 0},
};

TEST(Marks, CombiningMarksOfEveryKind) {
    for (const MarkCase& c : kMarkCases) {
        EXPECT_EQ(isCombiningMark(c.c), c.mark) << std::hex << static_cast<unsigned>(c.c);
        EXPECT_EQ(combiningClass(c.c), c.combiningClass) << std::hex << static_cast<unsigned>(c.c);
    }
}

}  // namespace
