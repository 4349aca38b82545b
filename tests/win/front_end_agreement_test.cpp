// The window's side of the refusals every front end must word alike: each case
// of the shared table that the window can be given (the shipped list, exact
// reading) runs through its Convert, and the box must read the table's text.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "payload/representation.h"
#include "tests/front_end_refusals.h"
#include "tests/win/convert_fixture.h"

namespace morvi::test {
namespace {

std::wstring wideOfUtf8(const std::string& utf8) {
    if (utf8.empty()) return {};
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(),
                                                                    static_cast<int>(utf8.size()), nullptr, 0)),
                      L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        static_cast<int>(wide.size()));
    return wide;
}

class WindowAgreementTest : public ConvertTest, public testing::WithParamInterface<Case> {};

TEST_P(WindowAgreementTest, BoxReadsTheSharedText) {
    const Case& c = GetParam();
    if (!c.list.empty() || (c.flags & MORVI_FLAG_TOLERANT) || (c.window && *c.window == '\0'))
        GTEST_SKIP() << "not a case the window can be given";
    const std::optional<Format> format = formatOfId(c.format);
    ASSERT_TRUE(format);
    const FormatInfo& info = formatInfo(*format);
    choose(static_cast<int>(info.type), info.index, c.encoding ? Mode::Encode : Mode::Decode,
           (c.flags & MORVI_FLAG_CHECKSUM) != 0);
    setText(output(), L"earlier result");
    convert(wideOfUtf8(c.input));
    const std::wstring expected = wideOfUtf8(c.window ? c.window : c.message);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, expected);
    EXPECT_EQ(boxes()[0].caption, L"Morvi");
    boxes().clear();
    EXPECT_EQ(text(output()), L"") << "no result stays after a refusal";
}

INSTANTIATE_TEST_SUITE_P(Table, WindowAgreementTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvi::test
