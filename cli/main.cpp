// Entry point: the arguments as UTF-8 (from the wide command line on Windows).
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/files.h"

#ifdef _WIN32
#include "payload/text.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::wstring w(argv[i]);
        args.push_back(morvi::utf16ToUtf8(std::u16string(w.begin(), w.end())));
    }
    morvi::cli::useBinaryStdio();
    return morvi::cli::run(args);
}
#else
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return morvi::cli::run(args);
}
#endif
