/*
 * Reads a word list into a bounded buffer, has the library check it, and runs the `list`
 * subcommands on the result. Bytes pass from readBounded to checkBytes, whose handle owns the
 * library's findings while describe turns them into text. checkCommand prints each problem and a
 * summary, whereas checkListBytes stops at the first and answers yes or no. convertCommand goes
 * through checkedListBytes before it loads anything, so it never writes out a list that the check
 * refused. Failures are reported where they are found, and the callers only pass on a false value,
 * a nullopt or an exit status.
 */
#include "cli/word_list_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "cli/cli.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/report.h"
#include "cli/platform.h"
#include "cli/stream_input.h"

namespace morvi::cli {

namespace fs = std::filesystem;

namespace {

struct CheckDeleter {
    void operator()(morvi_list_check* check) const { morvi_list_check_free(check); }
};
using CheckHandle = std::unique_ptr<morvi_list_check, CheckDeleter>;

std::string whereOf(const std::string& path) { return path == "-" ? "standard input" : path; }

// Reads at most MORVI_WORD_LIST_MAX_SIZE + 1 bytes: a larger file (or /dev/zero)
// is known to be too large without holding it whole.
bool readBounded(const std::string& path, std::vector<std::uint8_t>& bytes) {
    const int fd = path == "-" ? 0 : openInputFile(path);
    if (fd < 0) return false;
    bytes.assign(MORVI_WORD_LIST_MAX_SIZE + 1, 0);
    const long long size = readFull(fd, bytes.data(), bytes.size());
    // Saved at once, because closing the descriptor may overwrite errno before the read failure is
    // reported.
    const int err = errno;
    // Standard input was not opened here, so it is left open.
    if (fd != 0) closeFile(fd);
    if (size < 0) {
        reportOsError(MORVI_ERROR_READ_FAILED, whereOf(path), err);
        return false;
    }
    // Cuts off the zero filling behind the bytes read, which the check would otherwise take for
    // part of the list. Empty input becomes an empty vector and is left for the check to judge.
    bytes.resize(static_cast<std::size_t>(size));
    return true;
}

// Every problem of the list's bytes; null (reported) when memory runs out.
CheckHandle checkBytes(std::span<const std::uint8_t> bytes) {
    morvi_list_check* check = nullptr;
    morvi_error error{};
    // A status other than MORVI_OK means that the check itself did not run. A list with problems
    // still yields a handle, so callers must also look at the problem count.
    if (morvi_word_list_check_memory(bytes.data(), bytes.size(), &check, &error) != MORVI_OK) {
        report(error.message);
        return nullptr;
    }
    return CheckHandle(check);
}

// "NAME, line N: MESSAGE" and the detail of problem index, as its parts.
struct ProblemLine {
    std::string where, text, detail;
};

ProblemLine describe(const morvi_list_check* check, std::size_t index, const std::string& name) {
    const std::size_t line = morvi_list_check_line(check, index);
    return {line != 0 ? name + ", line " + std::to_string(line) : name, morvi_list_check_problem(check, index)->message,
            morvi_list_check_detail(check, index, nullptr)};
}

// A line for standard output in the shape of a message, without "morvi: ".
bool printLine(const std::string& text) {
    const std::string line = text + "\n";
    return writeAll(stdout, line.data(), line.size());
}

int checkCommand(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!readBounded(path, bytes)) return kExitFailure;
    const CheckHandle check = checkBytes(bytes);
    if (!check) return kExitFailure;
    const std::string name = whereOf(path);
    const std::size_t problems = morvi_list_check_problem_count(check.get());
    bool written = true;
    for (std::size_t i = 0; i < problems; ++i) {
        const ProblemLine l = describe(check.get(), i, name);
        // printLine stands to the left of && so that the remaining lines are still attempted after
        // a failed write, while written remembers the failure.
        written = printLine(l.where + ": " + l.text + ": " + l.detail) && written;
    }
    const std::string form = morvi_list_check_form(check.get());
    // For a list a.txt with an empty form, 1024 words read, distinct prefixes and no problem, the
    // summary grows to "a.txt, 1024 words; the first four letters name every word; usable".
    std::string summary = form.empty() ? name : name + ": " + form;
    if (morvi_list_check_words_read(check.get())) {
        summary += ", " + std::to_string(morvi_list_check_word_count(check.get())) + " words";
        std::size_t line = 0, other = 0;
        // line and other are printed only when the prefixes are not unique, to name the two lines
        // that clash. Such a clash does not by itself change the exit status, which depends on the
        // problem count.
        if (morvi_list_check_unique_prefixes(check.get(), &line, &other)) {
            summary += "; the first four letters name every word";
        } else {
            summary += "; the first four letters do not name every word (line " + std::to_string(line) +
                       " shares them with line " + std::to_string(other) + ")";
        }
    }
    summary += problems == 0 ? "; usable" : "; " + std::to_string(problems) + " problem" + (problems == 1 ? "" : "s");
    written = printLine(summary) && written;
    // A failed write decides the status even for a usable list, because the printed account may be
    // incomplete.
    if (!written) {
        reportStatus(MORVI_ERROR_FILE_WRITE, "standard output");
        return kExitFailure;
    }
    return problems == 0 ? kExitOk : kExitFailure;
}

int convertCommand(const std::string& in, const std::string& out) {
    const std::optional<std::vector<std::uint8_t>> read = checkedListBytes(in);
    if (!read) return kExitFailure;
    morvi_word_list* loaded = nullptr;
    morvi_error error{};
    if (morvi_word_list_load_memory(read->data(), read->size(), &loaded, &error) != MORVI_OK) {
        report(error.message, whereOf(in));
        return kExitFailure;
    }
    // Takes ownership before the next call that can fail, so each return below frees the list.
    const WordListHandle list(loaded);
    void* data = nullptr;
    std::size_t size = 0;
    if (morvi_word_list_file_bytes(list.get(), &data, &size, &error) != MORVI_OK) {
        report(error.message);
        return kExitFailure;
    }
    // The library allocated this buffer, so morvi_free must release it. The span below only
    // borrows it and must not outlive owned.
    const std::unique_ptr<void, void (*)(void*)> owned(data, &morvi_free);
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data), size);
    if (out == "-") {
        if (writeAll(stdout, bytes.data(), bytes.size())) return kExitOk;
        reportStatus(MORVI_ERROR_FILE_WRITE, "standard output");
        return kExitFailure;
    }
    // The input was read whole by this point, so writing OUT cannot disturb the reading of IN.
    return writeFileAtomically(out, bytes);
}

}  // namespace

