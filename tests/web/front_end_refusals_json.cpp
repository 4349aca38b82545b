// Prints the shared table of refusals (tests/front_end_refusals.h) as JSON, for
// the page's test, which types each case into the page in the browser:
//   [{"name": ..., "encoding": true, "format": 4, "flags": 1, "input": "<hex>",
//     "shippedList": true, "message": ...}, ...]
// Inputs are given in hex, as they may be bytes that are not UTF-8.
#include <cstdio>
#include <string>

#include "tests/front_end_refusals.h"

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string hex(const std::string& bytes) {
    std::string out;
    for (const char ch : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(ch));
        out += digits;
    }
    return out;
}

}  // namespace

int main() {
    std::string out = "[";
    for (const morvi::test::Case& c : morvi::test::kCases) {
        if (out.size() > 1) out += ",\n ";
        out += "{\"name\": " + quoted(c.name) + ", \"encoding\": " + (c.encoding ? "true" : "false") +
               ", \"format\": " + std::to_string(c.format) + ", \"flags\": " + std::to_string(c.flags) +
               ", \"input\": \"" + hex(c.input) + "\", \"shippedList\": " + (c.list.empty() ? "true" : "false") +
               ", \"message\": " + quoted(c.message) + "}";
    }
    out += "]\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
