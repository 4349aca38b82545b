#include "cli/commands.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <cerrno>
#include <filesystem>
#include <new>

#include "cli/checked_input.h"
#include "cli/cli.h"
#include "cli/files.h"
#include "cli/output.h"
#include "cli/report.h"
#include "cli/streaming.h"
#include "cli/word_input.h"
#include "cli/word_report.h"
#include "cli/word_list_file.h"
#include "core/shipped_word_list.h"
#include "core/word_list_check.h"
#include "core/word_reader.h"
#include "core/word_stream.h"
#include "payload/messages.h"
#include "payload/representation.h"
#include "payload/text.h"

namespace morvi::cli {

std::optional<CommandList> loadList(const Options& options) {
    // Without --word-list, the shipped list built into the program: morvi works
    // from any folder, and no stray WordList.txt can change its words.
    if (options.wordList) {
        const std::optional<std::vector<std::uint8_t>> bytes = checkedListBytes(*options.wordList);
        if (!bytes) return std::nullopt;
        morvi_word_list* loaded = nullptr;
        morvi_error error{};
        if (morvi_word_list_load_memory(bytes->data(), bytes->size(), &loaded, &error) != MORVI_OK) {
            report(error.message, *options.wordList);
            return std::nullopt;
        }
        return CommandList{WordListHandle(loaded), loadCheckedWordList(*bytes).list};
    }
    CheckedWordList shipped = loadCheckedWordList(shippedWordListBytes());
    if (!shipped.error.ok() && !checkListBytes(shippedWordListBytes(), "built-in word list")) return std::nullopt;
    return CommandList{nullptr, std::move(shipped.list)};
}

namespace {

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
    narrow = digitsOf(format, narrow);
    result = encodeRepresentation(format, std::string_view(narrow));
    if (result.error.status != Status::InvalidSymbol) return {};
    // One code page character per UTF-8 character: the offset counts characters.
    const std::size_t at = result.error.offset;
    std::size_t i = 0, length = 0;
    for (std::size_t k = 0; k < at && i < text.size(); ++k) {
        utf8CodePointAt(text, i, length);
        i += length == 0 ? 1 : length;
    }
    if (i < text.size()) utf8CodePointAt(text, i, length);
    return digitRefusal(failureMessage(result.error, format), std::string_view(text).substr(i, length == 0 ? 1 : length),
                        at);
}

}  // namespace

int encode(const Options& options, const CommandList& lists) {
    const WordList& list = lists.words;
    if (options.operands.size() > 1)
        return usageError("encode takes one INPUT (quote it when it holds spaces)");
    // "-" names standard input where a file is expected.
    const bool fromStdin =
        options.operands.empty() || (options.format == Format::File && options.operands[0] == "-");
    if (options.format == Format::File) {
        return encodeFileStreaming(fromStdin ? std::nullopt : std::optional<std::string>(options.operands[0]),
                                   lists.handle.get(),
                                   {options.checksum, options.quiet});
    }
    const StreamSettings settings{options.checksum, options.quiet};
    if (fromStdin && isRadixFormat(options.format))
        return encodeTextStreaming(formatInfo(options.format).id, lists.handle.get(), settings);
    PayloadResult result;
    {
        std::string text;
        if (fromStdin) {
            if (const int status = readWholeText(text); status != kExitOk) return status;
        } else {
            text = options.operands[0];
            if (text.size() > kWholeTextLimit && !isRadixFormat(options.format)) return refuseLargeText();
        }
        if (const Refusal refusal = textPayload(options.format, text, result); refusal.refused()) {
            report(refusal.text, refusal.where, refusal.detail);
            return kExitFailure;
        }
    }
    if (!result.ok()) {
        report(failureMessage(result.error, options.format));
        return kExitFailure;
    }
    WordStream stream;
    if (!encodeWordStream(result.payload, options.checksum, stream).ok()) {
        report(kMsgNoConversion);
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
    return wrongTokenDetail(number, utf16ToUtf8(text.substr(offset, length)));
}

// Says which refusal it was.
void reportDecodeFailure(const Error& error, const WordStream& stream, const WordList& list) {
    const std::size_t k = error.offset < stream.indices.size() ? error.offset : 0;
    const std::uint32_t value = stream.indices.empty() ? 0 : stream.indices[k];
    reportDecodeRefusal(static_cast<int>(error.status), stream.indices.size(), value, k, utf16ToUtf8(list.word(value)));
}

// The words of the window's exact reading into stream; kExitOk, or the exit
// status of a refusal already reported.
int readStrict(const Options& options, const WordList& list, WordStream& stream) {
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
        return kExitOk;
    }
    std::string utf8;
    for (std::size_t i = 0; i < options.operands.size(); ++i) {
        if (i > 0) utf8.push_back(' ');
        utf8 += options.operands[i];
    }
    const std::u16string text = utf8ToUtf16(utf8);
    const Error parse = parseWordTokens(text, list, stream);
    if (!parse.ok()) {
        report(kMsgWrongToken, "input", describeToken(text, parse.offset, parse.length));
        return kExitFailure;
    }
    return kExitOk;
}

