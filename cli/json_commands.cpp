// encode and decode with --json: the result, or the refusal with its place and
// what may mend it, as one JSON object on standard output, every text in it the
// library's. A script reads the status name, never the English.
#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/byte_output.h"
#include "cli/cli.h"
#include "cli/library_memory.h"
#include "cli/commands.h"
#include "cli/json.h"
#include "cli/output.h"
#include "cli/platform.h"
#include "cli/report.h"
#include "cli/streaming.h"
#include "morvi/morvi.h"

namespace morvi::cli {

namespace {

// The lines of an account of the library's (or of a message reported).
std::vector<std::string> linesOf(std::string_view account) {
    std::vector<std::string> lines;
    while (!account.empty()) {
        const std::size_t end = account.find('\n');
        lines.emplace_back(account.substr(0, end));
        if (end == std::string_view::npos) break;
        account.remove_prefix(end + 1);
    }
    return lines;
}

// The status whose message text is (a message reported with no status of its
// own is named by the message it is); -1 for none.
int statusOfMessage(std::string_view text) {
    for (int status = 1; status < 64; ++status)
        if (text == morvi_status_message(status)) return status;
    return -1;
}

JsonObject statusFields(int status, std::string_view message) {
    JsonObject json;
    json.text("status", morvi_status_name(status)).text("message", message);
    return json;
}

// The object of a refusal already reported on standard error (a file that
// cannot be read or written, input too large): its status, place and reason;
// none when standard output is the input.
int printReported() {
    const Reported& last = lastReported();
    const int status = last.status != 0 ? last.status : statusOfMessage(last.text);
    // Standard output is the file being read: nothing goes into it, the object neither.
    if (status == MORVI_ERROR_OUTPUT_IS_INPUT) return kExitFailure;
    JsonObject json = statusFields(status, last.text);
    json.text("where", last.where).text("detail", last.detail);
    std::string line = last.where.empty() ? "" : last.where + ": ";
    line += last.text;
    if (!last.detail.empty()) line += ": " + last.detail;
    json.texts("account", {line});
    printLine(json.str());
    return kExitFailure;
}

// The format a line was made in, as its check words tell it: its name, or null
// for a line that does not tell (no check words, or none that verify).
std::string madeInFormat(const CommandList& lists, std::string_view text, unsigned flags) {
    int format = 0;
    morvi_decode_format(lists.list(), text.data(), text.size(), flags, &format, nullptr);
    const char* name = format != 0 ? morvi_format_name(format) : nullptr;
    return name && *name ? jsonString(name) : "null";
}

JsonObject errorFields(const morvi_error& error) {
    JsonObject json = statusFields(error.status, error.message);
    json.number("offset", error.offset).number("length", error.length).number("value", error.value);
    return json;
}

// The whole input of encode: the operand, the file it names (file) or standard
// input (one final line break dropped, except from a file's bytes).
int readInput(const Options& options, std::string& input) {
    const bool bytes = options.format == MORVI_FORMAT_BYTES;
    if (options.operands.empty()) {
        if (refuseOutputIsInput(0, "standard input", 1, "standard output")) return kExitFailure;
        return readWholeText(input, 0, "standard input", !bytes);
    }
    const std::string& operand = options.operands[0];
    if (!bytes) {
        if (operand.size() > kWholeTextLimit) return refuseLargeText("input");
        input = operand;
        return kExitOk;
    }
    const int fd = openInputFile(operand);
    if (fd < 0) return kExitFailure;
    int status = refuseOutputIsInput(fd, operand, 1, "standard output")
                     ? kExitFailure
                     : readWholeText(input, fd, operand, false);
    closeFile(fd);
    return status;
}

}  // namespace

int encodeJson(const Options& options, const CommandList& lists) {
    std::string input;
    if (readInput(options, input) != kExitOk) return printReported();
    char* words = nullptr;
    std::size_t size = 0;
    morvi_error error = MORVI_ERROR_INIT;
    const unsigned flags = flagsOf(options);
    if (morvi_encode_alloc(lists.list(), options.format, input.data(), input.size(), flags, &words, &size, &error) ==
        MORVI_OK) {
        const Buffer owned(words);
        return printLine(statusFields(MORVI_OK, "")
                             .text("words", {words, size})
                             .number("check_words", MORVI_CHECK_WORDS_OF(flags))
                             .str());
    }
    char* account = nullptr;
    if (error.status != MORVI_ERROR_OUT_OF_MEMORY)
        morvi_encode_explain(lists.list(), options.format, input.data(), input.size(), flags, &account, nullptr,
                             nullptr);
    const Buffer owned(account);
    JsonObject json = errorFields(error);
    json.texts("account", linesOf(account ? account : ""));
    printLine(json.str());
    return kExitFailure;
}

int decodeJson(const Options& options, const CommandList& lists) {
    std::string text;
    if (options.operands.empty()) {
        if (refuseOutputIsInput(0, "standard input", 1, "standard output") || readWholeText(text) != kExitOk)
            return printReported();
    } else {
        for (std::size_t i = 0; i < options.operands.size(); ++i) text += (i ? " " : "") + options.operands[i];
    }
    void* decoded = nullptr;
    std::size_t size = 0;
    morvi_error error = MORVI_ERROR_INIT;
    const unsigned flags = flagsOf(options);
    if (morvi_decode_alloc(lists.list(), options.format, text.data(), text.size(), flags, &decoded, &size, &error) ==
        MORVI_OK) {
        const Buffer owned(static_cast<char*>(decoded));
        if (options.format == MORVI_FORMAT_BYTES) {
            if (writeFileAtomically(*options.output, {reinterpret_cast<const std::uint8_t*>(owned.get()), size}) !=
                kExitOk)
                return printReported();
            return printLine(statusFields(MORVI_OK, "")
                                 .text("output", *options.output)
                                 .number("size", size)
                                 .raw("format", madeInFormat(lists, text, flags))
                                 .str());
        }
        if (size > kWholeTextLimit && !isDigitFormat(options.format)) {
            refuseLargeOutput();
            return printReported();
        }
        return printLine(statusFields(MORVI_OK, "")
                             .text("text", {owned.get(), size})
                             .raw("format", madeInFormat(lists, text, flags))
                             .str());
    }
    JsonObject json = errorFields(error);
    if (error.status != MORVI_ERROR_OUT_OF_MEMORY) json.raw("format", madeInFormat(lists, text, flags));
    morvi_suggestions* made = nullptr;
    if (error.status != MORVI_ERROR_OUT_OF_MEMORY)
        morvi_decode_suggest(lists.list(), options.format, text.data(), text.size(), flags, &made, nullptr);
    const Suggestions help(made);
    const char* account = morvi_suggestions_explanation(help.get(), nullptr);
    json.texts("account", linesOf(account && *account ? account : error.message));
    std::vector<std::string> nearest;
    for (std::size_t i = 0; i < morvi_suggestions_nearest_count(help.get()); ++i)
        nearest.emplace_back(morvi_suggestions_nearest(help.get(), i, nullptr));
    json.texts("nearest", nearest);
    // Every corrected line that verifies, likeliest first, with what it changes;
    // none is applied.
    std::string proposals = "[";
    if (showsCorrections(options, help.get(), error.status)) {
        for (std::size_t i = 0; i < morvi_suggestions_count(help.get()); ++i) {
            JsonObject proposal;
            proposal.number("word", morvi_suggestions_word_number(help.get(), i))
                .text("change", morvi_suggestions_change(help.get(), i, nullptr))
                .text("line", morvi_suggestions_line(help.get(), i, nullptr))
                .boolean("certain", morvi_suggestions_certain(help.get(), i) != 0);
            proposals += (i ? ", " : "") + proposal.str();
        }
    }
    json.raw("proposals", proposals + "]");
    // Without check words: the lines that verify, and whether the CRC-8 cannot
    // tell them apart (then no proposal is given).
    const bool shown = showsCorrections(options, help.get(), error.status);
    json.number("verifying", shown ? morvi_suggestions_verifying(help.get()) : 0)
        .boolean("unsettled", shown && morvi_suggestions_unsettled(help.get()));
    printLine(json.str());
    return kExitFailure;
}

}  // namespace morvi::cli
