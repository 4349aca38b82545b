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
#include "cli/files.h"
#include "cli/output.h"
#include "cli/report.h"
#include "cli/streaming.h"
#include "cli/word_list_file.h"
#include "morvi/morvi.h"

namespace morvi::cli {

namespace {

struct BufferDeleter {
    void operator()(void* buffer) const { morvi_free(buffer); }
};
using Buffer = std::unique_ptr<char, BufferDeleter>;

struct SuggestionsDeleter {
    void operator()(morvi_suggestions* help) const { morvi_suggestions_free(help); }
};
using Suggestions = std::unique_ptr<morvi_suggestions, SuggestionsDeleter>;

int outOfMemory() {
    std::fflush(stdout);
    report(morvi_status_message(MORVI_ERROR_OUT_OF_MEMORY), {}, "the input is too large for the memory available");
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

unsigned flagsOf(const Options& options) {
    return (options.checksum ? MORVI_FLAG_CHECKSUM : 0u) |
           (options.command == Command::Encode ? MORVI_FLAG_CHECK_WORDS(options.checkWords) : 0u) |
           (options.command == Command::Decode && !options.strict ? MORVI_FLAG_TOLERANT : 0u);
}

}  // namespace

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

// A line with check words holds a short file only: its first bytes are read
// whole, a few more than fit, so that a longer file is refused by the library
// with its message without being read to the end.
int encodeFileChecked(const Options& options, const CommandList& lists) {
    constexpr std::size_t kMost = 4096;
    const bool fromStdin = options.operands.empty() || options.operands[0] == "-";
    std::FILE* file = fromStdin ? stdin : openForReading(pathOf(options.operands[0]));
    if (!file) {
        reportOsError(morvi_status_message(errno == ENOENT ? MORVI_ERROR_FILE_NOT_FOUND : MORVI_ERROR_READ_FAILED),
                      options.operands[0], errno);
        return kExitFailure;
    }
    std::string bytes(kMost + 1, '\0');
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    const bool failed = std::ferror(file) != 0;
    if (!fromStdin) std::fclose(file);
    if (failed) {
        reportOsError(morvi_status_message(MORVI_ERROR_READ_FAILED), fromStdin ? "standard input" : options.operands[0],
                      errno);
        return kExitFailure;
    }
    bytes.resize(got);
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
    if (options.format == MORVI_FORMAT_BYTES && options.checkWords != 0) return encodeFileChecked(options, lists);
    if (options.format == MORVI_FORMAT_BYTES) {
        // "-" names standard input where a file is expected.
        const bool fromStdin = options.operands.empty() || options.operands[0] == "-";
        return encodeFileStreaming(fromStdin ? std::nullopt : std::optional<std::string>(options.operands[0]),
                                   lists.list(), {options.checksum, options.quiet});
    }
    const StreamSettings settings{options.checksum, options.quiet};
    if (options.operands.empty() && isDigitFormat(options.format))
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

namespace {

// Whether a refusal is about the words themselves, which a corrected line may
// mend (not about the data they carry).
bool wordsAtFault(int status) {
    return status == MORVI_ERROR_UNKNOWN_WORD || status == MORVI_ERROR_CHECKSUM_MISMATCH ||
           status == MORVI_ERROR_CHECK_WORDS_MISMATCH ||
           status == MORVI_ERROR_MALFORMED || status == MORVI_ERROR_VALUE_OUT_OF_RANGE;
}

// The corrected lines that verify, as lines of their own on standard error: a
// line that says how many, then for each its change ("1. word 7: lamp → lamb")
// and the whole line, ready to copy; last, what a CRC-8 lets through. Only a
// line saying that none verifies (or that the line is too long to search) when
// there are none.
void printSuggestions(const morvi_suggestions* help) {
    std::string out;
    const std::size_t found = morvi_suggestions_count(help);
    if (morvi_suggestions_word_count(help) > MORVI_SUGGEST_MAX_WORDS) {
        out = "No search for likely mistakes in a line of more than " + std::to_string(MORVI_SUGGEST_MAX_WORDS) +
              " words.\n";
    } else if (found == 0) {
        out = "No line with one likely mistake undone verifies.\n";
    } else {
        out = found == 1 ? "One line with one likely mistake undone verifies (not applied):\n"
                         : std::to_string(found) +
                               " lines with one likely mistake undone verify, likeliest first (not applied):\n";
        for (std::size_t i = 0; i < found; ++i) {
            out += std::to_string(i + 1) + ". " + morvi_suggestions_change(help, i, nullptr) + "\n";
            out += std::string(morvi_suggestions_line(help, i, nullptr)) + "\n";
        }
        out += "A CRC-8 lets about one wrong line in 256 through: check a suggestion against the source.\n";
    }
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

// The lines a line with check words may have been, as the library sums them
// up: each change (a certain one says so) and the whole line, ready to copy.
void printCheckedFixes(const morvi_suggestions* help) {
    std::string out = std::string(morvi_suggestions_summary(help, nullptr)) + "\n";
    for (std::size_t i = 0; i < morvi_suggestions_count(help); ++i) {
        out += std::to_string(i + 1) + ". " + morvi_suggestions_change(help, i, nullptr) + "\n";
        out += std::string(morvi_suggestions_line(help, i, nullptr)) + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

// Says why the words do not decode, with the place of the fault and, with the
// checksum on, the corrected lines that verify (never applied).
int refuseWords(const Options& options, const CommandList& lists, std::string_view text, const morvi_error& error) {
    if (error.status == MORVI_ERROR_OUT_OF_MEMORY) return outOfMemory();
    morvi_suggestions* made = nullptr;
    morvi_decode_suggest(lists.list(), options.format, text.data(), text.size(), flagsOf(options), &made, nullptr);
    const Suggestions help(made);
    refuse(morvi_suggestions_explanation(help.get(), nullptr), error);
    if (morvi_suggestions_check_words(help.get()) > 0) {
        if (!options.strict && wordsAtFault(error.status)) printCheckedFixes(help.get());
        return kExitFailure;
    }
    if (options.checksum && !options.strict && wordsAtFault(error.status) &&
        morvi_suggestions_unknown_count(help.get()) <= 1 && morvi_suggestions_word_count(help.get()) > 0)
        printSuggestions(help.get());
    return kExitFailure;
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
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(out.data());
    switch (writeFileAtomically(*options.output, std::vector<std::uint8_t>(bytes, bytes + size))) {
        case WriteStatus::Ok: return kExitOk;
        case WriteStatus::CreationError:
            reportOsError(morvi_status_message(MORVI_ERROR_FILE_CREATION), *options.output, errno);
            return kExitFailure;
        case WriteStatus::WriteError:
            reportOsError(morvi_status_message(MORVI_ERROR_FILE_WRITE), *options.output, errno);
            return kExitFailure;
    }
    return kExitFailure;
}

}  // namespace

int decode(const Options& options, const CommandList& lists) {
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
    // fit the held-back buffer (every line a person types) are read again as a
    // whole, tolerantly unless --strict, which also brings its suggestions;
    // nothing was written.
    // Check words need the whole line, which a stream of words by the exact
    // rules refuses at its first mark: such a line is read again too.
    StreamRetry retry;
    {
        retry = [&](std::string text) {
            // Standard input ends as a line does: its last line break is no token.
            std::string_view whole = text;
            if (options.operands.empty() && whole.ends_with('\n')) whole.remove_suffix(whole.ends_with("\r\n") ? 2 : 1);
            return decodeWhole(options, lists, whole);
        };
    }
    return decodeStreaming(options.format, options.operands, options.output, lists.list(),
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
        return outOfMemory();
    }
}

}  // namespace morvi::cli
