/*
 * Reads the command line, loads the word list and runs one encode or decode, returning the
 * process's exit status. Encoding turns text into a payload, the payload into a stream of word
 * values, and those into words on standard output; decoding goes the other way. The file format
 * leaves this path early for the streaming functions, which handle the input and output
 * themselves. Errors are printed where they arise and travel up as an exit status, so a caller
 * only passes it on. The word list is loaded once, after the options are checked, and both
 * directions only read it.
 */
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "cli/files.h"
#include "cli/streaming.h"
#include "cli/word_input.h"
#include "core/word_list.h"
#include "core/word_stream.h"
#include "payload/messages.h"
#include "payload/representation.h"
#include "payload/text.h"

namespace morvi::cli {

namespace {

constexpr std::string_view kVersion = "morvi 1.0.0";

// The limits and defaults quoted here are plain text, not derived from the constants that enforce
// them, so a change to one has to be made in both places.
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
    "            --output, or to standard output. Files of any size stream\n"
    "            through fixed buffers; input that cannot be read twice (a pipe,\n"
    "            a terminal) is held in memory, up to 256 MiB\n"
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
    "                        only once the new content is complete and verified\n"
    "                        (a device, a pipe or /dev/stdout is written into)\n"
    "  -q, --quiet           no progress on standard error (shown for long file\n"
    "                        work when standard error is a terminal)\n"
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

// Names must be in lower case, since formatNamed lowers what the user typed before comparing.
// Several names may lead to one format, as latlong and lat-long do; the first match wins.
constexpr FormatName kFormatNames[] = {
    {"binary", Format::Binary}, {"octal", Format::Octal},     {"decimal", Format::Decimal},
    {"hex", Format::Hex},       {"base32", Format::Base32},   {"base64", Format::Base64},
    {"file", Format::File},     {"ascii", Format::Ascii},     {"ansi", Format::Ansi},
    {"unicode", Format::Unicode}, {"latlong", Format::LatLong}, {"lat-long", Format::LatLong},
};

std::optional<Format> formatNamed(std::string_view name) {
    std::string lower(name);
    // Only the ASCII letters are lowered, whatever the locale; any other byte stays as it is and
    // simply fails to match.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const FormatName& f : kFormatNames)
        if (f.name == lower) return f.format;
    return std::nullopt;
}

struct Options {
    bool encode = true;
    Format format = Format::Hex;
    bool checksum = false;
    bool quiet = false;
    std::optional<std::string> wordList;
    std::optional<std::string> output;
    std::vector<std::string> operands;  // INPUT or WORDS
};

// The message and its detail take a line each and are joined first, so that both go out in one
// write. The exit status is left to the caller.
void printError(std::string_view message, std::string_view detail = {}) {
    std::string line(message);
    line += '\n';
    if (!detail.empty()) {
        line += detail;
        line += '\n';
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

int usageError(std::string_view what) {
    printError("morvi: " + std::string(what), "Try 'morvi --help'.");
    return kExitUsage;
}

int printOut(std::string_view text) {
    if (!writeAll(stdout, text.data(), text.size())) {
        printError(kMsgFileWrite, "standard output");
        return kExitFailure;
    }
    return kExitOk;
}

// Drops one trailing line break (LF or CR LF).
void dropLineBreak(std::string& text) {
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
        if (!text.empty() && text.back() == '\r') text.pop_back();
    }
}

bool readStandardInput(std::string& text) {
    TextBuffer buffer;
    if (!readWholeStream(stdin, buffer)) return false;
    text.assign(buffer.view());
    return true;
}

// The window's edit separates lines by CR LF; a lat-long typed here with bare
// line feeds is given the same breaks, so that both split it the same way.
std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A line feed that already follows a carriage return is left alone, so "1\n2\r\n" becomes
        // "1\r\n2\r\n" and text with the right breaks passes unchanged.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
        out.push_back(text[i]);
    }
    return out;
}

std::string_view readFailureMessage(ReadStatus status) {
    switch (status) {
        case ReadStatus::FileNotFound: return kMsgFileNotFound;
        case ReadStatus::PathNotFound: return kMsgPathNotFound;
        default: return kMsgUnknownError;
    }
}

// The word list, or the message of why it cannot be used.
std::optional<WordList> loadList(const Options& options, const std::string& programFolder) {
    // The folder and the file name are joined as they stand, so programFolder must end in a
    // separator or be empty, which means the current folder. A path given with --word-list is used
    // untouched.
    const std::string path = options.wordList ? *options.wordList : programFolder + "WordList.txt";
    std::vector<std::uint8_t> bytes;
    const ReadStatus read = readWholeFile(path, bytes);
    if (read != ReadStatus::Ok) {
        printError(readFailureMessage(read), "word list: " + path);
        return std::nullopt;
    }
    WordListLoad load = parseWordList(bytes);
    switch (load.status) {
        case WordListStatus::Ok:
            return std::move(load.list);
        case WordListStatus::WordTooLong:
            printError("Word List Line Too Long", "word list: " + path + " (a line of 100 units or more)");
            return std::nullopt;
        case WordListStatus::TooManyWords:
            printError("Too Many Words In Word List", "word list: " + path + " (more than 2048 words)");
            return std::nullopt;
        default:
            printError(openFailureMessage(load.status), "word list: " + path);
            return std::nullopt;
    }
}

// Writes the words of the stream in UTF-8, joined by single spaces, with a line
// break, to standard output, a piece at a time: a large stream never needs its
// whole text in memory. Fails before writing anything when a value has no word.
int writeWords(const WordStream& stream, const WordList& list) {
    // Words beyond kWordValues are never used, and a shorter list lowers the bound. The check
    // below covers the entire stream first, which is what lets the later loop index the tables by
    // value without testing again.
    const std::uint32_t usable = list.count() < kWordValues ? list.count() : kWordValues;
    for (std::uint32_t v : stream.indices) {
        if (v >= usable) {
            printError("Word List Too Short", "no word for the value " + std::to_string(v));
            return kExitFailure;
        }
    }
    // Every word with its space in a slot of its own; slots of 16 bytes when every
    // word fits, so that each is copied as one fixed-size move.
    std::vector<std::string> words(usable);
    std::size_t longest = 0;
    for (std::uint32_t k = 0; k < usable; ++k) {
        words[k] = utf16ToUtf8(list.word(k)) + ' ';
        if (words[k].size() > longest) longest = words[k].size();
    }
    constexpr std::size_t kNarrowSlot = 16;
    // Lengths include the space, so a word of 15 bytes still fits the 16-byte slot. A single word
    // of 16 bytes makes 17, and then every slot is 17 bytes wide and the exact-length copy is
    // used. Word k starts at k * slot in either case.
    const std::size_t slot = longest <= kNarrowSlot ? kNarrowSlot : longest;
    std::vector<char> pool(usable * slot);
    std::vector<std::uint8_t> lengthOf(usable);
    for (std::uint32_t k = 0; k < usable; ++k) {
        std::memcpy(pool.data() + k * slot, words[k].data(), words[k].size());
        // A length over 255 does not fit the byte and is stored as 0. That value is not read: such
        // a word makes the slot wider than 16, and the wide branch takes its length from words
        // instead.
        lengthOf[k] = static_cast<std::uint8_t>(words[k].size() > 255 ? 0 : words[k].size());
    }

    constexpr std::size_t kPiece = 1u << 20;
    // A copy starts only while used is below kPiece and adds at most one slot, so the spare room
    // takes the last word, the unused tail of a fixed-size copy and the final line break.
    std::vector<char> piece(kPiece + 2 * slot);
    std::size_t used = 0;
    bool ok = true;
    for (std::size_t i = 0; ok && i < stream.indices.size(); ++i) {
        const std::uint32_t v = stream.indices[i];
        const char* word = pool.data() + v * slot;
        if (slot == kNarrowSlot) {
            // Copies the full slot but advances only by the word's own length: "cat " moves 16
            // bytes and adds 4 to used, and the next word overwrites the other 12. The constant
            // size lets the compiler avoid a general copy.
            std::memcpy(piece.data() + used, word, kNarrowSlot);
            used += lengthOf[v];
        } else {
            std::memcpy(piece.data() + used, word, words[v].size());
            used += words[v].size();
        }
        // The piece is not flushed after the last word, even when full. Its trailing space has to
        // be still in the buffer for the step after the loop to replace it with the line break.
        if (used >= kPiece && i + 1 < stream.indices.size()) {
            ok = std::fwrite(piece.data(), 1, used, stdout) == used;
            used = 0;
        }
    }
    // The test for used > 0 matters for an empty stream, which prints only a line break, and after
    // a failed write, which resets used to 0.
    if (used > 0 && piece[used - 1] == ' ') --used;  // no space after the last word
    piece[used++] = '\n';
    if (ok && !writeAll(stdout, piece.data(), used)) ok = false;
    if (!ok) {
        printError(kMsgFileWrite, "standard output");
        return kExitFailure;
    }
    return kExitOk;
}

int encode(const Options& options, const WordList& list) {
    if (options.operands.size() > 1)
        return usageError("encode takes one INPUT (quote it when it holds spaces)");
    const bool fromStdin = options.operands.empty();
    PayloadResult result;
    // Files leave here before any input is read as text: their bytes must pass without conversion
    // and without losing a final line break. An absent path stands for standard input.
    if (options.format == Format::File) {
        return encodeFileStreaming(fromStdin ? std::nullopt : std::optional<std::string>(options.operands[0]), list,
                                   {options.checksum, options.quiet});
    }
    {
        std::string text;
        if (fromStdin) {
            if (!readStandardInput(text)) {
                printError(kMsgUnknownError, "standard input");
                return kExitFailure;
            }
            dropLineBreak(text);
        } else {
            text = options.operands[0];
        }
        // Wide formats are encoded from UTF-16, the others from code page 1252. The temporary
        // string behind the view lives until the end of the statement, so the view holds during
        // the call.
        if (textFormOf(options.format) == TextForm::Wide) {
            result = encodeRepresentation(options.format, std::u16string_view(utf8ToUtf16(text)));
        } else {
            std::string narrow = utf8ToCp1252(text);
            if (options.format == Format::LatLong) narrow = withCrLf(narrow);
            result = encodeRepresentation(options.format, std::string_view(narrow));
        }
    }
    if (!result.ok()) {
        std::string detail;
        // One code page character per UTF-8 character, so the offset counts characters.
        if (result.failure.kind == FailureKind::InvalidSymbol)
            detail = "first bad character at offset " + std::to_string(result.failure.offset) + " (from 0)";
        printError(failureMessage(result.failure), detail);
        return kExitFailure;
    }
    WordStream stream;
    if (!encodeWordStream(result.payload, options.checksum, stream)) {
        printError(kMsgNoConversion);
        return kExitFailure;
    }
    return writeWords(stream, list);
}

// Which token (from 1) starts at a unit offset of the text, and its text.
std::string describeToken(std::u16string_view text, std::size_t offset, std::size_t length) {
    // The number is one more than the count of spaces before the offset: in "ab cd ef" offset 6
    // has two spaces before it, giving token 3. Two spaces in a row therefore count an empty token
    // between them. The offset must not exceed the text's length, or substr throws.
    std::size_t number = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == u' ') ++number;
    const std::string token = quotedToken(utf16ToUtf8(text.substr(offset, length)));
    return "token " + std::to_string(number) + (token.empty() ? std::string(" is empty") : ": \"" + token + "\"");
}

