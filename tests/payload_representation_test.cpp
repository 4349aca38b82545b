/*
 * Checks the table that ties a payload type and a position in its list to a format, a symbol width
 * and a label, and the dispatch built on it. Rows are looked up forwards and, where a format
 * exists, backwards from the format. The last test makes sure that formats without a conversion,
 * and input of the wrong kind, end in NoConversion instead of a payload.
 */
#include "payload/representation.h"

#include <gtest/gtest.h>

#include "payload/messages.h"

using namespace morvi;

namespace {

// An empty format means that nothing is at that position. The width can be empty on its own: Whole
// and Float are listed with labels but have no symbol width.
struct FormatCase {
    int type, index;
    std::optional<Format> format;
    std::optional<std::uint32_t> bits;
    const char* label;
};

// The rows after Lat-Long step outside the lists: one past the end, below zero, and with a type
// that does not exist.
const FormatCase kFormatCases[] = {
    {0, 0, Format::Binary, 1, "Binary"},   {0, 1, Format::Octal, 3, "Octal"},
    {0, 2, Format::Decimal, 1, "Decimal"}, {0, 3, Format::Hex, 4, "Hex"},
    {0, 4, Format::Base32, 5, "Base32"},   {0, 5, Format::Base64, 6, "Base64"},
    {0, 6, Format::File, 8, "File"},       {1, 0, Format::Ascii, 8, "ASCII"},
    {1, 1, Format::Ansi, 8, "ANSI"},       {1, 2, Format::Unicode, 16, "UNICODE"},
    {2, 0, Format::Whole, std::nullopt, "Whole"}, {2, 1, Format::Float, std::nullopt, "Float"},
    {3, 0, Format::LatLong, 1, "Lat-Long"},
    {0, 7, std::nullopt, std::nullopt, ""},  {1, 3, std::nullopt, std::nullopt, ""},
    {3, 1, std::nullopt, std::nullopt, ""},  {0, -1, std::nullopt, std::nullopt, ""},
    {4, 0, std::nullopt, std::nullopt, ""},  {-1, 0, std::nullopt, std::nullopt, ""},
};

class FormatTable : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, MapsIndexToFormatWidthAndLabel) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(formatAt(c.type, c.index), c.format);
    // For types 4 and -1 the cast makes a value outside the table, and the lookup must answer with
    // no width rather than index by it.
    EXPECT_EQ(symbolBitsFor(static_cast<PayloadType>(c.type), c.index), c.bits);
    // Positions without a format stop here, as the optional is empty and the reverse lookups below
    // would dereference it.
    if (!c.format) return;
    EXPECT_EQ(formatLabel(*c.format), c.label);
    EXPECT_EQ(static_cast<int>(typeOf(*c.format)), c.type);
    EXPECT_EQ(formatIndex(*c.format), c.index);
}

INSTANTIATE_TEST_SUITE_P(Table, FormatTable, testing::ValuesIn(kFormatCases));

// Shares its suite name with the fixture above but is a plain test, so it has no row to read.
TEST(FormatTable, TypeLabelsAndCounts) {
    EXPECT_EQ(typeLabel(PayloadType::Raw), "Raw");
    EXPECT_EQ(typeLabel(PayloadType::Object), "Object");
    EXPECT_EQ(formatCountOf(PayloadType::Raw), 7);
    EXPECT_EQ(formatCountOf(PayloadType::Number), 2);
}

// Whole and Float have no conversion, and a text of the wrong form is refused:
// no width that does not exist ever reaches the word stream.
TEST(Dispatch, RefusesWhatHasNoConversion) {
    // Gives the byte span something to point at; the Ascii row must be refused for being given
    // bytes, not for being given none.
    const std::uint8_t byte = 1;
    // The argument's type picks the encoder's overload: narrow text, 16-bit text or bytes. Hex is
    // given 16-bit text and Unicode narrow text, so each row after the first two pairs a working
    // format with the wrong form.
    const struct {
        Format format;
        PayloadResult result;
    } refused[] = {
        {Format::Whole, encodeRepresentation(Format::Whole, std::string_view("12"))},
        {Format::Float, encodeRepresentation(Format::Float, std::string_view("1.5"))},
        {Format::Hex, encodeRepresentation(Format::Hex, std::u16string_view(u"1F"))},
        {Format::Unicode, encodeRepresentation(Format::Unicode, std::string_view("A"))},
        {Format::File, encodeRepresentation(Format::File, std::string_view("path"))},
        {Format::Ascii, encodeRepresentation(Format::Ascii, std::span<const std::uint8_t>(&byte, 1))},
    };
    for (const auto& r : refused) EXPECT_EQ(r.result.error.status, Status::NoConversion) << formatLabel(r.format);
    EXPECT_EQ(renderRepresentation(Format::Whole, Payload()).error.status, Status::NoConversion);
    EXPECT_EQ(textFormOf(Format::Float), TextForm::None);
}

}  // namespace