bool checkListBytes(std::span<const std::uint8_t> bytes, const std::string& name) {
    const CheckHandle check = checkBytes(bytes);
    if (!check) return false;
    const std::size_t problems = morvi_list_check_problem_count(check.get());
    if (problems == 0) return true;
    const ProblemLine l = describe(check.get(), 0, name);
    std::string detail = l.detail;
    // Only problem 0 is described, so with two or more the message points to the command that
    // lists them all.
    if (problems > 1) detail += " (and more: " + programName() + " list check shows every problem)";
    report(l.text, l.where, detail);
    return false;
}

std::optional<std::vector<std::uint8_t>> checkedListBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    // The check runs only after a successful read, and whichever step fails has the last word, so
    // the caller adds no message.
    if (!readBounded(path, bytes) || !checkListBytes(bytes, whereOf(path))) return std::nullopt;
    return bytes;
}

int listCommand(const std::vector<std::string>& operands) {
    const auto usage = [](std::string_view what) {
        return usageError(what);
    };
    if (operands.empty()) return usage("missing list command: check or convert");
    if (operands[0] == "check") {
        // The subcommand itself counts as an operand: check with one PATH makes 2, convert with IN
        // and OUT makes 3.
        if (operands.size() != 2) return usage("list check takes one PATH");
        return checkCommand(operands[1]);
    }
    if (operands[0] == "convert") {
        if (operands.size() != 3) return usage("list convert takes IN and OUT");
        return convertCommand(operands[1], operands[2]);
    }
    return usage("unknown list command " + operands[0]);
}

}  // namespace morvi::cli
