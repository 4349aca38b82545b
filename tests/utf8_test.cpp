/*
 * Converts a table of strings to UTF-16 and their expected units back to UTF-8, then checks
 * surrogates that stand alone, which a UTF-8 table cannot supply.
 */
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <string>

using namespace morvi;

namespace {

struct Utf16Case {
    const char* name;
    const char* utf8;
    std::u16string units;
    const char* back;  // UTF-8 after the trip back
};

// Bytes refused on the way in return as EF BF BD, the UTF-8 of U+FFFD: C0 AF gives two of them.
const Utf16Case kUtf16Cases[] = {
    {"ascii", "Hi", u"Hi", "Hi"},
    {"two_and_three_bytes", "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
    {"surrogate_pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
    {"malformed_is_replacement", "a\xFF", u"a\uFFFD", "a\xEF\xBF\xBD"},
    {"overlong_is_replacement", "\xC0\xAF", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
};

class Utf16 : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16, ConvertsFromAndToUtf8) {
    const Utf16Case& c = GetParam();
    EXPECT_EQ(utf8ToUtf16(c.utf8), c.units);
    EXPECT_EQ(utf16ToUtf8(c.units), c.back);
}

INSTANTIATE_TEST_SUITE_P(Table, Utf16, testing::ValuesIn(kUtf16Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf16, LoneSurrogateBecomesReplacement) {
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
    // Split literal: joined, \xBD would take the A as a further hex digit.
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"A"), "\xEF\xBF\xBD" "A");
}

}  // namespace
