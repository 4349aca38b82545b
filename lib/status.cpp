// Status names and messages of the C API, from the one table of statuses.
#include "lib/report.h"

#include "engine/explain.h"
#include "payload/messages.h"

namespace morvi {

// The C API's numbers are the table's.
#define MORVI_SAME(c, s) static_assert(c == static_cast<int>(Status::s))
// The casts between int and Status in this file, report's and the one back in
// morvi_refusal_detail, rely on these equalities. Renumbering one side alone stops the build here.
MORVI_SAME(MORVI_OK, Ok);
MORVI_SAME(MORVI_ERROR_NULL_ARGUMENT, NullArgument);
MORVI_SAME(MORVI_ERROR_INVALID_ARGUMENT, InvalidArgument);
MORVI_SAME(MORVI_ERROR_BUFFER_TOO_SMALL, BufferTooSmall);
MORVI_SAME(MORVI_ERROR_OUT_OF_MEMORY, OutOfMemory);
MORVI_SAME(MORVI_ERROR_CALL_ORDER, CallOrder);
MORVI_SAME(MORVI_ERROR_SIZE_MISMATCH, ByteCountMismatch);
MORVI_SAME(MORVI_ERROR_INVALID_SYMBOL, InvalidSymbol);
MORVI_SAME(MORVI_ERROR_NO_CONVERSION, NoConversion);
MORVI_SAME(MORVI_ERROR_TOO_LONG_FOR_NUMBER, TooLongForNumber);
MORVI_SAME(MORVI_ERROR_UNKNOWN_WORD, UnknownWord);
MORVI_SAME(MORVI_ERROR_NO_WORD_FOR_VALUE, NoWordForValue);
MORVI_SAME(MORVI_ERROR_CHECKSUM_MISMATCH, ChecksumMismatch);
MORVI_SAME(MORVI_ERROR_MALFORMED, Malformed);
MORVI_SAME(MORVI_ERROR_OTHER_FORMAT, OtherFormat);
MORVI_SAME(MORVI_ERROR_TOO_LONG_FOR_CHECK_WORDS, TooLongForCheckWords);
MORVI_SAME(MORVI_ERROR_CHECK_WORDS_MISMATCH, CheckWordsMismatch);
MORVI_SAME(MORVI_ERROR_FORMAT_NOT_TOLD, FormatNotTold);
MORVI_SAME(MORVI_ERROR_VALUE_OUT_OF_RANGE, ValueOutOfRange);
MORVI_SAME(MORVI_ERROR_INVALID_NUMBER, InvalidNumber);
MORVI_SAME(MORVI_ERROR_NO_WORDS, NoWords);
MORVI_SAME(MORVI_ERROR_FILE_NOT_FOUND, FileNotFound);
MORVI_SAME(MORVI_ERROR_PATH_NOT_FOUND, PathNotFound);
// The two sides are tied by number, not by name: this number is UnknownError inside the library.
MORVI_SAME(MORVI_ERROR_READ_FAILED, UnknownError);
MORVI_SAME(MORVI_ERROR_WORD_TOO_LONG, WordTooLong);
MORVI_SAME(MORVI_ERROR_TOO_MANY_WORDS, TooManyWords);
MORVI_SAME(MORVI_ERROR_WORD_LIST_FORM, WordListForm);
MORVI_SAME(MORVI_ERROR_WORD_LIST_TOO_LARGE, WordListTooLarge);
MORVI_SAME(MORVI_ERROR_WORD_LIST_ENCODING, WordListEncoding);
MORVI_SAME(MORVI_ERROR_EMPTY_WORD, EmptyWord);
MORVI_SAME(MORVI_ERROR_SPACE_IN_WORD, SpaceInWord);
MORVI_SAME(MORVI_ERROR_HIDDEN_CHARACTER, HiddenCharacter);
MORVI_SAME(MORVI_ERROR_DUPLICATE_WORD, DuplicateWord);
MORVI_SAME(MORVI_ERROR_TOO_FEW_WORDS, TooFewWords);
MORVI_SAME(MORVI_ERROR_WORD_LIST_NOT_UTF16, WordListNotUtf16);
MORVI_SAME(MORVI_ERROR_NOT_UTF8, NotUtf8);
MORVI_SAME(MORVI_ERROR_NOT_IN_CODE_PAGE, NotInCodePage);
MORVI_SAME(MORVI_ERROR_LONE_SURROGATE, LoneSurrogate);
MORVI_SAME(MORVI_ERROR_FILE_CREATION, FileCreation);
MORVI_SAME(MORVI_ERROR_FILE_WRITE, FileWrite);
MORVI_SAME(MORVI_ERROR_TEXT_HOLDS_NUL, TextHoldsNul);
MORVI_SAME(MORVI_ERROR_TOO_MANY_WORDS_IN_LINE, TooManyWordsInLine);
MORVI_SAME(MORVI_ERROR_INPUT_TOO_LARGE, InputTooLarge);
MORVI_SAME(MORVI_ERROR_OUTPUT_TOO_LARGE, OutputTooLarge);
MORVI_SAME(MORVI_ERROR_INPUT_TOO_LARGE_TO_READ_TWICE, InputTooLargeToReadTwice);
MORVI_SAME(MORVI_ERROR_OUTPUT_IS_INPUT, OutputIsInput);
#undef MORVI_SAME

namespace {
// Every text of the table is a zero-terminated literal.
const char* cText(std::string_view literal) { return literal.empty() ? "" : literal.data(); }
}  // namespace

// Every field is overwritten on each call, for Ok too, so a caller's struct keeps nothing from an
// earlier failure.
int report(morvi_error* error, const Error& e, std::optional<Format> format) {
    if (error) {
        error->status = static_cast<int>(e.status);
        error->offset = e.offset;
        error->length = e.length;
        error->value = e.value;
        // cText passes on the pointer and drops the length, so the view must reach to the end of a
        // zero-terminated text that outlives the call; a part of a longer text would be read on
        // past its end.
        error->message = cText(format ? messageOf(e, *format) : statusMessage(e.status));
    }
    return static_cast<int>(e.status);
}

// Offset, length and value keep their defaults here; a status that has a place or a number to tell
// needs the Error overload.
int report(morvi_error* error, Status status) { return report(error, Error{status}); }

}  // namespace morvi

