// The same refusal gives the same message through every front end: each case
// runs through the `morvi` program and through the C API, and the program's
// message must carry the library's text as its TEXT part
// ("morvi: WHERE: TEXT: DETAIL").
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "morvi/morvi.h"

#ifndef MORVI_CLI_PATH
#error "MORVI_CLI_PATH names the morvi program"
#endif

namespace {

// A word list file in UTF-8: `front`, then filler words up to `count`.
std::string listText(std::vector<std::string> front, std::size_t count = 1024) {
    for (std::size_t k = 0; front.size() < count; ++k) front.push_back("w" + std::to_string(k));
    std::string text;
    for (const std::string& w : front) text += w + "\n";
    return text;
}

struct Case {
    const char* name;
    bool encoding;
    int format;
    unsigned flags;    // as the command line's options give them
    std::string input;
    std::string list;  // a word list file's bytes; "" for the shipped list
    const char* message;
};

// The options of the command line that give the flags.
std::string optionsOf(const Case& c) {
    std::string options;
    if (c.flags & MORVI_FLAG_CHECKSUM) options += " -c";
    if (!c.encoding && !(c.flags & MORVI_FLAG_TOLERANT)) options += " --strict";
    return options;
}

std::string writeFile(const std::string& name, const std::string& bytes) {
    const std::string path = testing::TempDir() + "agreement_" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// What `morvi` prints on standard error for the case.
std::string programMessage(const Case& c) {
    const std::string input = writeFile(std::string(c.name) + ".in", c.input);
    std::string command = std::string("'") + MORVI_CLI_PATH + "' " + (c.encoding ? "encode " : "decode ") +
                          morvi_format_name(c.format) + optionsOf(c);
    if (!c.list.empty()) command += " --word-list '" + writeFile(std::string(c.name) + ".list", c.list) + "'";
    command += " < '" + input + "' 2>&1 >/dev/null";
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        pclose(p);
    }
    return out;
}

// The message of the C API for the case.
std::string libraryMessage(const Case& c) {
    morvi_word_list* list = nullptr;
    morvi_error error{};
    if (!c.list.empty() && morvi_word_list_load_memory(c.list.data(), c.list.size(), &list, &error) != MORVI_OK)
        return error.message;
    void* out = nullptr;
    std::size_t size = 0;
    if (c.encoding) {
        morvi_encode_alloc(list, c.format, c.input.data(), c.input.size(), c.flags, reinterpret_cast<char**>(&out),
                           &size, &error);
    } else {
        morvi_decode_alloc(list, c.format, c.input.data(), c.input.size(), c.flags, &out, &size, &error);
    }
    morvi_free(out);
    morvi_word_list_free(list);
    return error.message;
}

const std::string k1030Words = listText({}, 1030);

const Case kCases[] = {
    {"hex_letter", true, MORVI_FORMAT_HEX, 0, "1G", "", "Invalid Hex String"},
    {"base64_symbol", true, MORVI_FORMAT_BASE64, 0, "ab*", "", "Invalid Base64 String"},
    {"decimal_empty", true, MORVI_FORMAT_DECIMAL, 0, "", "", "Invalid Decimal String"},
    {"decimal_too_large", true, MORVI_FORMAT_DECIMAL, 0, "18446744073709551616", "", "Invalid Decimal String"},
    {"decimal_letter", true, MORVI_FORMAT_DECIMAL, 0, "12a", "", "Invalid Decimal String"},
    {"ascii_not_in_code_page", true, MORVI_FORMAT_ASCII, 0, "a\xc4\x81", "", "Character Not In Code Page 1252"},
    {"unicode_not_utf8", true, MORVI_FORMAT_UNICODE, 0, "a\xff", "", "Text Not UTF-8"},
    {"latlong_minutes", true, MORVI_FORMAT_LATLONG, 0, "48\n61\n0\nN\n2\n0\n0\nE", "", "Invalid Lat-Long String"},
    {"no_words", false, MORVI_FORMAT_HEX, MORVI_FLAG_TOLERANT, " ", "", "No Words To Decode"},
    {"no_words_strict", false, MORVI_FORMAT_HEX, 0, "", "", "No Words To Decode"},
    {"too_few_words", false, MORVI_FORMAT_HEX, MORVI_FLAG_CHECKSUM, "anger", "", "Words Too Few For Their Header"},
    {"checksum", false, MORVI_FORMAT_HEX, MORVI_FLAG_CHECKSUM | MORVI_FLAG_TOLERANT, "spoil able", "",
     "Data Checksum Mismatch"},
    {"unknown_word", false, MORVI_FORMAT_HEX, MORVI_FLAG_TOLERANT, "anger bogus", "", "Wrong Token used"},
    {"unknown_word_strict", false, MORVI_FORMAT_HEX, 0, "anger  able", "", "Wrong Token used"},
    {"decimal_over_64_bits", false, MORVI_FORMAT_DECIMAL, 0, "labor zoo zoo zoo zoo zoo zoo trip", "",
     "Data Too Long For This Format"},
    {"word_past_1023", false, MORVI_FORMAT_HEX, 0, "w5 w1029", k1030Words, "Word Carries No Data"},
    {"list_repeated_word", false, MORVI_FORMAT_HEX, 0, "w5", listText({"a", "b", "a"}), "Repeated Word In Word List"},
    {"list_lone_surrogate", false, MORVI_FORMAT_HEX, 0, "w5",
     std::string("\xff\xfe" "a\0\r\0\n\0\x00\xd8\r\0\n\0", 14) + [] {
         std::string rest;
         for (int k = 0; k < 1024; ++k)
             for (const char ch : "w" + std::to_string(k) + "\r\n") rest += std::string{ch, '\0'};
         return rest;
     }(),
     "Word List Not UTF-16"},
    {"list_not_utf8", false, MORVI_FORMAT_HEX, 0, "w5", "a\xff\n" + listText({}), "Word List Not UTF-8"},
    {"list_too_few", false, MORVI_FORMAT_HEX, 0, "w5", listText({}, 10), "Word List Too Short"},
};

class FrontEnds : public testing::TestWithParam<Case> {};

TEST_P(FrontEnds, SameMessage) {
    const Case& c = GetParam();
    const std::string library = libraryMessage(c);
    EXPECT_EQ(library, c.message);
    const std::string program = programMessage(c);
    EXPECT_NE(program.find(": " + std::string(c.message)), std::string::npos) << program;
}

INSTANTIATE_TEST_SUITE_P(Table, FrontEnds, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