int decode(const Options& options, const WordList& list) {
    if (options.format == Format::File)
        return decodeFileStreaming(options.operands, options.output, list, {options.checksum, options.quiet});
    WordStream stream;
    if (options.operands.empty()) {
        // Token by token as the words arrive: a line of any length is never held
        // whole, and a bad one is refused without reading the rest.
        const WordInput input = readWordTokens(stdin, list, stream);
        if (input.status == WordInput::Status::ReadError) {
            printError(kMsgUnknownError, "standard input");
            return kExitFailure;
        }
        if (input.status == WordInput::Status::WrongToken) {
            printError(kMsgWrongToken, "token " + std::to_string(input.tokenNumber) +
                                           (input.token.empty() ? std::string(" is empty")
                                                                : ": \"" + input.token + "\""));
            return kExitFailure;
        }
    } else {
        std::string utf8;
        for (std::size_t i = 0; i < options.operands.size(); ++i) {
            // Joining with one space makes the quoted operand "a b" followed by c the same as
            // three separate operands, so token numbers count words and not operands. An empty
            // operand leaves two spaces in a row, and with them an empty token.
            if (i > 0) utf8.push_back(' ');
            utf8 += options.operands[i];
        }
        const std::u16string text = utf8ToUtf16(utf8);
        const TokenParse parse = parseWordTokens(text, list, stream);
        if (!parse.ok) {
            printError(kMsgWrongToken, describeToken(text, parse.badOffset, parse.badLength));
            return kExitFailure;
        }
    }
    Payload payload;
    // The dereference needs symbolBitsFor to have a value for the format; File has already
    // returned above. The format and checksum setting come from the command line, not from the
    // words, so they must match those used when encoding.
    const DecodeStatus status = decodeWordStream(stream, *symbolBitsFor(options.format), options.checksum, payload);
    if (status != DecodeStatus::Ok) {
        printError(decodeFailureMessage(status));
        return kExitFailure;
    }
    const RenderResult rendered = renderRepresentation(options.format, payload);
    if (!rendered.ok()) {
        printError(failureMessage(rendered.failure));
        return kExitFailure;
    }
    std::string out = textFormOf(options.format) == TextForm::Wide ? utf16ToUtf8(rendered.wide)
                                                                  : cp1252ToUtf8(rendered.narrow);
    // Encoding from standard input drops one trailing line break, so this one does not become part
    // of the payload when the output is piped back into encode.
    out.push_back('\n');
    return printOut(out);
}

}  // namespace

// Options may stand before, between or after the command, the format and the operands: the loop
// sorts them out first, and positional arguments get their meaning by order only afterwards.
int run(const std::vector<std::string>& args, const std::string& programFolder) {
    Options options;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" and an empty argument count as positional. An operand that starts with a
        // dash, such as -5, is taken for an option unless "--" comes before it.
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            positional.push_back(a);
            continue;
        }
        // Returns -1 to go on, or an exit status to return at once. The separate form moves i past
        // the value, so the loop does not see it again, and accepts it even when it starts with a
        // dash. The joined form cuts after the equals sign: for "--output=a.bin" the name has 8
        // characters, so the value starts at 9.
        const auto valueOf = [&](std::string_view name, std::optional<std::string>& into) -> int {
            if (a == name) {
                if (i + 1 >= args.size()) return usageError(std::string(name) + " needs a PATH");
                into = args[++i];
                return -1;
            }
            into = a.substr(name.size() + 1);
            return -1;
        };
        if (a == "--") {
            optionsEnded = true;
        } else if (a == "-h" || a == "--help") {
            // Acts as soon as it is reached: a wrong option before it is still refused, while
            // anything after it is not looked at.
            return printOut(kHelp);
        } else if (a == "--version") {
            return printOut(std::string(kVersion) + "\n");
        } else if (a == "-c" || a == "--checksum") {
            options.checksum = true;
        } else if (a == "-q" || a == "--quiet") {
            options.quiet = true;
        } else if (a == "--word-list" || a.starts_with("--word-list=")) {
            if (const int r = valueOf("--word-list", options.wordList); r >= 0) return r;
        } else if (a == "-o" || a == "--output" || a.starts_with("--output=")) {
            if (const int r = valueOf(a == "-o" ? "-o" : "--output", options.output); r >= 0) return r;
        } else {
            return usageError("unknown option " + a);
        }
    }
    if (positional.empty()) return usageError("missing command: encode or decode");
    if (positional[0] == "encode") {
        options.encode = true;
    } else if (positional[0] == "decode") {
        options.encode = false;
    } else {
        return usageError("unknown command " + positional[0]);
    }
    if (positional.size() < 2) return usageError("missing FORMAT");
    const std::optional<Format> format = formatNamed(positional[1]);
    if (!format) return usageError("unknown format " + positional[1]);
    options.format = *format;
    options.operands.assign(positional.begin() + 2, positional.end());
    // Can be checked only now, since --output may come before the command and format that decide
    // whether it is allowed.
    if (options.output && (options.encode || options.format != Format::File))
        return usageError("--output is only for decode file");
    if (options.output && options.output->empty()) return usageError("--output needs a PATH");

    // Loaded after the checks above, so those mistakes give the usage status even when the list is
    // missing. The number of operands for encode is checked later, in encode itself, and so needs
    // a usable list first.
    const std::optional<WordList> list = loadList(options, programFolder);
    if (!list) return kExitFailure;
    return options.encode ? encode(options, *list) : decode(options, *list);
}

}  // namespace morvi::cli
