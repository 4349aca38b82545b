// Refusals that every front end must word alike: each case runs through the
// `morvi` program, the C API (tests/lib/front_end_agreement_test.cpp), under
// Wine, the window's Convert (tests/win/front_end_agreement_test.cpp) and, in
// the browser, the page, whose whole account (detail included) must be the
// program's (tests/web/page_test.py, given the table by front_end_refusals_json).
#pragma once

#include <string>
#include <vector>

#include "morvi/morvi.h"

namespace morvi::test {

// A word list file in UTF-8: `front`, then filler words up to `count`.
inline std::string listText(std::vector<std::string> front, std::size_t count = 1024) {
    for (std::size_t k = 0; front.size() < count; ++k) front.push_back("w" + std::to_string(k));
    std::string text;
    for (const std::string& w : front) text += w + "\n";
    return text;
}

// The window's text of a case whose input the window cannot be given: an empty
// input (Convert ignores it) or bytes that are not UTF-8 (its edits hold UTF-16);
// or that it does not refuse (it takes any white space between words).
inline constexpr const char* kNotInWindow = "";

struct Case {
    const char* name;
    bool encoding;
    int format;
    unsigned flags;    // as the command line's options give them
    std::string input;
    std::string list;  // a word list file's bytes; "" for the shipped list
    const char* message;
    // The window's box text where it words the refusal its own way (every line
    // that does not decode reads "Data Checksum Mismatch"); nullptr: message.
    // The window runs only the cases with the shipped list and exact reading.
    const char* window = nullptr;
};

inline const std::string k1030Words = listText({}, 1030);

inline const Case kCases[] = {
    {"hex_letter", true, MORVI_FORMAT_HEX, 0, "1G", "", "Invalid Hex String"},
    {"base64_symbol", true, MORVI_FORMAT_BASE64, 0, "ab*", "", "Invalid Base64 String"},
    {"decimal_empty", true, MORVI_FORMAT_DECIMAL, 0, "", "", "Invalid Decimal String", kNotInWindow},
    {"decimal_too_large", true, MORVI_FORMAT_DECIMAL, 0, "18446744073709551616", "", "Invalid Decimal String"},
    {"decimal_letter", true, MORVI_FORMAT_DECIMAL, 0, "12a", "", "Invalid Decimal String"},
    {"ascii_not_in_code_page", true, MORVI_FORMAT_ASCII, 0, "a\xc4\x81", "", "Character Not In Code Page 1252",
     "Character Not In Code Page 1252: use UNICODE for this text"},
    {"unicode_not_utf8", true, MORVI_FORMAT_UNICODE, 0, "a\xff", "", "Text Not UTF-8", kNotInWindow},
    {"latlong_minutes", true, MORVI_FORMAT_LATLONG, 0, "48\n61\n0\nN\n2\n0\n0\nE", "", "Invalid Lat-Long String"},
    {"latlong_decoded_out_of_range", false, MORVI_FORMAT_LATLONG, 0, "atom spike desk aisle join", "",
     "Invalid Lat-Long String"},
    {"no_words", false, MORVI_FORMAT_HEX, MORVI_FLAG_TOLERANT, " ", "", "No Words To Decode"},
    {"no_words_strict", false, MORVI_FORMAT_HEX, 0, "", "", "No Words To Decode", kNotInWindow},
    {"too_few_words", false, MORVI_FORMAT_HEX, MORVI_FLAG_CHECKSUM, "anger", "", "Words Too Few For Their Header",
     "Data Checksum Mismatch"},
    {"checksum", false, MORVI_FORMAT_HEX, MORVI_FLAG_CHECKSUM | MORVI_FLAG_TOLERANT, "spoil able", "",
     "Data Checksum Mismatch"},
    {"unknown_word", false, MORVI_FORMAT_HEX, MORVI_FLAG_TOLERANT, "anger bogus", "", "Wrong Token used"},
    {"unknown_word_strict", false, MORVI_FORMAT_HEX, 0, "anger  able", "", "Wrong Token used", kNotInWindow},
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

}  // namespace morvi::test
