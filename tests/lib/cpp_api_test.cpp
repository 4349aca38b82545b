// The C++ layer: results that carry the value or the error, word lists as
// owning handles, and the same words as the C API gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "morvi/morvi.hpp"

namespace {

TEST(CppApi, EncodeAndDecodeText) {
    const morvi::Result<std::string> words = morvi::encode(morvi::Format::Hex, "1F", {true});
    ASSERT_TRUE(words.ok()) << words.error().message;
    EXPECT_EQ(words.value(), "spoil buyer");
    const morvi::Result<std::string> back = morvi::decode(morvi::Format::Hex, words.value(), {true});
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value(), "1F");
}

TEST(CppApi, BytesThereAndBack) {
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 0xFE, 0xFF, 0};
    const auto words = morvi::encodeBytes(bytes);
    ASSERT_TRUE(words.ok());
    const auto back = morvi::decodeBytes(words.value());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), bytes);
}

TEST(CppApi, ErrorCarriesStatusMessageAndPosition) {
    const auto bad = morvi::decode(morvi::Format::Hex, "anger bogus");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().status, MORVI_ERROR_UNKNOWN_WORD);
    EXPECT_STREQ(bad.error().name(), "MORVI_ERROR_UNKNOWN_WORD");
    EXPECT_EQ(bad.error().message, "Wrong Token used");
    EXPECT_EQ(bad.error().offset, 6u);
    EXPECT_EQ(bad.error().length, 5u);
    EXPECT_TRUE(bad.value().empty());

    const auto symbol = morvi::encode(morvi::Format::Base32, "MZ1");
    ASSERT_FALSE(symbol);
    EXPECT_EQ(symbol.error().message, "Invalid Base32 String");
    EXPECT_EQ(symbol.error().offset, 2u);
}

TEST(CppApi, WordListsAreOwnedAndMoved) {
    const std::vector<std::uint8_t> file = {0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0, 'b', 0};
    morvi::Result<morvi::WordList> loaded = morvi::WordList::fromMemory(file);
    ASSERT_TRUE(loaded.ok());
    morvi::WordList list = std::move(loaded).value();
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(list.word(1), "b");
    EXPECT_EQ(list.word(2), "");

    morvi::WordList other = std::move(list);
    EXPECT_EQ(other.count(), 2u);
    EXPECT_EQ(list.count(), 1024u);  // a moved-from list is the shipped one
    list = std::move(other);
    EXPECT_EQ(list.count(), 2u);

    // A list without the word for a value is refused, not read past its end.
    const auto words = morvi::encode(morvi::Format::Hex, "1F", {}, list);
    ASSERT_FALSE(words.ok());
    EXPECT_EQ(words.error().status, MORVI_ERROR_NO_WORD_FOR_VALUE);
    EXPECT_EQ(words.error().value, 31u);

    EXPECT_EQ(morvi::WordList::shipped().word(31), "anger");
    const auto missing = morvi::WordList::fromFile("no/such/folder/WordList.txt");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().status, MORVI_ERROR_PATH_NOT_FOUND);
}

}  // namespace
