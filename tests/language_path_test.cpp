#include "settings/language_path.h"

#include <gtest/gtest.h>

namespace morvi {
namespace {

struct PathCase {
    const char* name;
    std::uint32_t locale;
    std::u16string path;
};

const PathCase kPathCases[] = {
    {"us_english", 1033, u"Lang\\Res409.DLL.mui"},
    {"german", 0x407, u"Lang\\Res407.DLL.mui"},
    {"letters_in_lower_case", 3082, u"Lang\\Resc0a.DLL.mui"},
    {"sort_id_is_a_fifth_digit", 0x10407, u"Lang\\Res10407.DLL.mui"},
    {"zero_is_one_digit", 0, u"Lang\\Res0.DLL.mui"},
    {"all_bits", 0xFFFFFFFFu, u"Lang\\Resffffffff.DLL.mui"},
};

class LanguagePath : public testing::TestWithParam<PathCase> {};

TEST_P(LanguagePath, HexDigitsWithoutPrefixOrLeadingZeros) {
    const PathCase& c = GetParam();
    EXPECT_TRUE(languageModulePath(c.locale) == c.path) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, LanguagePath, testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvi
