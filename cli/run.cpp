#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <cerrno>
#include <filesystem>
#include <new>

#include "cli/checked_input.h"
#include "cli/cli.h"
#include "cli/files.h"
#include "cli/report.h"
#include "cli/word_input.h"
#include "cli/word_list_file.h"
#include "core/word_list.h"
#include "core/word_stream.h"
#include "payload/messages.h"
#include "payload/representation.h"
#include "payload/text.h"

namespace morvi::cli {

namespace {

constexpr std::string_view kVersion = "morvi 1.0.0";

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
    "            decode: the bytes go to --output, or to standard output\n"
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
    "\n"
    "Options:\n"
    "  -c, --checksum        the words carry a CRC-8 checksum of the payload\n"
    "      --word-list PATH  the word list (default: WordList.txt beside morvi)\n"
    "  -o, --output PATH     decode file: write the bytes to PATH, replacing it\n"
    "                        only once the new content is complete\n"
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
    "Words decode only with the format and checksum setting they were made with.\n"
    "Messages on standard error start with \"morvi: \", then where, then what.\n"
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

struct Options {
    bool encode = true;
    Format format = Format::Hex;
    bool checksum = false;
    std::optional<std::string> wordList;
    std::optional<std::string> output;
    std::vector<std::string> operands;  // INPUT or WORDS
};

int usageError(std::string_view what) {
    report(what, {}, "try 'morvi --help'");
    return kExitUsage;
}

int printOut(std::string_view text) {
    if (!writeAll(stdout, text.data(), text.size())) {
        reportOsError(kMsgFileWrite, "standard output", errno);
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

std::string_view readFailureMessage(ReadStatus status) {
    switch (status) {
        case ReadStatus::FileNotFound: return kMsgFileNotFound;
        case ReadStatus::PathNotFound: return kMsgPathNotFound;
        default: return kMsgUnknownError;
    }
}

// The word list, or nullopt once the reason it cannot be used is reported.
std::optional<WordList> loadList(const Options& options, const std::string& programFolder) {
    return loadCheckedList(options.wordList ? *options.wordList : programFolder + "WordList.txt");
}

// Reports a failed read of path, with the system's reason.
void reportReadFailure(ReadStatus status, const std::string& path, int error) {
    std::error_code ec;
    if (status == ReadStatus::UnknownError &&
        std::filesystem::is_directory(std::filesystem::path(std::u8string(path.begin(), path.end())), ec))
        error = EISDIR;
    reportOsError(readFailureMessage(status), path, error);
}

// Writes the words of the stream in UTF-8, joined by single spaces, with a line
// break, to standard output, a piece at a time: a large stream never needs its
// whole text in memory. Fails before writing anything when a value has no word.
int writeWords(const WordStream& stream, const WordList& list) {
    const std::uint32_t usable = list.count() < kWordValues ? list.count() : kWordValues;
    for (std::uint32_t v : stream.indices) {
        if (v >= usable) {
            report("Word List Too Short", {}, "no word for the value " + std::to_string(v));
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
    const std::size_t slot = longest <= kNarrowSlot ? kNarrowSlot : longest;
    std::vector<char> pool(usable * slot);
    std::vector<std::uint8_t> lengthOf(usable);
    for (std::uint32_t k = 0; k < usable; ++k) {
        std::memcpy(pool.data() + k * slot, words[k].data(), words[k].size());
        lengthOf[k] = static_cast<std::uint8_t>(words[k].size() > 255 ? 0 : words[k].size());
    }

    constexpr std::size_t kPiece = 1u << 20;
    std::vector<char> piece(kPiece + 2 * slot);
    std::size_t used = 0;
    bool ok = true;
    for (std::size_t i = 0; ok && i < stream.indices.size(); ++i) {
        const std::uint32_t v = stream.indices[i];
        const char* word = pool.data() + v * slot;
        if (slot == kNarrowSlot) {
            std::memcpy(piece.data() + used, word, kNarrowSlot);
            used += lengthOf[v];
        } else {
            std::memcpy(piece.data() + used, word, words[v].size());
            used += words[v].size();
        }
        if (used >= kPiece && i + 1 < stream.indices.size()) {
            ok = std::fwrite(piece.data(), 1, used, stdout) == used;
            used = 0;
        }
    }
    if (used > 0 && piece[used - 1] == ' ') --used;  // no space after the last word
    piece[used++] = '\n';
    if (ok && !writeAll(stdout, piece.data(), used)) ok = false;
    if (!ok) {
        reportOsError(kMsgFileWrite, "standard output", errno);
        return kExitFailure;
    }
    return kExitOk;
}

// The payload of a text input, checked: nothing in the text is changed or lost
// on the way to the payload.
Refusal textPayload(Format format, const std::string& text, PayloadResult& result) {
    if (format == Format::LatLong) return latLongPayload(text, result.payload);
    if (format == Format::Decimal) return decimalPayload(text, result.payload);
    if (textFormOf(format) == TextForm::Wide) {
        std::u16string wide;
        Refusal refusal = wideFromUtf8(text, wide);
        if (!refusal.refused()) result = encodeRepresentation(format, std::u16string_view(wide));
        return refusal;
    }
    std::string narrow;
    Refusal refusal = narrowFromUtf8(text, narrow);
    if (refusal.refused()) return refusal;
    // Hex and Base32 digits in either case; the words are the same.
    if (format == Format::Hex || format == Format::Base32) narrow = upperCased(narrow);
    result = encodeRepresentation(format, std::string_view(narrow));
    if (result.failure.kind != FailureKind::InvalidSymbol) return {};
    // One code page character per UTF-8 character: the offset counts characters.
    const std::size_t at = result.failure.offset;
    std::size_t i = 0, length = 0;
    for (std::size_t k = 0; k < at && i < text.size(); ++k) {
        utf8CodePointAt(text, i, length);
        i += length == 0 ? 1 : length;
    }
    if (i < text.size()) utf8CodePointAt(text, i, length);
    return {std::string(failureMessage(result.failure)), "input, character " + std::to_string(at + 1),
            visibleToken(std::string_view(text).substr(i, length == 0 ? 1 : length)) + " is not one of its digits"};
}

int encode(const Options& options, const WordList& list) {
    if (options.operands.size() > 1)
        return usageError("encode takes one INPUT (quote it when it holds spaces)");
    // "-" names standard input where a file is expected.
    const bool fromStdin =
        options.operands.empty() || (options.format == Format::File && options.operands[0] == "-");
    PayloadResult result;
    if (options.format == Format::File) {
        std::vector<std::uint8_t> bytes;
        if (fromStdin) {
            if (!readWholeStream(stdin, bytes)) {
                reportOsError(kMsgUnknownError, "standard input", errno);
                return kExitFailure;
            }
        } else {
            errno = 0;
            const ReadStatus read = readWholeFile(options.operands[0], bytes);
            if (read != ReadStatus::Ok) {
                reportReadFailure(read, options.operands[0], errno);
                return kExitFailure;
            }
        }
        // The file's bytes become the payload as they are, without a copy.
        result.payload = bytesToPayload(std::move(bytes));
    } else {
        std::string text;
        if (fromStdin) {
            if (!readStandardInput(text)) {
                reportOsError(kMsgUnknownError, "standard input", errno);
                return kExitFailure;
            }
            dropLineBreak(text);
        } else {
            text = options.operands[0];
        }
        if (const Refusal refusal = textPayload(options.format, text, result); refusal.refused()) {
            report(refusal.text, refusal.where, refusal.detail);
            return kExitFailure;
        }
    }
    if (!result.ok()) {
        report(failureMessage(result.failure));
        return kExitFailure;
    }
    WordStream stream;
    if (!encodeWordStream(result.payload, options.checksum, stream)) {
        report(kMsgNoConversion);
        return kExitFailure;
    }
    return writeWords(stream, list);
}

std::string wrongTokenDetail(std::size_t number, std::string_view token) {
    return "token " + std::to_string(number) + (token.empty() ? std::string(" is empty") : ": " + visibleToken(token));
}

// Which token (from 1) starts at a unit offset of the text, and its text.
std::string describeToken(std::u16string_view text, std::size_t offset, std::size_t length) {
    std::size_t number = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == u' ') ++number;
    return wrongTokenDetail(number, utf16ToUtf8(text.substr(offset, length)));
}

// Says which refusal it was: "Data Checksum Mismatch" only for a checksum that
// was checked and failed.
void reportDecodeFailure(DecodeStatus status, const WordStream& stream, const WordList& list) {
    if (stream.indices.empty()) {
        report("No Words To Decode", "input", "the input holds no word");
    } else if (status == DecodeStatus::ValueOutOfRange) {
        std::size_t k = 0;
        while (k + 1 < stream.indices.size() && stream.indices[k] < kWordValues) ++k;
        const std::uint32_t v = stream.indices[k];
        report("Word Carries No Data", "input, word " + std::to_string(k + 1),
               visibleToken(utf16ToUtf8(list.word(v))) + " is word " + std::to_string(v) +
                   " of the list; only words 0 to 1023 carry data");
    } else if (status == DecodeStatus::Malformed) {
        report("Words Too Few For Their Header", "input",
               "the words end before the data their header announces (a word missing?)");
    } else {
        report(kMsgChecksumMismatch, "input", "a word is wrong, missing or in the wrong place");
    }
}

int decode(const Options& options, const WordList& list) {
    WordStream stream;
    if (options.operands.empty()) {
        // Token by token as the words arrive: a line of any length is never held
        // whole, and a bad one is refused without reading the rest.
        const WordInput input = readWordTokens(stdin, list, stream);
        if (input.status == WordInput::Status::ReadError) {
            reportOsError(kMsgUnknownError, "standard input", errno);
            return kExitFailure;
        }
        if (input.status == WordInput::Status::WrongToken) {
            report(kMsgWrongToken, "input", wrongTokenDetail(input.tokenNumber, input.token));
            return kExitFailure;
        }
    } else {
        std::string utf8;
        for (std::size_t i = 0; i < options.operands.size(); ++i) {
            if (i > 0) utf8.push_back(' ');
            utf8 += options.operands[i];
        }
        const std::u16string text = utf8ToUtf16(utf8);
        const TokenParse parse = parseWordTokens(text, list, stream);
        if (!parse.ok) {
            report(kMsgWrongToken, "input", describeToken(text, parse.badOffset, parse.badLength));
            return kExitFailure;
        }
    }
    Payload payload;
    const DecodeStatus status = decodeWordStream(stream, *symbolBitsFor(options.format), options.checksum, payload);
    if (status != DecodeStatus::Ok) {
        reportDecodeFailure(status, stream, list);
        return kExitFailure;
    }
    stream = WordStream();
    if (options.format == Format::File) {
        // The payload's bytes are the file: no copy through the rendering.
        if (!options.output) return printOut(std::string_view(reinterpret_cast<const char*>(payload.bytes.data()),
                                                               payload.bytes.size()));
        switch (writeFileAtomically(*options.output, payload.bytes)) {
            case WriteStatus::Ok: return kExitOk;
            case WriteStatus::CreationError: reportOsError(kMsgFileCreation, *options.output, errno); return kExitFailure;
            case WriteStatus::WriteError: reportOsError(kMsgFileWrite, *options.output, errno); return kExitFailure;
        }
    }
    std::string out;
    if (options.format == Format::Decimal) {
        // Read as unsigned: every number printed is one that encoding takes.
        if (const Refusal r = decimalText(payload, out); r.refused()) {
            report(r.text, r.where, r.detail);
            return kExitFailure;
        }
    } else {
        const RenderResult rendered = renderRepresentation(options.format, payload);
        if (!rendered.ok()) {
            report(failureMessage(rendered.failure), "decoded data", "more than 64 bits");
            return kExitFailure;
        }
        if (textFormOf(options.format) == TextForm::Wide) {
            if (const Refusal r = utf8FromWide(rendered.wide, out); r.refused()) {
                report(r.text, r.where, r.detail);
                return kExitFailure;
            }
        } else {
            out = cp1252ToUtf8(rendered.narrow);
        }
    }
    out.push_back('\n');
    return printOut(out);
}

}  // namespace

int runCommand(const std::vector<std::string>& args, const std::string& programFolder) {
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
            return printOut(kHelp);
        } else if (a == "--version") {
            return printOut(std::string(kVersion) + "\n");
        } else if (a == "-c" || a == "--checksum") {
            options.checksum = true;
        } else if (a == "--word-list" || a.starts_with("--word-list=")) {
            if (const int r = valueOf("--word-list", options.wordList); r >= 0) return r;
        } else if (a == "-o" || a == "--output" || a.starts_with("--output=")) {
            if (const int r = valueOf(a == "-o" ? "-o" : "--output", options.output); r >= 0) return r;
        } else {
            return usageError("unknown option " + a);
        }
    }
    if (positional.empty()) return usageError("missing command: encode, decode or list");
    if (positional[0] == "list") return listCommand({positional.begin() + 1, positional.end()});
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
    if (options.output && (options.encode || options.format != Format::File))
        return usageError("--output is only for decode file");
    if (options.output && options.output->empty()) return usageError("--output needs a PATH");

    const std::optional<WordList> list = loadList(options, programFolder);
    if (!list) return kExitFailure;
    return options.encode ? encode(options, *list) : decode(options, *list);
}

int run(const std::vector<std::string>& args, const std::string& programFolder) {
    // Every buffer grows with the input: one too large for the memory at hand is
    // refused, never an abort. Nothing has been written to a file by then (output
    // files are replaced only once complete).
    try {
        return runCommand(args, programFolder);
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        report("Not Enough Memory", {}, "the input is too large for the memory available");
        return kExitFailure;
    }
}

}  // namespace morvi::cli
