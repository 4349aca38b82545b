// Entry point: the arguments as UTF-8 (from the wide command line on Windows).
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/platform.h"
#include "cli/report.h"

#ifdef _WIN32
namespace {

// A UTF-16 argument in UTF-8; a lone surrogate, which UTF-8 cannot carry,
// becomes U+FFFD.
std::string utf8Argument(const wchar_t* arg) {
    // Each turn handles one whole character: a valid pair is joined first, then the value's size
    // picks one to four bytes.
    std::string out;
    for (const wchar_t* p = arg; *p; ++p) {
        char32_t c = static_cast<char16_t>(*p);
        // At the last unit this reads the terminating zero, which is no low surrogate, so looking
        // ahead stays inside the string.
        const char32_t next = static_cast<char16_t>(p[1]);
        if (c >= 0xD800 && c < 0xDC00 && next >= 0xDC00 && next < 0xE000) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written below as F0 9F 98
            // 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
            ++p;
        } else if (c >= 0xD800 && c < 0xE000) {
            // Only a surrogate without its partner gets here; U+FFFD then takes the three-byte
            // form, EF BF BD.
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(utf8Argument(argv[i]));
    if (argc > 0) morvi::cli::setProgramName(morvi::cli::programNameOf(utf8Argument(argv[0]), MORVI_CLI_NAME));
    // Must come before run reads or writes anything, or the C runtime would translate line breaks
    // inside a payload.
    morvi::cli::useBinaryStdio();
    return morvi::cli::run(args);
}
#else
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (argc > 0) morvi::cli::setProgramName(morvi::cli::programNameOf(argv[0], MORVI_CLI_NAME));
    return morvi::cli::run(args);
}
#endif
