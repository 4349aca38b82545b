#include "cli/options.h"

#include <string_view>

#include "cli/cli.h"
#include "cli/output.h"
#include "cli/report.h"
#include "morvi/version.h"

namespace morvi::cli {

namespace {

constexpr std::string_view kVersion = "morvi " MORVI_VERSION_STRING;

constexpr std::string_view kHelp =
    "Usage: morvi encode FORMAT [INPUT]\n"
    "       morvi decode FORMAT [WORDS...]\n"
    "       morvi list check PATH\n"
    "       morvi list convert IN OUT\n"
    "\n"
    "Turns a payload into a line of words of the word list, and words back into\n"
    "the payload. Without INPUT or WORDS, standard input is read (one trailing\n"
    "line break dropped, except for the contents of a file being encoded).\n"
    "Nothing is changed on the way: input that a format cannot hold exactly is\n"
    "refused, with where it is wrong.\n"
    "\n"
    "Formats (any case):\n"
    "  binary    digits 0 and 1\n"
    "  octal     digits 0 to 7\n"
    "  decimal   a whole number, 0 to 18446744073709551615 (unsigned 64 bits),\n"
    "            both ways\n"
    "  hex       digits 0 to 9 and A to F (either case; decoding prints upper case)\n"
    "  base32    A to Z and 2 to 7 (either case), no padding\n"
    "  base64    A to Z, a to z, 0 to 9, + and /, no padding\n"
    "  file      encode: INPUT is the path of a file (- for standard input);\n"
    "            decode: the bytes go to --output, or to standard output. A file\n"
    "            of any size streams through fixed buffers; input that cannot be\n"
    "            read twice (a pipe, a terminal) is held in memory for the first\n"
    "            word, up to 256 MiB, and refused beyond. Decoded bytes for\n"
    "            standard output are held back until the words check out, up to\n"
    "            16 MiB; beyond that they are written as they come, and a failed\n"
    "            check still ends with its message and exit status 1. Words of\n"
    "            more than 16 MiB are read exactly, as with --strict\n"
    "  ascii     text in code page 1252, given and printed as UTF-8; a character\n"
    "  ansi      the code page lacks is refused (use unicode)\n"
    "  unicode   text as UTF-16 code units, given and printed as UTF-8; decoded\n"
    "            text with a lone surrogate is refused (decode it as file)\n"
    "  latlong   a latitude 0 to 89 degrees N or S and a longitude 0 to 180\n"
    "            degrees E or W, minutes and seconds 0 to 59, in any of:\n"
    "              eight lines: degrees, minutes, seconds, N or S, then the same\n"
    "                for the longitude with E or W\n"
    "              48\302\26051'30\"N 2\302\26017'40\"E  as decoding prints it; spaces allowed,\n"
    "                d for the degree sign, seconds or minutes may be left out\n"
    "              48.858333, 2.294444  decimal degrees, minus for S and W, or\n"
    "              48.858333N 2.294444E  rounded to the nearest second\n"
    "  auto      decode only: the format a line with check words was made in\n"
    "\n"
    "Sizes: the digits of binary, octal, hex, base32 and base64 stream both ways\n"
    "through fixed buffers, as file does (standard input that cannot be read twice\n"
    "is held, up to 256 MiB; words of more than 16 MiB are read exactly). The\n"
    "text of ascii, ansi, unicode, decimal and latlong is read whole, up to 16 MiB\n"
    "(a final line break not counted): more is refused before it is all read, and\n"
    "so are words whose decoded text would pass 16 MiB (use file for more).\n"
    "\n"
    "Options:\n"
    "  -c, --checksum        the words carry a CRC-8 checksum of the payload\n"
    "  -k, --check-words N   encode: N (2, 3 or 4) check words after the words,\n"
    "                        each written with a + (catch royal zone step +faith\n"
    "                        +iron, said \"plus faith\"); they turn the checksum on\n"
    "                        and let a wrong, missing, extra or swapped word be\n"
    "                        found and put right with certainty. N wrong words are\n"
    "                        always noticed; e wrong and f unknown words are\n"
    "                        corrected when 2e + f <= N. At most 1019 words a line\n"
    "                        (about 1270 bytes of a file)\n"
    "      --word-list PATH  read the word list from PATH (default: the shipped list,\n"
    "                        built into morvi)\n"
    "  -o, --output PATH     decode file: write the bytes to PATH, replacing it\n"
    "                        only once the new content is complete and checked\n"
    "                        (a device, a pipe or an open descriptor such as\n"
    "                        /dev/stdout is written into, never replaced)\n"
    "  -q, --quiet           no progress on standard error (shown for file work\n"
    "                        of more than a second when it is a terminal)\n"
    "      --strict          decode: words exactly as the list has them, one space\n"
    "                        between them (as the window reads them)\n"
    "  -h, --help            show this help\n"
    "      --version         show the version\n"
    "A number with a minus sign after FORMAT is input, not an option.\n"
    "\n"
    "Word lists: UTF-16 LE with a byte-order mark (the window's form, lines ending\n"
    "in CR LF or LF) or UTF-8 with or without a mark; one word a line, lines\n"
    "starting with ' are comments, empty lines are skipped. 1024 to 2048 words, each\n"
    "distinct, without spaces or invisible characters, under 100 units; at most\n"
    "1 MiB. A list that breaks a rule is refused with its line.\n"
    "  list check PATH       print every problem of a list, and whether the first\n"
    "                        four letters of each word tell it from the others\n"
    "  list convert IN OUT   write the list IN in the window's form to OUT\n"
    "\n"
    "Words decode only with the format and checksum setting they were made with;\n"
    "a line with check words tells both: decode it with any setting, and with the\n"
    "format auto to have the format it was made in (another format is refused\n"
    "with the right one named).\n"
    "Without --strict, words may be separated by any whitespace or , ; . - _ /,\n"
    "typed in any letter case (SS for \u00df), with accented letters composed or\n"
    "not, or cut short after their first four letters. A line that does not\n"
    "decode is refused with the place of the fault; with the checksum on, the\n"
    "corrected lines that verify are shown, never applied.\n"
    "Messages on standard error start with \"morvi: \", then where, then what.\n"
    "Exit status: 0 done, 1 the input, the word list or a file was refused,\n"
    "2 the command line is wrong.\n";

}  // namespace

int usageError(std::string_view what) {
    report(what, {}, "try 'morvi --help'");
    return kExitUsage;
}

ParsedArguments parseArguments(const std::vector<std::string>& args) {
    const auto exitWith = [](int status) { return ParsedArguments{std::nullopt, status}; };
    Options options;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // After the command and the format, a number with a minus sign is input
        // (for decimal and lat-long), not an option.
        const bool negativeNumber = positional.size() >= 2 && a.size() >= 2 && a[0] == '-' &&
                                    ((a[1] >= '0' && a[1] <= '9') || a[1] == '.');
        if (optionsEnded || a.size() < 2 || a[0] != '-' || negativeNumber) {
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
        } else if (a == "-k" || a == "--check-words" || a.starts_with("--check-words=")) {
            const std::string_view name = a == "-k" ? "-k" : "--check-words";
            std::optional<std::string> value;
            if (!valueOf(name, value) || (*value != "2" && *value != "3" && *value != "4"))
                return exitWith(usageError(std::string(name) + " needs a number of check words: 2, 3 or 4"));
            options.checkWords = static_cast<unsigned>((*value)[0] - '0');
        } else if (a == "--strict") {
            options.strict = true;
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
    if (positional.empty()) return exitWith(usageError("missing command: encode, decode or list"));
    if (positional[0] == "list") {
        options.command = Command::List;
        options.operands.assign(positional.begin() + 1, positional.end());
        if (options.output) return exitWith(usageError("--output is only for decode file"));
        return {std::move(options), kExitOk};
    }
    if (positional[0] == "encode") {
        options.command = Command::Encode;
    } else if (positional[0] == "decode") {
        options.command = Command::Decode;
    } else {
        return exitWith(usageError("unknown command " + positional[0]));
    }
    if (positional.size() < 2) return exitWith(usageError("missing FORMAT"));
    options.format = morvi_format_from_name(positional[1].c_str());
    if (options.format == 0) return exitWith(usageError("unknown format " + positional[1]));
    if (options.format == MORVI_FORMAT_AUTO && options.command == Command::Encode)
        return exitWith(usageError("auto is only for decode: name the format to encode"));
    options.operands.assign(positional.begin() + 2, positional.end());
    if (options.output && (options.command == Command::Encode || options.format != MORVI_FORMAT_BYTES))
        return exitWith(usageError("--output is only for decode file"));
    if (options.output && options.output->empty()) return exitWith(usageError("--output needs a PATH"));
    if (options.strict && options.command == Command::Encode)
        return exitWith(usageError("--strict is only for decode"));
    return {std::move(options), kExitOk};
}

}  // namespace morvi::cli
