#include "cli/options.h"

#include <string_view>

#include "cli/cli.h"
#include "cli/output.h"

namespace morvi::cli {

namespace {

constexpr std::string_view kVersion = "morvi 1.0.0";

constexpr std::string_view kHelp =
    "Usage: morvi encode FORMAT [INPUT]\n"
    "       morvi decode FORMAT [WORDS...]\n"
    "\n"
    "Turns a payload into a line of words of the word list, and words back into\n"
    "the payload. Without INPUT or WORDS, standard input is read (one trailing\n"
    "line break dropped, except for the contents of a file being encoded).\n"
    "\n"
    "Formats (any case):\n"
    "  binary    digits 0 and 1\n"
    "  octal     digits 0 to 7\n"
    "  decimal   a whole number, 0 to 9223372036854775807\n"
    "  hex       digits 0 to 9 and A to F (upper case)\n"
    "  base32    A to Z and 2 to 7, no padding\n"
    "  base64    A to Z, a to z, 0 to 9, + and /, no padding\n"
    "  file      encode: INPUT is the path of a file; decode: the bytes go to\n"
    "            --output, or to standard output. A file of any size streams\n"
    "            through fixed buffers; input that cannot be read twice (a pipe,\n"
    "            a terminal) is held in memory for the first word, up to 256 MiB,\n"
    "            and refused beyond. Decoded bytes for standard output are held\n"
    "            back until the words check out, up to 16 MiB; beyond that they\n"
    "            are written as they come, and a failed check still ends with\n"
    "            its message and exit status 1\n"
    "  ascii     text in code page 1252 (converted from and to UTF-8)\n"
    "  ansi      the same as ascii\n"
    "  unicode   text as UTF-16 code units (converted from and to UTF-8)\n"
    "  latlong   eight lines: latitude degrees, minutes, seconds, N or S,\n"
    "            longitude degrees, minutes, seconds, E or W\n"
    "\n"
    "Options:\n"
    "  -c, --checksum        the words carry a CRC-8 checksum of the payload\n"
    "      --word-list PATH  the word list (default: WordList.txt beside morvi)\n"
    "  -o, --output PATH     decode file: write the bytes to PATH, replacing it\n"
    "                        only once the new content is complete and checked\n"
    "                        (a device, a pipe or an open descriptor such as\n"
    "                        /dev/stdout is written into, never replaced)\n"
    "  -q, --quiet           no progress on standard error (shown for file work\n"
    "                        of more than a second when it is a terminal)\n"
    "  -h, --help            show this help\n"
    "      --version         show the version\n"
    "\n"
    "Words decode only with the format and checksum setting they were made with.\n"
    "Exit status: 0 done, 1 the input, the word list or a file was refused,\n"
    "2 the command line is wrong.\n";

struct FormatName {
    std::string_view name;
    Format format;
};

constexpr FormatName kFormatNames[] = {
    {"binary", Format::Binary}, {"octal", Format::Octal},     {"decimal", Format::Decimal},
    {"hex", Format::Hex},       {"base32", Format::Base32},   {"base64", Format::Base64},
    {"file", Format::File},     {"ascii", Format::Ascii},     {"ansi", Format::Ansi},
    {"unicode", Format::Unicode}, {"latlong", Format::LatLong}, {"lat-long", Format::LatLong},
};

std::optional<Format> formatNamed(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const FormatName& f : kFormatNames)
        if (f.name == lower) return f.format;
    return std::nullopt;
}

}  // namespace

int usageError(std::string_view what) {
    printError("morvi: " + std::string(what), "Try 'morvi --help'.");
    return kExitUsage;
}

ParsedArguments parseArguments(const std::vector<std::string>& args) {
    const auto exitWith = [](int status) { return ParsedArguments{std::nullopt, status}; };
    Options options;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            positional.push_back(a);
            continue;
        }
        // The value of an option given as "NAME VALUE" or "NAME=VALUE"; false when it is missing.
        const auto valueOf = [&](std::string_view name, std::optional<std::string>& into) {
            if (a != name) {
                into = a.substr(name.size() + 1);
                return true;
            }
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        if (a == "--") {
            optionsEnded = true;
        } else if (a == "-h" || a == "--help") {
            return exitWith(printOut(kHelp));
        } else if (a == "--version") {
            return exitWith(printOut(std::string(kVersion) + "\n"));
        } else if (a == "-c" || a == "--checksum") {
            options.checksum = true;
        } else if (a == "-q" || a == "--quiet") {
            options.quiet = true;
        } else if (a == "--word-list" || a.starts_with("--word-list=")) {
            if (!valueOf("--word-list", options.wordList)) return exitWith(usageError("--word-list needs a PATH"));
        } else if (a == "-o" || a == "--output" || a.starts_with("--output=")) {
            const std::string_view name = a == "-o" ? "-o" : "--output";
            if (!valueOf(name, options.output)) return exitWith(usageError(std::string(name) + " needs a PATH"));
        } else {
            return exitWith(usageError("unknown option " + a));
        }
    }
    if (positional.empty()) return exitWith(usageError("missing command: encode or decode"));
    if (positional[0] == "encode") {
        options.command = Command::Encode;
    } else if (positional[0] == "decode") {
        options.command = Command::Decode;
    } else {
        return exitWith(usageError("unknown command " + positional[0]));
    }
    if (positional.size() < 2) return exitWith(usageError("missing FORMAT"));
    const std::optional<Format> format = formatNamed(positional[1]);
    if (!format) return exitWith(usageError("unknown format " + positional[1]));
    options.format = *format;
    options.operands.assign(positional.begin() + 2, positional.end());
    if (options.output && (options.command == Command::Encode || options.format != Format::File))
        return exitWith(usageError("--output is only for decode file"));
    if (options.output && options.output->empty()) return exitWith(usageError("--output needs a PATH"));
    return {std::move(options), kExitOk};
}

}  // namespace morvi::cli
