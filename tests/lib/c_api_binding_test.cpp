// What a program in another language relies on: the layout, formats and flags
// it mirrors, asked at run time; the names of a word's text and number; a path
// in UTF-8; the help under corrected lines; and texts the library owns ending
// in a zero.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "morvi/morvi.h"

namespace {

TEST(Layout, StructsAsTheHeaderDeclaresThem) {
    const struct {
        const char* name;
        int structure;
        int field;
        std::size_t offset;  // SIZE_MAX: no such field
    } cases[] = {
        {"error_status", MORVI_STRUCT_ERROR, MORVI_FIELD_STATUS, offsetof(morvi_error, status)},
        {"error_offset", MORVI_STRUCT_ERROR, MORVI_FIELD_OFFSET, offsetof(morvi_error, offset)},
        {"error_length", MORVI_STRUCT_ERROR, MORVI_FIELD_LENGTH, offsetof(morvi_error, length)},
        {"error_value", MORVI_STRUCT_ERROR, MORVI_FIELD_VALUE, offsetof(morvi_error, value)},
        {"error_message", MORVI_STRUCT_ERROR, MORVI_FIELD_MESSAGE, offsetof(morvi_error, message)},
        {"error_reserved", MORVI_STRUCT_ERROR, MORVI_FIELD_RESERVED, offsetof(morvi_error, reserved)},
        {"error_has_no_pos", MORVI_STRUCT_ERROR, MORVI_FIELD_POS, SIZE_MAX},
        {"in_src", MORVI_STRUCT_IN_BUFFER, MORVI_FIELD_DATA, offsetof(morvi_in_buffer, src)},
        {"in_size", MORVI_STRUCT_IN_BUFFER, MORVI_FIELD_SIZE, offsetof(morvi_in_buffer, size)},
        {"in_pos", MORVI_STRUCT_IN_BUFFER, MORVI_FIELD_POS, offsetof(morvi_in_buffer, pos)},
        {"out_dst", MORVI_STRUCT_OUT_BUFFER, MORVI_FIELD_DATA, offsetof(morvi_out_buffer, dst)},
        {"out_pos", MORVI_STRUCT_OUT_BUFFER, MORVI_FIELD_POS, offsetof(morvi_out_buffer, pos)},
        {"out_has_no_status", MORVI_STRUCT_OUT_BUFFER, MORVI_FIELD_STATUS, SIZE_MAX},
        {"no_such_struct", 99, MORVI_FIELD_STATUS, SIZE_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(morvi_struct_offset(c.structure, c.field), c.offset) << c.name;
    EXPECT_EQ(morvi_struct_size(MORVI_STRUCT_ERROR), sizeof(morvi_error));
    EXPECT_EQ(morvi_struct_size(MORVI_STRUCT_IN_BUFFER), sizeof(morvi_in_buffer));
    EXPECT_EQ(morvi_struct_size(MORVI_STRUCT_OUT_BUFFER), sizeof(morvi_out_buffer));
    EXPECT_EQ(morvi_struct_size(0), 0u);
}

// Every id from 1 to the count is a format, named both ways; none past it.
TEST(Layout, FormatsNumberedWithoutGaps) {
    const int count = static_cast<int>(morvi_format_count());
    EXPECT_EQ(count, MORVI_FORMAT_LATLONG);
    for (int id = 1; id <= count; ++id) {
        const char* name = morvi_format_name(id);
        ASSERT_NE(name, nullptr) << id;
        EXPECT_NE(morvi_format_label(id), nullptr) << id;
        EXPECT_EQ(morvi_format_from_name(name), id) << name;
    }
    EXPECT_EQ(morvi_format_name(count + 1), nullptr);
    EXPECT_EQ(morvi_format_from_name("no-such-format"), MORVI_FORMAT_NONE);
}

TEST(Layout, FlagsByName) {
    const struct {
        const char* name;
        unsigned flag;
    } cases[] = {
        {"checksum", MORVI_FLAG_CHECKSUM},
        {"tolerant", MORVI_FLAG_TOLERANT},
        {"final-line-break", MORVI_FLAG_FINAL_LINE_BREAK},
        {"read-again", MORVI_FLAG_READ_AGAIN},
        {"write-through", MORVI_FLAG_WRITE_THROUGH},
        {"text-stays", MORVI_FLAG_TEXT_STAYS},
        {"parallel", MORVI_FLAG_PARALLEL},
        {"check-words", MORVI_FLAG_CHECK_WORDS(1)},
    };
    unsigned named = 0;
    for (unsigned k = 0; k < 32; ++k)
        if (morvi_flag_name(1u << k)) named |= 1u << k;
    EXPECT_EQ(named, MORVI_FLAG_CHECKSUM | MORVI_FLAG_TOLERANT | MORVI_FLAG_FINAL_LINE_BREAK | MORVI_FLAG_READ_AGAIN |
                         MORVI_FLAG_WRITE_THROUGH | MORVI_FLAG_TEXT_STAYS | MORVI_FLAG_PARALLEL |
                         MORVI_FLAG_CHECK_WORDS(1));
    EXPECT_EQ(morvi_flag_from_name("check-words") * 3, MORVI_FLAG_CHECK_WORDS(3));
    for (const auto& c : cases) {
        EXPECT_EQ(morvi_flag_from_name(c.name), c.flag) << c.name;
        EXPECT_STREQ(morvi_flag_name(c.flag), c.name);
    }
    EXPECT_EQ(morvi_flag_from_name("Checksum"), 0u);
    EXPECT_EQ(morvi_flag_from_name(nullptr), 0u);
    EXPECT_EQ(morvi_flag_name(MORVI_FLAG_CHECKSUM | MORVI_FLAG_TOLERANT), nullptr);
}

// Every limit a binding may need, by name, as the header defines it; a check
// word count outside min..max is refused by encode.
TEST(Layout, LimitsByName) {
    const struct {
        const char* name;
        std::size_t limit;
    } cases[] = {
        {"read-again", MORVI_READ_AGAIN_LIMIT},
        {"check-words-min", 2},
        {"check-words-max", 4},
        {"check-words-line", MORVI_CHECK_WORDS_MAX_LINE},
        {"word-list-size", MORVI_WORD_LIST_MAX_SIZE},
        {"suggest-words", MORVI_SUGGEST_MAX_WORDS},
        {"Read-Again", 0},
        {"read-again ", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(morvi_limit_from_name(c.name), c.limit) << c.name;
    EXPECT_EQ(morvi_limit_from_name(nullptr), 0u);

    const std::size_t fewest = morvi_limit_from_name("check-words-min");
    const std::size_t most = morvi_limit_from_name("check-words-max");
    for (std::size_t k = fewest - 1; k <= most + 1; ++k) {
        char* words = nullptr;
        std::size_t size = 0;
        const int status = morvi_encode_alloc(nullptr, MORVI_FORMAT_HEX, "c0ffee", 6,
                                              MORVI_FLAG_CHECK_WORDS(k), &words, &size, nullptr);
        EXPECT_EQ(status, k >= fewest && k <= most ? MORVI_OK : MORVI_ERROR_INVALID_ARGUMENT) << k;
        morvi_free(words);
    }
}

// The first names stay, as the same calls.
TEST(Names, WordTextAndWordNumber) {
    std::size_t size = 0, again = 0;
    EXPECT_STREQ(morvi_word_list_word_text(nullptr, 31, &size), "anger");
    EXPECT_EQ(morvi_word_list_word(nullptr, 31, &again), morvi_word_list_word_text(nullptr, 31, nullptr));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(again, 5u);
    EXPECT_EQ(morvi_word_list_word_text(nullptr, 1u << 20, &size), nullptr);
    EXPECT_EQ(size, 0u);

    morvi_suggestions* help = nullptr;
    // A word of "spoil buyer" swapped for its neighbour in the list: one line verifies.
    ASSERT_EQ(morvi_decode_suggest(nullptr, MORVI_FORMAT_HEX, "spoil buyer buyer", 17, MORVI_FLAG_CHECKSUM, &help,
                                   nullptr),
              MORVI_ERROR_CHECKSUM_MISMATCH);
    ASSERT_GT(morvi_suggestions_count(help), 0u);
    EXPECT_EQ(morvi_suggestions_word_number(help, 0), morvi_suggestions_word(help, 0));
    EXPECT_NE(morvi_suggestions_word_number(help, 0), 0u);
    EXPECT_EQ(morvi_suggestions_word_number(help, 99), 0u);
    morvi_suggestions_free(help);
}

// The help above and under corrected lines, and about an unknown token, the
// same words in every front end.
TEST(SuggestionsHelp, HeadingCautionAndNearest) {
    const struct {
        const char* name;
        std::string words;
        unsigned flags;
        const char* heading;
        const char* caution;
        const char* nearest;  // the start of the nearest help
    } cases[] = {
        {"one_line_verifies", "spoil buyer buyer", MORVI_FLAG_CHECKSUM, nullptr,
         "A CRC-8 lets some wrong lines through (two swapped words about 1 in 150): check a suggestion against the source; check words make a fix certain.", ""},
        {"none_without_a_checksum", "spoil zzzz", 0, "No line with one likely mistake undone verifies.", "",
         "Nearest to \"zzzz\": buzz, jazz, dizzy, pizza"},
        {"unknown_token_named_with_its_nearest", "spoil buyerr", 0, "No line with one likely mistake undone verifies.",
         "", "Nearest to \"buyerr\": buyer"},
        {"hidden_character_shown_escaped", "spoil buy\xE2\x80\x8B" "er", 0,
         "No line with one likely mistake undone verifies.", "", "Nearest to \"buy\\u{200B}er\": "},
    };
    for (const auto& c : cases) {
        morvi_suggestions* help = nullptr;
        morvi_decode_suggest(nullptr, MORVI_FORMAT_HEX, c.words.data(), c.words.size(), c.flags, &help, nullptr);
        ASSERT_NE(help, nullptr) << c.name;
        std::size_t size = 0;
        const char* heading = morvi_suggestions_help(help, MORVI_HELP_HEADING, &size);
        ASSERT_NE(heading, nullptr) << c.name;
        EXPECT_EQ(heading[size], '\0') << c.name;
        if (c.heading) {
            EXPECT_STREQ(heading, c.heading) << c.name;
        } else {
            const std::size_t found = morvi_suggestions_count(help);
            EXPECT_EQ(std::string(heading), found == 1 ? std::string("One line with one likely mistake undone verifies (not applied):")
                                                       : std::to_string(found) +
                                                             " lines with one likely mistake undone verify, likeliest "
                                                             "first (not applied):")
                << c.name;
        }
        EXPECT_STREQ(morvi_suggestions_help(help, MORVI_HELP_CAUTION, nullptr), c.caution) << c.name;
        const std::string nearest = morvi_suggestions_help(help, MORVI_HELP_NEAREST, nullptr);
        EXPECT_EQ(nearest.rfind(c.nearest, 0), 0u) << c.name << ": " << nearest;
        EXPECT_EQ(nearest.empty(), std::string(c.nearest).empty()) << c.name << ": " << nearest;
        EXPECT_EQ(morvi_suggestions_help(help, 4, &size), nullptr) << c.name;
        EXPECT_EQ(size, 0u);
        morvi_suggestions_free(help);
    }
    EXPECT_EQ(morvi_suggestions_help(nullptr, MORVI_HELP_HEADING, nullptr), nullptr);
}

// A list file whose name is not ASCII, named in UTF-8.
TEST(Paths, WordListPathIsUtf8) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "morvi-binding-test";
    std::filesystem::create_directories(dir);
    const std::string name = "list \xC3\xA9t\xC3\xA9 \xE2\x9C\x93.txt";  // "list été ✓.txt"
    const std::filesystem::path file = dir / std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(name.c_str())));
    void* bytes = nullptr;
    std::size_t size = 0;
    ASSERT_EQ(morvi_word_list_file_bytes(nullptr, &bytes, &size, nullptr), MORVI_OK);
    std::ofstream(file, std::ios::binary).write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    morvi_free(bytes);

    const std::u8string utf8 = file.u8string();
    morvi_word_list* list = nullptr;
    morvi_error error = MORVI_ERROR_INIT;
    EXPECT_EQ(morvi_word_list_load_file(reinterpret_cast<const char*>(utf8.c_str()), &list, &error), MORVI_OK)
        << error.message;
    EXPECT_EQ(morvi_word_list_count(list), 1024u);
    morvi_word_list_free(list);
    std::filesystem::remove_all(dir);
}

}  // namespace
