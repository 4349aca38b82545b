#include "cli/word_list_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "cli/cli.h"
#include "cli/files.h"
#include "cli/output.h"
#include "cli/report.h"
#include "core/word_list_check.h"
#include "payload/messages.h"
#include "payload/text.h"

namespace morvi::cli {

namespace fs = std::filesystem;

namespace {

enum class ListRead { Ok, Refused };

// Reads at most kMaxWordListBytes + 1 bytes: a larger file (or /dev/zero) is known
// to be too large without holding it whole.
ListRead readBounded(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> owned(nullptr, &std::fclose);
    std::FILE* file = stdin;
    const std::string where = path == "-" ? "standard input" : path;
    if (path != "-") {
        const fs::path p(std::u8string(path.begin(), path.end()));
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            reportOsError(kMsgUnknownError, where, EISDIR);
            return ListRead::Refused;
        }
        errno = 0;
        owned.reset(openForReading(p));
        if (!owned) {
            const int error = errno;
            reportOsError(statusMessage(openFailureStatus(p, error)), where, error);
            return ListRead::Refused;
        }
        file = owned.get();
    }
    bytes.assign(kMaxWordListBytes + 1, 0);
    std::size_t size = 0;
    while (size < bytes.size()) {
        const std::size_t got = std::fread(bytes.data() + size, 1, bytes.size() - size, file);
        if (got == 0) break;
        size += got;
    }
    if (std::ferror(file)) {
        reportOsError(kMsgUnknownError, where, errno);
        return ListRead::Refused;
    }
    if (size > kMaxWordListBytes) {
        report(statusMessage(Status::WordListTooLarge), where, "more than " + std::to_string(kMaxWordListBytes) + " bytes, larger than any word list");
        return ListRead::Refused;
    }
    bytes.resize(size);
    return ListRead::Ok;
}

struct ProblemLine {
    std::string where, text, detail;
};

ProblemLine describe(const WordListCheck& check, const WordListProblem& p, const std::string& name) {
    ProblemLine line{p.line == 0 ? name : name + ", line " + std::to_string(p.line), std::string(statusMessage(errorOf(p, check.form).status)), {}};
    const std::string word = visibleToken(utf16ToUtf8(p.word));
    const std::string column = "character " + std::to_string(p.column);
    switch (p.kind) {
        case WordListProblemKind::UnsupportedForm:
            line.detail = "the file is " + std::string(wordListFormName(check.form)) +
                          "; a word list is UTF-16 LE with a byte-order mark, or UTF-8";
            break;
        case WordListProblemKind::TooLarge:
            line.detail = "more than " + std::to_string(kMaxWordListBytes) + " bytes";
            break;
        case WordListProblemKind::NotUtf8:
            line.detail = "byte " + std::to_string(p.column) + " of the line starts no UTF-8 character";
            break;
        case WordListProblemKind::LoneSurrogate:
            line.detail = "a lone surrogate at " + column;
            break;
        case WordListProblemKind::EmptyWord:
            line.detail = "a line of blanks only";
            break;
        case WordListProblemKind::SpaceInWord:
        case WordListProblemKind::HiddenCharacter:
            line.detail = word + " at " + column;
            break;
        case WordListProblemKind::WordTooLong:
            line.detail = "a word of 100 units or more";
            break;
        case WordListProblemKind::DuplicateWord:
            line.detail = word + " is also on line " + std::to_string(p.otherLine);
            // Two words that differ only where a reader cannot tell them apart.
            if (p.lookAlike)
                line.detail += " as " + visibleToken(utf16ToUtf8(p.otherWord)) + ", " + std::string(kLookAlikeText);
            break;
        case WordListProblemKind::TooManyWords:
            line.detail = std::to_string(p.count) + " words, at most 2048";
            break;
        case WordListProblemKind::TooFewWords:
            line.detail = std::to_string(p.count) + " words, at least 1024";
            break;
    }
    return line;
}

// A line for standard output in the shape of a message, without "morvi: ".
bool printLine(const std::string& text) {
    const std::string line = text + "\n";
    return writeAll(stdout, line.data(), line.size());
}

int checkCommand(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (readBounded(path, bytes) != ListRead::Ok) return kExitFailure;
    const WordListCheck check = checkWordList(bytes);
    const std::string name = path == "-" ? "standard input" : path;
    bool written = true;
    for (const WordListProblem& p : check.problems) {
        const ProblemLine l = describe(check, p, name);
        written = printLine(l.where + ": " + l.text + ": " + l.detail) && written;
    }
    std::string summary = name + ": " + std::string(wordListFormName(check.form));
    if (isAcceptedForm(check.form) &&
        (check.problems.empty() || check.problems[0].kind != WordListProblemKind::TooLarge)) {
        summary += ", " + std::to_string(check.wordCount) + " words";
        if (check.uniquePrefixes) {
            summary += "; the first four letters name every word";
        } else {
            summary += "; the first four letters do not name every word (line " + std::to_string(check.prefixLine) +
                       " shares them with line " + std::to_string(check.prefixOtherLine) + ")";
        }
    }
    summary += check.ok() ? "; usable" : "; " + std::to_string(check.problems.size()) + " problem" +
                                             (check.problems.size() == 1 ? "" : "s");
    written = printLine(summary) && written;
    if (!written) {
        report(kMsgFileWrite, "standard output");
        return kExitFailure;
    }
    return check.ok() ? kExitOk : kExitFailure;
}

int convertCommand(const std::string& in, const std::string& out) {
    const std::optional<WordList> list = loadCheckedList(in);
    if (!list) return kExitFailure;
    const std::vector<std::uint8_t> bytes = wordListFileBytes(*list);
    if (out == "-") {
        if (writeAll(stdout, bytes.data(), bytes.size())) return kExitOk;
        report(kMsgFileWrite, "standard output");
        return kExitFailure;
    }
    switch (writeFileAtomically(out, bytes)) {
        case WriteStatus::Ok: return kExitOk;
        case WriteStatus::CreationError: reportOsError(kMsgFileCreation, out, errno); return kExitFailure;
        case WriteStatus::WriteError: reportOsError(kMsgFileWrite, out, errno); return kExitFailure;
    }
    return kExitFailure;
}

}  // namespace

std::optional<WordList> checkedListFromBytes(std::span<const std::uint8_t> bytes, const std::string& name) {
    WordListCheck check = checkWordList(bytes);
    if (!check.ok()) {
        const ProblemLine l = describe(check, check.problems[0], name);
        std::string detail = l.detail;
        if (check.problems.size() > 1) detail += " (and more: morvi list check shows every problem)";
        report(l.text, l.where, detail);
        return std::nullopt;
    }
    return std::move(check.list);
}

std::optional<WordList> loadCheckedList(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (readBounded(path, bytes) != ListRead::Ok) return std::nullopt;
    return checkedListFromBytes(bytes, path == "-" ? "standard input" : path);
}

int listCommand(const std::vector<std::string>& operands) {
    const auto usage = [](std::string_view what) {
        report(what, {}, "try 'morvi --help'");
        return kExitUsage;
    };
    if (operands.empty()) return usage("missing list command: check or convert");
    if (operands[0] == "check") {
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