// The words read tolerantly and decoded into payload; kExitOk, or the exit
// status of a refusal already reported with the place of the fault and, with
// the checksum on, the corrected lines that verify (never applied).
int readTolerant(const Options& options, const WordList& list, std::uint32_t symbolBits, Payload& payload) {
    const WordMatcher matcher(list);
    WordReading reading;
    if (options.operands.empty()) {
        if (!readWordsTolerant(stdin, matcher, reading)) {
            reportOsError(kMsgUnknownError, "standard input", errno);
            return kExitFailure;
        }
    } else {
        std::string utf8;
        for (std::size_t i = 0; i < options.operands.size(); ++i) {
            if (i > 0) utf8.push_back(' ');
            utf8 += options.operands[i];
        }
        readWords(utf8ToUtf16(utf8), matcher, reading);
    }
    if (!reading.ok()) {
        for (const std::string& detail : unknownTokenDetails(reading, matcher)) report(kMsgWrongToken, "input", detail);
        if (options.checksum && reading.unknownCount == 1) printSuggestions(reading, matcher, symbolBits);
        return kExitFailure;
    }
    const Error decoded = decodeWordStream(reading.stream, symbolBits, options.checksum, payload);
    if (!decoded.ok()) {
        reportDecodeFailure(decoded, reading.stream, list);
        if (options.checksum && !reading.stream.indices.empty()) printSuggestions(reading, matcher, symbolBits);
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

namespace {

// Decodes the whole line at once, tolerantly unless --strict.
int decodeWhole(const Options& options, const WordList& list) {
    const std::uint32_t symbolBits = *symbolBitsFor(options.format);
    Payload payload;
    if (options.strict) {
        WordStream stream;
        if (const int status = readStrict(options, list, stream); status != kExitOk) return status;
        const Error decoded = decodeWordStream(stream, symbolBits, options.checksum, payload);
        if (!decoded.ok()) {
            reportDecodeFailure(decoded, stream, list);
            return kExitFailure;
        }
    } else if (const int status = readTolerant(options, list, symbolBits, payload); status != kExitOk) {
        return status;
    }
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
        if (rendered.error.status == Status::InvalidLatLong) {
            // Words whose coordinate lies out of range: named as a typed one is.
            report(messageOf(rendered.error, options.format), "decoded data", latLongFieldText(rendered.error.value));
            return kExitFailure;
        }
        if (!rendered.ok()) {
            report(failureMessage(rendered.error, options.format), "decoded data", "more than 64 bits");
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
    if (out.size() > kWholeTextLimit && !isRadixFormat(options.format)) return refuseLargeOutput();
    out.push_back('\n');
    return printOut(out);
}

}  // namespace

int decode(const Options& options, const CommandList& lists) {
    const WordList& list = lists.words;
    // Words stream with the exact reading. Words that do not read that way and
    // fit the held-back buffer (every line a person types) are read again as a
    // whole, tolerantly unless --strict, which also brings its suggestions;
    // nothing was written.
    StreamRetry retry;
    if (!options.strict || options.format != Format::File) {
        retry = [&](std::string text) {
            // Standard input ends as a line does: its last line break is no token.
            if (options.operands.empty() && text.ends_with('\n')) {
                text.pop_back();
                if (text.ends_with('\r')) text.pop_back();
            }
            Options whole = options;
            whole.operands.assign(1, std::move(text));
            return decodeWhole(whole, list);
        };
    }
    return decodeStreaming(formatInfo(options.format).id, options.operands, options.output, lists.handle.get(),
                           {options.checksum, options.quiet}, retry);
}

namespace {

int runCommand(const std::vector<std::string>& args) {
    const ParsedArguments parsed = parseArguments(args);
    if (!parsed.options) return parsed.exitStatus;
    const Options& options = *parsed.options;
    if (options.command == Command::List) return listCommand(options.operands);
    const std::optional<CommandList> list = loadList(options);
    if (!list) return kExitFailure;
    return options.command == Command::Encode ? encode(options, *list) : decode(options, *list);
}

}  // namespace

int run(const std::vector<std::string>& args) {
    // Every buffer grows with the input: one too large for the memory at hand is
    // refused, never an abort. No file has been replaced by then (output files
    // are replaced only once complete).
    try {
        return runCommand(args);
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        report(statusMessage(Status::OutOfMemory), {}, "the input is too large for the memory available");
        return kExitFailure;
    }
}

}  // namespace morvi::cli
