// The same refusal gives the same message through every front end: each case
// of the shared table runs through the `morvi` program and through the C API,
// and the program's message must carry the library's text as its TEXT part
// ("morvi: WHERE: TEXT: DETAIL"). The window runs the same table under Wine
// (tests/win/front_end_agreement_test.cpp).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "front_end_refusals.h"
#include "morvi/morvi.h"

#ifndef MORVI_CLI_PATH
#error "MORVI_CLI_PATH names the morvi program"
#endif

namespace {

using morvi::test::Case;
using morvi::test::kCases;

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
