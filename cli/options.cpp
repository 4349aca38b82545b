/*
 * Turns the argument list into an Options value, or into an exit status when the program should
 * end at once. One pass over the arguments sorts them into option settings and positional words,
 * taking bundled short options apart as it meets them. Only after that pass are the command, the
 * format and the operands read from the positional words, and combinations that do not fit
 * together refused, so options may come before or after the words they apply to. Help, version and
 * usage errors print their text first and pass the resulting status back.
 */
#include "cli/options.h"

#include <string_view>

#include "cli/cli.h"
#include "cli/output.h"
#include "cli/report.h"
#include "morvi/version.h"

namespace morvi::cli {

namespace {

// Joined by the compiler from adjacent literals, so MORVI_VERSION_STRING has to be a string
// literal itself.
constexpr std::string_view kVersion = "morvi " MORVI_VERSION_STRING;

// One screen: the long rules are in the man page. "$0" stands for the name the
// program is called by.
constexpr std::string_view kHelp =
    "Morvi writes data as a line of ordinary words, to read out or write down.\n"
    "Usage: $0 encode FORMAT [INPUT | -]      a payload to a line of words\n"
    "       $0 decode FORMAT [WORDS... | -]   the words back to the payload\n"
    "       $0 list check PATH | $0 list convert IN OUT   word lists\n"
    "Formats: binary octal decimal hex base32 base64 file ascii ansi unicode latlong\n"
    "         auto (decode: the format that a line with check words names)\n"
    "Without INPUT or WORDS, or with -, standard input is read (file: INPUT a path).\n"
    "\n"
    "Options:\n"
    "  -c, --checksum        a CRC-8 that catches mistakes (decode with -c too)\n"
    "  -k, --check-words N   encode: N (2-4) check words at the end, so that a wrong,\n"
    "                        missing, extra or swapped word is found and fixed surely\n"
    "  -o, --output PATH     decode file: the bytes to PATH once complete (- stdout)\n"
    "  -q, --quiet           no progress on standard error\n"
    "      --strict          decode: the exact words, one space between them\n"
    "      --json            the result or refusal as one JSON object, for scripts\n"
    "      --word-list PATH  another word list (default: the shipped one)\n"
    "  -h, --help            this help           --version  the version\n"
    "\n"
    "Examples (short options bundle: -cq, -oFILE; -- ends them):\n"
    "  $0 encode hex -k 2 C0FFEE         catch royal zone step +syrup +judge\n"
    "  $0 decode auto catch loyal zone step +syrup +judge   the fix, certain\n"
    "  $0 encode file -c photo.jpg > photo.words\n"
    "Exit 0 done, 1 refused (what and where: stderr), 2 misused. The rules: man morvi\n";

// The help with the program's name in it.
std::string helpText() {
    // Copies the text between marks and puts the name in place of each mark. The search runs over
    // kHelp and not over the result, so a program name that contains "$0" is not expanded again.
    std::string text;
    for (std::size_t at = 0;;) {
        const std::size_t mark = kHelp.find("$0", at);
        // With no mark left, mark is npos and the count is far too large; substr cuts it to what
        // remains, which is the tail of the help.
        text += kHelp.substr(at, mark - at);
        if (mark == std::string_view::npos) return text;
        text += programName();
        at = mark + 2;
    }
}

}  // namespace

int usageError(std::string_view what) {
    // The hint uses the name set by setProgramName, so that it can be typed as shown.
    report(what, {}, "try '" + programName() + " --help'");
    return kExitUsage;
}

ParsedArguments parseArguments(const std::vector<std::string>& args) {
    // Ends parsing without options: the caller tells this from success by the empty optional, and
    // takes the status from printOut or usageError.
    const auto exitWith = [](int status) { return ParsedArguments{std::nullopt, status}; };
    Options options;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    // A copy, because bundles are replaced in place by their parts, which changes the length while
    // the loop runs.
    std::vector<std::string> rest = args;  // short options bundled in one argument are taken apart
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& a = rest[i];
        // After the command and the format, a number with a minus sign is input
        // (for decimal and lat-long), not an option.
        const bool negativeNumber = positional.size() >= 2 && a.size() >= 2 && a[0] == '-' &&
                                    ((a[1] >= '0' && a[1] <= '9') || a[1] == '.');
        // A lone "-" is shorter than two characters and so counts as a positional word; it is
        // given its meaning after the loop.
        if (optionsEnded || a.size() < 2 || a[0] != '-' || negativeNumber) {
            positional.push_back(a);
            continue;
        }
        // The value of an option given as "NAME VALUE" or "NAME=VALUE"; false when it is missing.
        const auto valueOf = [&](std::string_view name, std::optional<std::string>& into) {
            // Callers match either the bare name or the name followed by "=", so anything but the
            // bare name has its value one character past the name: "--output=x" gives "x", and
            // "--output=" an empty value that still counts as present.
            if (a != name) {
                into = a.substr(name.size() + 1);
                return true;
            }
            // The next argument is taken whatever it looks like: "-o -q" names a file "-q". Moving
            // i past it keeps the loop from reading it again as an option.
            if (i + 1 >= rest.size()) return false;
            into = rest[++i];
            return true;
        };
        // "-cq" is "-c -q"; "-oFILE" and "-coFILE" give -o its value (and so for
        // every short option that takes one).
        if (a.size() > 2 && a[1] != '-') {
            // The letters of the short options that take a value; a new one has to be added here,
            // or the rest of its bundle would be read as further options.
            constexpr std::string_view kTakeValues = "ok";
            std::vector<std::string> apart;
            for (std::size_t k = 1; k < a.size(); ++k) {
                apart.push_back(std::string("-") + a[k]);
                // "-cqoFILE" becomes "-c", "-q", "-o", "FILE". When the letter is last, as in
                // "-co", nothing is added and valueOf takes the argument that follows.
                if (kTakeValues.find(a[k]) != std::string_view::npos && k + 1 < a.size()) {
                    apart.push_back(a.substr(k + 1));
                    break;
                }
            }
            // From here on a refers to an element that has been erased or moved, so it must not be
            // used again before the next turn.
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
            rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(i), apart.begin(), apart.end());
            // Goes back so that the first part is read next. At i = 0 the unsigned index wraps
            // around, and the loop's ++i brings it back to 0. The parts are two characters long,
            // so they are not split a second time.
            --i;
            continue;
        }
        if (a == "--") {
            // The mark itself is dropped; whatever follows is positional, even a second "--".
            optionsEnded = true;
        } else if (a == "-h" || a == "--help") {
            // Takes effect as soon as it is met: later arguments are not looked at, while a
            // mistake before it has already been reported. A failed write shows in the exit
            // status.
            return exitWith(printOut(helpText()));
        } else if (a == "--version") {
            return exitWith(printOut(std::string(kVersion) + "\n"));
        } else if (a == "-c" || a == "--checksum") {
            options.checksum = true;
        } else if (a == "-k" || a == "--check-words" || a.starts_with("--check-words=")) {
            const std::string_view name = a == "-k" ? "-k" : "--check-words";
            std::optional<std::string> value;
            // The value is read only after valueOf has succeeded; comparing whole strings also
            // refuses "02" and "2x".
            if (!valueOf(name, value) || (*value != "2" && *value != "3" && *value != "4"))
                return exitWith(usageError(std::string(name) + " needs a number of check words: 2, 3 or 4"));
            // The check above leaves a single digit, so '3' - '0' gives 3.
            options.checkWords = static_cast<unsigned>((*value)[0] - '0');
        } else if (a == "--strict") {
            options.strict = true;
        } else if (a == "--json") {
            options.json = true;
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
    // "-o -" is standard output, as it would be without the option.
    if (options.output && *options.output == "-") options.output.reset();
    // From here on the order of the checks decides which mistake is reported when there are
    // several.
    if (positional.empty()) return exitWith(usageError("missing command: encode, decode or list"));
    if (positional[0] == "list") {
        options.command = Command::List;
        options.operands.assign(positional.begin() + 1, positional.end());
        if (options.output) return exitWith(usageError("--output is only for decode file"));
        // Returns before the format checks, since the words after "list" are operands and not a
        // FORMAT; a "-" among them stays as it is.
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
    // The result 0 is taken to mean an unknown name.
    options.format = morvi_format_from_name(positional[1].c_str());
    if (options.format == 0) return exitWith(usageError("unknown format " + positional[1]));
    if (options.format == MORVI_FORMAT_AUTO && options.command == Command::Encode)
        return exitWith(usageError("auto is only for decode: name the format to encode"));
    // Left empty when nothing follows the format, which is the same state that a lone "-" is
    // brought to below.
    options.operands.assign(positional.begin() + 2, positional.end());
    // "-" alone names standard input, for every format and both ways.
    if (options.operands.size() == 1 && options.operands[0] == "-") options.operands.clear();
    if (options.output && (options.command == Command::Encode || options.format != MORVI_FORMAT_BYTES))
        return exitWith(usageError("--output is only for decode file"));
    // Catches both "--output=" and an empty argument after -o, which valueOf accepts as values.
    if (options.output && options.output->empty()) return exitWith(usageError("--output needs a PATH"));
    if (options.strict && options.command == Command::Encode)
        return exitWith(usageError("--strict is only for decode"));
    // JSON holds text: the bytes of a file go to a file.
    if (options.json && options.command == Command::Decode && options.format == MORVI_FORMAT_BYTES && !options.output)
        return exitWith(usageError("--json with decode file needs --output PATH"));
    // The one way out for encode and decode with options set; the status beside them is kExitOk.
    return {std::move(options), kExitOk};
}

}  // namespace morvi::cli
