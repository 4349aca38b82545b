// Word lists of the C API: loading and checking a list, the shipped list, and
// the words of a handle.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/shipped_word_list.h"
#include "core/word_list_check.h"
#include "engine/explain.h"
#include "engine/word_set.h"
#include "lib/report.h"
#include "lib/word_list_handle.h"
#include "payload/text.h"

namespace morvi {

// Turns the bytes of a word list, from a file or from memory, into a handle, or into a report of
// what is wrong with them. Loading stops at the first problem and gives no handle;
// morvi_word_list_check_memory collects the problems and succeeds even for a bad list. Where a
// word-list function gets a null list, it uses the shipped one, which is made once and shared.
// Results are built aside and stored in the caller's pointer only when complete, and exceptions
// end as a status.
static_assert(MORVI_WORD_LIST_MAX_SIZE == kMaxWordListBytes);

const morvi_word_list* shippedWordList() {
    // The language runs this initializer once, even when threads arrive together. Its result is
    // kept for good, nullptr included: a failed first use is not tried again.
    static const morvi_word_list* const shipped = []() -> const morvi_word_list* {
        try {
            const std::span<const std::uint8_t> bytes = shippedWordListBytes();
            // Bytes the build has already checked are only parsed; otherwise they go through the
            // full check here.
            return new morvi_word_list(shippedWordListCheckedByBuild() ? std::move(parseWordList(bytes).list)
                                                                      : std::move(loadCheckedWordList(bytes).list),
                                       true);
        } catch (...) {
            // Caught inside the initializer: an exception leaving it would pass through the C
            // functions and make the next call start again.
            return nullptr;
        }
    }();
    return shipped;
}

namespace {

// A new handle for the checked list of a file's bytes, or its first problem.
Error adopt(std::span<const std::uint8_t> bytes, morvi_word_list** out) {
    // The handle takes over the parsed list by move, and out is written only on success.
    CheckedWordList checked = loadCheckedWordList(bytes);
    if (!checked.error.ok()) return checked.error;
    *out = new morvi_word_list(std::move(checked.list));
    return {};
}

// A list larger than any list may be, refused before it is read.
Error tooLarge() { return {Status::WordListTooLarge, 0, 0, kMaxWordListBytes}; }

// The same refusal as tooLarge, in the shape wordListProblemDetail needs to word it.
WordListProblem tooLargeProblem() {
    WordListProblem problem;
    problem.kind = WordListProblemKind::TooLarge;
    return problem;
}

// The file named by a UTF-8 path, opened for reading: by its UTF-16 name on
// Windows, where the narrow calls would read the path in the code page.
std::FILE* openForReading(const std::filesystem::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

// Reads a word list file, up to one byte more than any list may have (the
// check refuses that).
Error readListFile(const char* utf8Path, std::vector<std::uint8_t>& bytes) {
    // A path built from char8_t is read as UTF-8 on each platform; plain char would mean the code
    // page on Windows.
    const std::filesystem::path path(std::u8string(reinterpret_cast<const char8_t*>(utf8Path)));
    // Closes the file on every return below. A unique_ptr does not call its deleter for null, so a
    // failed open never reaches fclose.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openForReading(path), &std::fclose);
    if (!file) return {openFailureStatus(path, errno)};
    std::error_code ec;
    // On some systems fopen succeeds on a directory, so an open file is not proof enough. With ec
    // the query does not throw; if it fails, reading goes on.
    if (std::filesystem::is_directory(path, ec)) return {Status::UnknownError};
    // The extra byte tells a full list from one too large: a file at the limit fills all but one
    // byte, and a longer one fills them all, however long it is.
    bytes.resize(kMaxWordListBytes + 1);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
    // fread comes up short both at the end of the file and on a failure; only ferror tells them
    // apart.
    if (std::ferror(file.get())) return {Status::UnknownError};
    bytes.resize(got);
    return {};
}

}  // namespace

}  // namespace morvi

using morvi::report;
using morvi::Status;

// The outcome of one check. The three vectors grow together, so that one index names the same
// problem in each.
struct morvi_list_check {
    std::vector<morvi_error> problems;
    std::vector<std::string> details;  // one a problem
    std::vector<size_t> lines;         // one a problem
    // Handed out by data() without a size, so it must view text that ends in a null character.
    std::string_view form = "";
    bool words_read = false;
    bool unique_prefixes = true;
    // These lines are reported only when unique_prefixes is false.
    size_t prefix_line = 0, prefix_other_line = 0;
    size_t word_count = 0;
};

extern "C" {

const morvi_word_list* morvi_word_list_shipped(void) { return morvi::shippedWordList(); }

int morvi_word_list_load_file(const char* path, morvi_word_list** list, morvi_error* error) {
    if (list) *list = nullptr;
    if (!path || !list) return report(error, Status::NullArgument);
    try {
        std::vector<std::uint8_t> bytes;
        const morvi::Error read = morvi::readListFile(path, bytes);
        // The bytes are judged only if reading went well; otherwise the read error is passed on.
        return report(error, !read.ok() ? read : morvi::adopt(bytes, list));
    } catch (...) {
        return report(error, Status::OutOfMemory);
    }
}

int morvi_word_list_load_memory(const void* bytes, size_t size, morvi_word_list** list, morvi_error* error) {
    if (list) *list = nullptr;
    // Null with size 0 passes as an empty list, left to the check to judge.
    if (!list || (!bytes && size > 0)) return report(error, Status::NullArgument);
    // Refused on its size alone: no byte of it is read.
    if (size > morvi::kMaxWordListBytes) return report(error, morvi::tooLarge());
    try {
        return report(error, morvi::adopt({static_cast<const std::uint8_t*>(bytes), size}, list));
    } catch (...) {
        return report(error, Status::OutOfMemory);
    }
}

int morvi_word_list_file_bytes(const morvi_word_list* list, void** out, size_t* out_size, morvi_error* error) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    if (!out || !out_size) return report(error, Status::NullArgument);
    if (!list) list = morvi_word_list_shipped();
    if (!list) return report(error, Status::OutOfMemory);
    try {
        const std::vector<std::uint8_t> bytes = morvi::wordListFileBytes(list->list);
        // malloc(0) may return null, which would look like running out of memory, so an empty
        // result still asks for one byte.
        void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
        if (!copy) return report(error, Status::OutOfMemory);
        // An empty vector's data() may be null, which memcpy does not allow even for 0 bytes.
        if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
        *out = copy;
        *out_size = bytes.size();
        return report(error, Status::Ok);
    } catch (...) {
        return report(error, Status::OutOfMemory);
    }
}

void morvi_word_list_free(morvi_word_list* list) {
    // The shipped list is shared by all callers and must outlive them, so freeing it does nothing.
    if (list && list != morvi::shippedWordList()) delete list;
}

size_t morvi_word_list_count(const morvi_word_list* list) {
    if (!list) list = morvi_word_list_shipped();
    return list ? list->list.count() : 0;
}

const char* morvi_word_list_word_text(const morvi_word_list* list, size_t index, size_t* size) {
    if (size) *size = 0;
    if (!list) list = morvi_word_list_shipped();
    // An index past the last word gives null and size 0, as does a shipped list that could not be
    // made.
    if (!list || index >= list->utf8.size()) return nullptr;
    if (size) *size = list->utf8[index].size();
    return list->utf8[index].c_str();
}

const char* morvi_word_list_word(const morvi_word_list* list, size_t index, size_t* size) {
    return morvi_word_list_word_text(list, index, size);
}

int morvi_word_list_check_memory(const void* bytes, size_t size, morvi_list_check** check, morvi_error* error) {
    if (check) *check = nullptr;
    if (!check || (!bytes && size > 0)) return report(error, Status::NullArgument);
    try {
        auto made = std::make_unique<morvi_list_check>();
        if (size > morvi::kMaxWordListBytes) {
            // Refused on its size alone, as loading refuses it: no byte of it is read.
            morvi_error e{};
            report(&e, morvi::tooLarge());
            made->problems.push_back(e);
            made->details.push_back(morvi::wordListProblemDetail(morvi::tooLargeProblem(), {}));
            // No line is to blame, but the entry keeps the vectors in step.
            made->lines.push_back(0);
            *check = made.release();
            // Ok means that the check was carried out; the verdict on the list is in the handle.
            return report(error, Status::Ok);
        }
        const morvi::WordListCheck found = morvi::checkWordList({static_cast<const std::uint8_t*>(bytes), size});
        for (const morvi::WordListProblem& p : found.problems) {
            morvi_error e{};
            // Called to fill e, the C form of the problem; the status it returns is not needed
            // here.
            report(&e, morvi::errorOf(p, found.form));
            made->problems.push_back(e);
            made->details.push_back(morvi::wordListProblemDetail(p, found.form));
            made->lines.push_back(p.line);
        }
        made->form = morvi::wordListFormName(found.form);
        // Other problems do not clear this: a list of an accepted form whose first problem is not
        // TooLarge still counts as read.
        made->words_read = morvi::isAcceptedForm(found.form) &&
                           (found.problems.empty() || found.problems[0].kind != morvi::WordListProblemKind::TooLarge);
        made->unique_prefixes = found.uniquePrefixes;
        made->prefix_line = found.prefixLine;
        made->prefix_other_line = found.prefixOtherLine;
        made->word_count = found.wordCount;
        *check = made.release();
        return report(error, Status::Ok);
    } catch (...) {
        return report(error, Status::OutOfMemory);
    }
}

size_t morvi_list_check_problem_count(const morvi_list_check* check) { return check ? check->problems.size() : 0; }

// Points into the handle, whose vectors no longer change, so it holds until morvi_list_check_free.
const morvi_error* morvi_list_check_problem(const morvi_list_check* check, size_t index) {
    return check && index < check->problems.size() ? &check->problems[index] : nullptr;
}

const char* morvi_list_check_detail(const morvi_list_check* check, size_t index, size_t* size) {
    if (size) *size = 0;
    if (!check || index >= check->details.size()) return nullptr;
    if (size) *size = check->details[index].size();
    return check->details[index].c_str();
}

// 0 also answers a null check or an index out of range.
size_t morvi_list_check_line(const morvi_list_check* check, size_t index) {
    return check && index < check->lines.size() ? check->lines[index] : 0;
}

const char* morvi_list_check_form(const morvi_list_check* check) { return check ? check->form.data() : ""; }

int morvi_list_check_words_read(const morvi_list_check* check) { return check && check->words_read ? 1 : 0; }

size_t morvi_list_check_word_count(const morvi_list_check* check) { return check ? check->word_count : 0; }

int morvi_list_check_unique_prefixes(const morvi_list_check* check, size_t* line, size_t* other_line) {
    // Both lines are 0 when the prefixes are unique or check is null; a null check also returns 0,
    // as if they were not unique.
    if (line) *line = check && !check->unique_prefixes ? check->prefix_line : 0;
    if (other_line) *other_line = check && !check->unique_prefixes ? check->prefix_other_line : 0;
    return check && check->unique_prefixes ? 1 : 0;
}

void morvi_list_check_free(morvi_list_check* check) { delete check; }

}  // extern "C"
