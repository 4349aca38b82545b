#include "cli/commands.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/byte_output.h"
#include "cli/cli.h"
#include "cli/library_memory.h"
#include "cli/output.h"
#include "cli/platform.h"
#include "cli/report.h"
#include "cli/streaming.h"
#include "cli/word_list_file.h"
#include "morvi/morvi.h"

namespace morvi::cli {

namespace {

int outOfMemory() {
    std::fflush(stdout);
    reportRefusal(MORVI_ERROR_OUT_OF_MEMORY, {});
    return kExitFailure;
}

// Each line of the library's account of a refusal, as a message of its own;
// the error's message alone when there is no account.
int refuse(const char* account, const morvi_error& error) {
    if (error.status == MORVI_ERROR_OUT_OF_MEMORY) return outOfMemory();
    if (!account || *account == '\0') {
        report(error.message);
        return kExitFailure;
    }
    for (std::string_view text = account;;) {
        const std::size_t end = text.find('\n');
        report(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return kExitFailure;
}

}  // namespace

unsigned flagsOf(const Options& options) {
    return (options.checksum ? MORVI_FLAG_CHECKSUM : 0u) |
           (options.command == Command::Encode ? MORVI_FLAG_CHECK_WORDS(options.checkWords) : 0u) |
           (options.command == Command::Decode && !options.strict ? MORVI_FLAG_TOLERANT : 0u);
}

std::optional<CommandList> loadList(const Options& options) {
    // Without --word-list, the shipped list built into the program: morvi works
    // from any folder, and no stray WordList.txt can change its words.
    if (!options.wordList) {
        if (!morvi_word_list_shipped()) {
            outOfMemory();
            return std::nullopt;
        }
        return CommandList{};
    }
    const std::optional<std::vector<std::uint8_t>> bytes = checkedListBytes(*options.wordList);
    if (!bytes) return std::nullopt;
    morvi_word_list* loaded = nullptr;
    morvi_error error = MORVI_ERROR_INIT;
    if (morvi_word_list_load_memory(bytes->data(), bytes->size(), &loaded, &error) != MORVI_OK) {
        report(error.message, *options.wordList);
        return std::nullopt;
    }
    return CommandList{WordListHandle(loaded)};
}

namespace {

// A line with check words holds a short file only: read whole (a longer one
// is refused by the library with its message).
int encodeFileChecked(const Options& options, const CommandList& lists) {
    const std::optional<std::string> path =
        options.operands.empty() ? std::nullopt : std::optional<std::string>(options.operands[0]);
    const std::string where = path ? *path : "standard input";
    const int fd = path ? openInputFile(*path) : 0;
    if (fd < 0) return kExitFailure;
    std::string bytes;
    const int status = readWholeText(bytes, fd, where, false);
    if (path) closeFile(fd);
    if (status != kExitOk) return status;
    char* words = nullptr;
    std::size_t size = 0;
    morvi_error error = MORVI_ERROR_INIT;
    if (morvi_encode_alloc(lists.list(), MORVI_FORMAT_BYTES, bytes.data(), bytes.size(), flagsOf(options), &words,
                           &size, &error) != MORVI_OK) {
        char* account = nullptr;
        morvi_encode_explain(lists.list(), MORVI_FORMAT_BYTES, bytes.data(), bytes.size(), flagsOf(options), &account,
                             nullptr, nullptr);
        return refuse(Buffer(account).get(), error);
    }
    const Buffer owned(words);
    return printLine({words, size});
}

}  // namespace

int encode(const Options& options, const CommandList& lists) {
    if (options.operands.size() > 1)
        return usageError("encode takes one INPUT (quote it when it holds spaces)");
    if (options.json) return encodeJson(options, lists);
    if (options.format == MORVI_FORMAT_BYTES && options.checkWords != 0) return encodeFileChecked(options, lists);
    if (options.format == MORVI_FORMAT_BYTES)
        return encodeFileStreaming(options.operands.empty() ? std::nullopt : std::optional<std::string>(options.operands[0]),
                                   lists.list(), {options.checksum, options.quiet});
    if (options.operands.empty() && refuseOutputIsInput(0, "standard input", 1, "standard output")) return kExitFailure;
    const StreamSettings settings{options.checksum, options.quiet};
    // The streams carry no check words: a line with them is short, read whole.
    if (options.operands.empty() && isDigitFormat(options.format) && options.checkWords == 0)
        return encodeTextStreaming(options.format, lists.list(), settings);
    std::string read;
    if (options.operands.empty()) {
        if (const int status = readWholeText(read); status != kExitOk) return status;
    } else if (options.operands[0].size() > kWholeTextLimit && !isDigitFormat(options.format)) {
        return refuseLargeText();
    }
    const std::string_view text = options.operands.empty() ? std::string_view(read) : options.operands[0];
    char* words = nullptr;
    std::size_t size = 0;
    morvi_error error = MORVI_ERROR_INIT;
    if (morvi_encode_alloc(lists.list(), options.format, text.data(), text.size(), flagsOf(options), &words, &size,
                           &error) != MORVI_OK) {
        char* account = nullptr;
        if (error.status != MORVI_ERROR_OUT_OF_MEMORY)
            morvi_encode_explain(lists.list(), options.format, text.data(), text.size(), flagsOf(options), &account,
                                 nullptr, nullptr);
        return refuse(Buffer(account).get(), error);
    }
    const Buffer owned(words);
    return printLine({words, size});
}

bool showsCorrections(const Options& options, const morvi_suggestions* help, int status) {
    // Only a refusal of the words themselves, which a corrected line may mend
    // (not of the data they carry).
    const bool wordsAtFault = status == MORVI_ERROR_UNKNOWN_WORD || status == MORVI_ERROR_CHECKSUM_MISMATCH ||
                              status == MORVI_ERROR_CHECK_WORDS_MISMATCH || status == MORVI_ERROR_MALFORMED ||
                              status == MORVI_ERROR_VALUE_OUT_OF_RANGE;
    // A line with check words is searched whatever the checksum setting.
    if (morvi_suggestions_check_words(help) > 0) return !options.strict && wordsAtFault;
    // Two unknown tokens are shown only mended, as one word split in two (or
    // as the words that would mend them, too many to tell apart).
    return options.checksum && !options.strict && wordsAtFault &&
           (morvi_suggestions_unknown_count(help) <= 1 || morvi_suggestions_count(help) > 0 ||
            morvi_suggestions_unsettled(help)) &&
           morvi_suggestions_word_count(help) > 0;
}

namespace {

// The corrected lines that verify, as lines of their own on standard error: a
// line that says how many, then for each its change ("1. word 7: lamp → lamb")
// and the whole line, ready to copy; last, what a CRC-8 lets through. Only a
// line saying that none verifies (or that the line is too long to search) when
// there are none.
void printSuggestions(const morvi_suggestions* help) {
    std::string out = std::string(morvi_suggestions_help(help, MORVI_HELP_HEADING, nullptr)) + "\n";
    const std::size_t found = morvi_suggestions_count(help);
    for (std::size_t i = 0; i < found; ++i) {
        out += std::to_string(i + 1) + ". " + morvi_suggestions_change(help, i, nullptr) + "\n";
        out += std::string(morvi_suggestions_line(help, i, nullptr)) + "\n";
    }
    if (found > 0 && morvi_suggestions_check_words(help) == 0)
        out += std::string(morvi_suggestions_help(help, MORVI_HELP_CAUTION, nullptr)) + "\n";
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

// Says why the words do not decode, with the place of the fault and, with the
// checksum on, the corrected lines that verify (never applied): help are the
// library's suggestions for them.
int refuseWith(const Options& options, const morvi_suggestions* help, const morvi_error& error) {
    if (error.status == MORVI_ERROR_OUT_OF_MEMORY) return outOfMemory();
    refuse(morvi_suggestions_explanation(help, nullptr), error);
    if (showsCorrections(options, help, error.status)) printSuggestions(help);
    return kExitFailure;
}

// The same for a text of words read whole here (MORVI_FORMAT_AUTO: the format
// is known only once the whole line is read).
int refuseWords(const Options& options, const CommandList& lists, std::string_view text, const morvi_error& error) {
    if (error.status == MORVI_ERROR_OUT_OF_MEMORY) return outOfMemory();
    morvi_suggestions* made = nullptr;
    morvi_decode_suggest(lists.list(), options.format, text.data(), text.size(), flagsOf(options), &made, nullptr);
    const Suggestions help(made);
    return refuseWith(options, help.get(), error);
}

// Decodes the whole text of words at once, tolerantly unless --strict.
int decodeWhole(const Options& options, const CommandList& lists, std::string_view text) {
    void* decoded = nullptr;
    std::size_t size = 0;
    morvi_error error = MORVI_ERROR_INIT;
    if (morvi_decode_alloc(lists.list(), options.format, text.data(), text.size(), flagsOf(options), &decoded, &size,
                           &error) != MORVI_OK)
        return refuseWords(options, lists, text, error);
    const Buffer owned(static_cast<char*>(decoded));
    const std::string_view out(owned.get(), size);
    if (out.size() > kWholeTextLimit && options.format != MORVI_FORMAT_BYTES && !isDigitFormat(options.format))
        return refuseLargeOutput();
    if (options.format != MORVI_FORMAT_BYTES) return printLine(out);
    // The payload's bytes are the file.
    if (!options.output) return printOut(out);
    return writeFileAtomically(*options.output, {reinterpret_cast<const std::uint8_t*>(out.data()), size});
}

}  // namespace

int decode(const Options& options, const CommandList& lists) {
    if (options.json) return decodeJson(options, lists);
    if (options.format == MORVI_FORMAT_AUTO) {
        // The format is known only once the whole line is read.
        std::string text;
        if (options.operands.empty()) {
            if (const int status = readWholeText(text); status != kExitOk) return status;
        } else {
            for (const std::string& word : options.operands) text += (text.empty() ? "" : " ") + word;
        }
        return decodeWhole(options, lists, text);
    }
    // Words stream with the exact reading. Words that do not read that way and
    // fit the library's limit (every line a person types) are read again by it
    // as a whole, tolerantly unless --strict, with the suggestions of a refusal;
    // nothing was written. Check words need the whole line, which a stream of
    // words by the exact rules refuses at its first mark: such a line is read
    // again too.
    const SecondReading again{flagsOf(options), [&](const morvi_error& error, const morvi_suggestions* help) {
                                  return refuseWith(options, help, error);
                              }};
    return decodeStreaming(options.format, options.operands, options.output, lists.list(),
                           {options.checksum, options.quiet}, again);
}

namespace {

int runCommand(const std::vector<std::string>& args) {
    const ParsedArguments parsed = parseArguments(args);
    if (!parsed.options) return parsed.exitStatus;
    const Options& options = *parsed.options;
    if (options.command == Command::List) return listCommand(options.operands);
    // Words are three times the bytes they carry: a pipe of the default 64 KiB
    // switches between the two programs at every few hundred words.
    widenPipe(0);
    widenPipe(1);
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
        return outOfMemory();
    }
}

}  // namespace morvi::cli