extern "C" {

unsigned morvi_version_number(void) { return MORVI_VERSION_NUMBER; }

const char* morvi_version_string(void) { return MORVI_VERSION_STRING; }

const char* morvi_status_name(int status) {
    const morvi::StatusEntry* e = morvi::findStatus(status);
    // A number the table lacks still gets a printable name, not nullptr.
    return e ? morvi::cText(e->name) : "MORVI_ERROR_UNKNOWN";
}

const char* morvi_status_message(int status) {
    const morvi::StatusEntry* e = morvi::findStatus(status);
    return e ? morvi::cText(e->message) : "";
}

// Only text is required; name, text_size and error may be null. On Ok the caller owns *text.
int morvi_refusal_detail(int status, uint64_t value, const char* name, char** text, size_t* text_size,
                         morvi_error* error) {
    using morvi::Status;
    // Both outputs are cleared before anything can fail, so a failed call leaves size 0 and, when
    // text is given, a null *text.
    if (text_size) *text_size = 0;
    if (!text) return morvi::report(error, Status::NullArgument);
    *text = nullptr;
    try {
        // The lookup comes first so that only a number in the table is cast to Status. Any other
        // gives an empty detail, which is still Ok: *text is then one zero byte and the size 0.
        const std::string detail =
            morvi::findStatus(status) ? morvi::refusalDetail(static_cast<Status>(status), value, name ? name : "")
                                      : std::string();
        *text = morvi::allocatedCopy(detail);
        // Even an empty detail allocates one byte, so nullptr here can only mean that malloc
        // failed.
        if (!*text) return morvi::report(error, Status::OutOfMemory);
        if (text_size) *text_size = detail.size();
        // This is the outcome of this call, not the status that was asked about.
        return morvi::report(error, Status::Ok);
    } catch (...) {
        // No exception may cross into a C caller. What can throw runs before *text is set, so no
        // buffer is lost here.
        return morvi::report(error, Status::OutOfMemory);
    }
}

}  // extern "C"
