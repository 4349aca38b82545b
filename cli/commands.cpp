#include "cli/commands.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "cli/files.h"
#include "cli/output.h"
#include "cli/streaming.h"
#include "cli/word_input.h"
#include "core/word_stream.h"
#include "payload/messages.h"
#include "payload/representation.h"
#include "payload/text.h"

namespace morvi::cli {

namespace {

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

}  // namespace

std::optional<WordList> loadList(const Options& options, const std::string& programFolder) {
    const std::string path = options.wordList ? *options.wordList : programFolder + "WordList.txt";
    std::vector<std::uint8_t> bytes;
    const ReadStatus read = readWholeFile(path, bytes);
    if (read != ReadStatus::Ok) {
        printError(readFailureMessage(read), "word list: " + path);
        return std::nullopt;
    }
    WordListLoad load = parseWordList(bytes);
    switch (load.error.status) {
        case Status::Ok:
            return std::move(load.list);
        case Status::WordTooLong:
            printError("Word List Line Too Long", "word list: " + path + " (a line of 100 units or more)");
            return std::nullopt;
        case Status::TooManyWords:
            printError("Too Many Words In Word List", "word list: " + path + " (more than 2048 words)");
            return std::nullopt;
        default:
            printError(openFailureMessage(load.error.status), "word list: " + path);
            return std::nullopt;
    }
}

int encode(const Options& options, const WordList& list) {
    if (options.operands.size() > 1)
        return usageError("encode takes one INPUT (quote it when it holds spaces)");
    const bool fromStdin = options.operands.empty();
    PayloadResult result;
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
        if (result.error.status == Status::InvalidSymbol)
            detail = "first bad character at offset " + std::to_string(result.error.offset) + " (from 0)";
        printError(failureMessage(result.error, options.format), detail);
        return kExitFailure;
    }
    WordStream stream;
    if (!encodeWordStream(result.payload, options.checksum, stream).ok()) {
        printError(kMsgNoConversion);
        return kExitFailure;
    }
    return writeWords(stream, list);
}

namespace {

// Which token (from 1) starts at a unit offset of the text, and its text.
std::string describeToken(std::u16string_view text, std::size_t offset, std::size_t length) {
    std::size_t number = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == u' ') ++number;
    const std::string token = quotedToken(utf16ToUtf8(text.substr(offset, length)));
    return "token " + std::to_string(number) + (token.empty() ? std::string(" is empty") : ": \"" + token + "\"");
}

}  // namespace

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
            if (i > 0) utf8.push_back(' ');
            utf8 += options.operands[i];
        }
        const std::u16string text = utf8ToUtf16(utf8);
        const Error parse = parseWordTokens(text, list, stream);
        if (!parse.ok()) {
            printError(kMsgWrongToken, describeToken(text, parse.offset, parse.length));
            return kExitFailure;
        }
    }
    Payload payload;
    const Error decoded = decodeWordStream(stream, *symbolBitsFor(options.format), options.checksum, payload);
    if (!decoded.ok()) {
        printError(decodeFailureMessage(decoded));
        return kExitFailure;
    }
    const RenderResult rendered = renderRepresentation(options.format, payload);
    if (!rendered.ok()) {
        printError(failureMessage(rendered.error, options.format));
        return kExitFailure;
    }
    std::string out = textFormOf(options.format) == TextForm::Wide ? utf16ToUtf8(rendered.wide)
                                                                  : cp1252ToUtf8(rendered.narrow);
    out.push_back('\n');
    return printOut(out);
}

int run(const std::vector<std::string>& args, const std::string& programFolder) {
    const ParsedArguments parsed = parseArguments(args);
    if (!parsed.options) return parsed.exitStatus;
    const Options& options = *parsed.options;
    const std::optional<WordList> list = loadList(options, programFolder);
    if (!list) return kExitFailure;
    return options.command == Command::Encode ? encode(options, *list) : decode(options, *list);
}

}  // namespace morvi::cli
