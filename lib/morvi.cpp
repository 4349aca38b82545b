// The C API over the portable core: the text conventions of the library (UTF-8
// in and out), the mapping of the core's failures to status codes with their
// messages and byte positions, and the two ways of handing out the result.
// Nothing may throw across the API: every entry point catches what the core or
// the allocator can throw and turns it into a status.
#include "morvi/morvi.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/repair.h"
#include "core/shipped_word_list.h"
#include "core/stream_codec.h"
#include "core/word_list_check.h"
#include "core/word_list.h"
#include "core/word_reader.h"
#include "core/word_stream.h"
#include "payload/lat_long_text.h"
#include "payload/messages.h"
#include "payload/number.h"
#include "payload/representation.h"
#include "payload/text.h"

// The handle behind every word list call. Its members describe the same words in the same order:
// slot k of `list` is utf8[k]. `list` is declared before the lookups made from it, so they are
// destroyed first and never outlive the words they refer to.
struct morvi_word_list {
    morvi::WordList list;
    std::vector<std::string> utf8;  // the words again in UTF-8, for morvi_word_list_word
    // The lookups of tolerant reading, made with the handle: it is read-only
    // after that, like the rest of the handle, and points into `list`, which
    // never moves again.
    std::unique_ptr<morvi::WordMatcher> matcher;
    // The words in UTF-8 with their perfect-hash index, for the streams and the
    // short direct way of small payloads of bytes; also made with the handle.
    std::unique_ptr<morvi::WordTextTable> table;
};

// A stream context: the core's codec and where the caller is in the order of
// calls. `failure` holds the error that ended the stream, repeated until the
// next begin.
enum class StreamStage { Idle, Running, Finishing, Done };

// One encoding at a time, started by begin and reusable after it ends. `list` is borrowed: freeing
// the encoder leaves the list alone, so a list the caller loaded must outlive the encoder. Once
// `failure` is set, encode and finish report it again before they look at `stage`.
struct morvi_stream_encoder {
    const morvi_word_list* list = nullptr;
    morvi::StreamEncoder core;
    StreamStage stage = StreamStage::Idle;
    // The payload size given to begin, kept here because the size mismatch error hands it back to
    // the caller as its value.
    std::uint64_t announced = 0;
    int failure = MORVI_OK;
    std::uint64_t failureValue = 0;
};

// Runs through the same stages as the encoder and borrows its list in the same way. It also keeps
// the place of a failure, because an unknown word is reported with an offset and a length, and the
// repeated error must name the same place as the first one.
struct morvi_stream_decoder {
    const morvi_word_list* list = nullptr;
    morvi::StreamDecoder core;
    StreamStage stage = StreamStage::Idle;
    int failure = MORVI_OK;
    std::size_t failureOffset = 0, failureLength = 0;
    std::uint64_t failureValue = 0;
};

// Owns every text that the morvi_suggestions_ calls hand out. Those calls return pointers into
// these strings, which stay valid until morvi_suggestions_free, as nothing is added once the
// caller has the object.
struct morvi_suggestions {
    struct Entry {
        std::string line;    // the whole corrected line
        std::string change;  // what was changed, in words
        std::size_t word = 0;
    };
    // The corrected lines in the order in which the repair search gives them, less those that
    // cannot be rendered with the list.
    std::vector<Entry> entries;
    std::vector<std::string> nearest;  // nearest words to the first unknown token
};

namespace {

using morvi::Format;

// The flags the one-call operations accept. A bit outside this mask is refused as an invalid
// argument instead of being ignored, so a caller learns at once that a flag has no effect here.
constexpr unsigned kKnownFlags = MORVI_FLAG_CHECKSUM | MORVI_FLAG_TOLERANT;

// Ties the public id and name of a format to the core's own value for it.
struct FormatEntry {
    int id;
    const char* name;
    Format format;
};

// The single table behind the lookups by id and by name. The names must stay in lower case:
// morvi_format_from_name lowers the caller's text and then compares it exactly, so a capital
// letter here would never match. Note that "bytes" is the public name of the core's Format::File.
constexpr FormatEntry kFormats[] = {
    {MORVI_FORMAT_BINARY, "binary", Format::Binary},   {MORVI_FORMAT_OCTAL, "octal", Format::Octal},
    {MORVI_FORMAT_DECIMAL, "decimal", Format::Decimal}, {MORVI_FORMAT_HEX, "hex", Format::Hex},
    {MORVI_FORMAT_BASE32, "base32", Format::Base32},   {MORVI_FORMAT_BASE64, "base64", Format::Base64},
    {MORVI_FORMAT_BYTES, "bytes", Format::File},       {MORVI_FORMAT_ASCII, "ascii", Format::Ascii},
    {MORVI_FORMAT_ANSI, "ansi", Format::Ansi},         {MORVI_FORMAT_UNICODE, "unicode", Format::Unicode},
    {MORVI_FORMAT_LATLONG, "latlong", Format::LatLong},
};

// Turns a caller's number into a format by searching the table, never by a cast, so an arbitrary
// int cannot become a Format the core does not know. No value means an unknown id, which
// runOperation refuses as an invalid argument.
std::optional<Format> formatOf(int id) {
    for (const FormatEntry& f : kFormats)
        if (f.id == id) return f.format;
    return std::nullopt;
}

// Messages of the library's own statuses; the others use the program's texts.
constexpr const char* kMsgNullArgument = "Missing Argument";
constexpr const char* kMsgInvalidArgument = "Invalid Argument";
constexpr const char* kMsgBufferTooSmall = "Buffer Too Small";
constexpr const char* kMsgOutOfMemory = "Out Of Memory";
constexpr const char* kMsgCallOrder = "Call Out Of Order";
constexpr const char* kMsgSizeMismatch = "Payload Size Mismatch";
// Serves two statuses: a value that has no word during encoding, and a list refused on loading for
// having too few words.
constexpr const char* kMsgNoWordForValue = "Word List Too Short";
// The word-list refusals, as the command line words them.
constexpr const char* kMsgWordTooLong = "Word List Line Too Long";
constexpr const char* kMsgTooManyWords = "Too Many Words In Word List";
constexpr const char* kMsgWordListForm = "Unsupported Word List Form";
constexpr const char* kMsgWordListTooLarge = "Word List Too Large";
constexpr const char* kMsgWordListEncoding = "Word List Not UTF-8";
constexpr const char* kMsgEmptyWord = "Empty Word In Word List";
constexpr const char* kMsgSpaceInWord = "Space In Word List Word";
constexpr const char* kMsgHiddenCharacter = "Hidden Character In Word List Word";
constexpr const char* kMsgDuplicateWord = "Repeated Word In Word List";
// The general text of MORVI_ERROR_INVALID_NUMBER. Faults from decimal and lat-long input carry
// their own, more exact message and do not use it.
constexpr const char* kMsgInvalidNumber = "Invalid Number";
// The text and number refusals, as the command line words them.
constexpr const char* kMsgNotUtf8 = "Text Not UTF-8";
constexpr const char* kMsgNotInCodePage = "Character Not In Code Page 1252";
constexpr const char* kMsgLoneSurrogate = "Lone Surrogate In Text";
constexpr const char* kMsgInvalidDecimal = "Invalid Decimal String";
constexpr const char* kMsgInvalidLatLong = "Invalid Lat-Long String";

// Every message is a zero-terminated literal with static storage: the
// string_views of messages.h all view literals.
const char* cText(std::string_view literal) { return literal.empty() ? "" : literal.data(); }

// The message that belongs to a status alone. It is used when a fault brings no message of its
// own, and the result is never null, so a caller can print it without a check. Several statuses
// may share a text, so programs should tell errors apart by status.
const char* messageOf(int status) {
    switch (status) {
        case MORVI_OK: return "";
        case MORVI_ERROR_NULL_ARGUMENT: return kMsgNullArgument;
        case MORVI_ERROR_INVALID_ARGUMENT: return kMsgInvalidArgument;
        case MORVI_ERROR_BUFFER_TOO_SMALL: return kMsgBufferTooSmall;
        case MORVI_ERROR_OUT_OF_MEMORY: return kMsgOutOfMemory;
        case MORVI_ERROR_CALL_ORDER: return kMsgCallOrder;
        case MORVI_ERROR_SIZE_MISMATCH: return kMsgSizeMismatch;
        case MORVI_ERROR_NO_CONVERSION: return cText(morvi::kMsgNoConversion);
        case MORVI_ERROR_TOO_LONG_FOR_NUMBER: return cText(morvi::kMsgTooLongForNumber);
        case MORVI_ERROR_UNKNOWN_WORD: return cText(morvi::kMsgWrongToken);
        case MORVI_ERROR_NO_WORD_FOR_VALUE: return kMsgNoWordForValue;
        // The program gives one message for every refused stream.
        case MORVI_ERROR_CHECKSUM_MISMATCH:
        case MORVI_ERROR_MALFORMED:
        case MORVI_ERROR_VALUE_OUT_OF_RANGE: return cText(morvi::kMsgChecksumMismatch);
        case MORVI_ERROR_FILE_NOT_FOUND: return cText(morvi::kMsgFileNotFound);
        case MORVI_ERROR_PATH_NOT_FOUND: return cText(morvi::kMsgPathNotFound);
        case MORVI_ERROR_READ_FAILED: return cText(morvi::kMsgUnknownError);
        case MORVI_ERROR_WORD_TOO_LONG: return kMsgWordTooLong;
        case MORVI_ERROR_TOO_MANY_WORDS: return kMsgTooManyWords;
        case MORVI_ERROR_WORD_LIST_FORM: return kMsgWordListForm;
        case MORVI_ERROR_WORD_LIST_TOO_LARGE: return kMsgWordListTooLarge;
        case MORVI_ERROR_WORD_LIST_ENCODING: return kMsgWordListEncoding;
        case MORVI_ERROR_EMPTY_WORD: return kMsgEmptyWord;
        case MORVI_ERROR_SPACE_IN_WORD: return kMsgSpaceInWord;
        case MORVI_ERROR_HIDDEN_CHARACTER: return kMsgHiddenCharacter;
        case MORVI_ERROR_DUPLICATE_WORD: return kMsgDuplicateWord;
        case MORVI_ERROR_TOO_FEW_WORDS: return kMsgNoWordForValue;
        case MORVI_ERROR_INVALID_NUMBER: return kMsgInvalidNumber;
        case MORVI_ERROR_NOT_UTF8: return kMsgNotUtf8;
        case MORVI_ERROR_NOT_IN_CODE_PAGE: return kMsgNotInCodePage;
        case MORVI_ERROR_LONE_SURROGATE: return kMsgLoneSurrogate;
        default: return "Unknown Error";
    }
}

// The outcome of an internal step, success included: a default Fault is MORVI_OK. Many places fill
// it by position, as in Fault{status, offset, length, value}, so the order of the members is part
// of its use. In most faults the offset and length count bytes of the caller's text.
struct Fault {
    int status = MORVI_OK;
    std::size_t offset = 0;
    std::size_t length = 0;
    std::uint64_t value = 0;
    const char* message = nullptr;  // nullptr: the status's own
};

// Copies a fault into the caller's struct, if there is one, and gives back the status, so that an
// entry point can end with `return report(...)`. The fields are overwritten on success too, so no
// old error stays behind. The struct's reserved field is left as it was.
int report(morvi_error* error, const Fault& fault) {
    if (error) {
        error->status = fault.status;
        error->offset = fault.offset;
        error->length = fault.length;
        error->value = fault.value;
        // The pointer is stored, not a copy of the text, so a message must have static storage.
        // The caller never frees it.
        error->message = fault.message ? fault.message : messageOf(fault.status);
    }
    return fault.status;
}

int report(morvi_error* error, int status) { return report(error, Fault{status}); }

// Success, small enough to be written inline where a call costs a fair part of
// the work (the short direct way).
int reportOk(morvi_error* error) { return error ? report(error, Fault{MORVI_OK}) : MORVI_OK; }

// A handle for a parsed list, with the words again in UTF-8: made whole before
// it is handed out, and never written after, so that threads may share it.
morvi_word_list* makeHandle(morvi::WordList&& list) {
    // Held by a unique_ptr until the last step: if an allocation below throws, the half-made
    // handle is destroyed and the entry point reports the lack of memory.
    auto handle = std::make_unique<morvi_word_list>();
    handle->utf8.reserve(list.count());
    // Must come before the move below, which empties `list`. The slot numbers stay the same, so an
    // index into utf8 is also an index into the list.
    for (std::uint32_t k = 0; k < list.count(); ++k) handle->utf8.push_back(morvi::utf16ToUtf8(list.word(k)));
    handle->list = std::move(list);
    // Made from the handle's own copy and not from the parameter: the matcher points into the list
    // it is given, and the parameter is gone when this function returns.
    handle->matcher = std::make_unique<morvi::WordMatcher>(handle->list);
    handle->table = std::make_unique<morvi::WordTextTable>(handle->list);
    return handle.release();
}

// The shipped list, made on first use (nullptr if memory ran out then).
const morvi_word_list* shippedList() {
    // A local static is initialised once even when several threads arrive together, and the others
    // wait for it. The exception is caught inside the lambda, so a failure counts as a finished
    // initialisation: nullptr is kept and later calls do not try again.
    static const morvi_word_list* const shipped = []() -> const morvi_word_list* {
        try {
            return makeHandle(std::move(morvi::loadCheckedWordList(morvi::shippedWordListBytes()).list));
        } catch (...) {
            return nullptr;
        }
    }();
    return shipped;
}

// The status of a core failure, for the word-list statuses.
int statusOf(morvi::Status status) {
    // Covers the failures that loading a list can give. Failures of the stream codecs go through
    // streamFault, and those of a conversion are mapped where they arise.
    switch (status) {
        case morvi::Status::FileNotFound: return MORVI_ERROR_FILE_NOT_FOUND;
        case morvi::Status::PathNotFound: return MORVI_ERROR_PATH_NOT_FOUND;
        case morvi::Status::WordTooLong: return MORVI_ERROR_WORD_TOO_LONG;
        case morvi::Status::TooManyWords: return MORVI_ERROR_TOO_MANY_WORDS;
        case morvi::Status::WordListForm: return MORVI_ERROR_WORD_LIST_FORM;
        case morvi::Status::WordListTooLarge: return MORVI_ERROR_WORD_LIST_TOO_LARGE;
        case morvi::Status::WordListEncoding: return MORVI_ERROR_WORD_LIST_ENCODING;
        case morvi::Status::EmptyWord: return MORVI_ERROR_EMPTY_WORD;
        case morvi::Status::SpaceInWord: return MORVI_ERROR_SPACE_IN_WORD;
        case morvi::Status::HiddenCharacter: return MORVI_ERROR_HIDDEN_CHARACTER;
        case morvi::Status::DuplicateWord: return MORVI_ERROR_DUPLICATE_WORD;
        case morvi::Status::TooFewWords: return MORVI_ERROR_TOO_FEW_WORDS;
        // Any other failure is reported as a failed read.
        default: return MORVI_ERROR_READ_FAILED;
    }
}

// A new handle for the checked list of a file's bytes, or its first problem.
Fault adopt(std::span<const std::uint8_t> bytes, morvi_word_list** out) {
    // Checks the whole list before a handle is made. On a problem `out` is left as it was, which
    // is null, because both load calls clear it first.
    morvi::CheckedWordList checked = morvi::loadCheckedWordList(bytes);
    if (!checked.error.ok()) {
        const morvi::Error& e = checked.error;
        // The place and value of the first problem are passed on unchanged, so the caller can
        // point into the bytes of the list.
        return Fault{statusOf(e.status), e.offset, e.length, e.value};
    }
    *out = makeHandle(std::move(checked.list));
    return Fault{};
}

// Reads a word list file, up to one byte more than any list may have (the
// check refuses that). Missing file and missing folder are told apart.
Fault readListFile(const char* path, std::vector<std::uint8_t>& bytes) {
    // The deleter closes the file on every way out. A unique_ptr does not call its deleter for a
    // null pointer, so a failed open needs no special care.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    // Saved straight after the open, because the file system calls below may change errno.
    const int openError = errno;
    std::error_code ec;
    if (!file) {
        if (openError == ENOENT) {
            // A bare file name such as "words.txt" has an empty parent, which means the current
            // folder: that counts as existing, so the fault is the missing file. For
            // "lists/words.txt" the folder is looked up: if "lists" is not there, the path is what
            // was not found.
            const std::filesystem::path parent = std::filesystem::path(path).parent_path();
            return Fault{parent.empty() || std::filesystem::is_directory(parent, ec) ? MORVI_ERROR_FILE_NOT_FOUND
                                                                                      : MORVI_ERROR_PATH_NOT_FOUND};
        }
        // ENOTDIR means that a part of the path which should be a folder is a file. Other causes,
        // such as missing permission, count as a failed read.
        return Fault{openError == ENOTDIR ? MORVI_ERROR_PATH_NOT_FOUND : MORVI_ERROR_READ_FAILED};
    }
    // On some systems a folder can be opened like a file and fails only when it is read, so it is
    // refused here by name. The error_code form of is_directory is used because it reports trouble
    // without throwing.
    if (std::filesystem::is_directory(path, ec)) return Fault{MORVI_ERROR_READ_FAILED};
    // The one extra byte tells a file of exactly the largest size from a longer one: the longer
    // one fills the buffer and is refused by the check, without being read to its end.
    bytes.resize(morvi::kMaxWordListBytes + 1);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
    // A short read alone is normal, as it marks the end of the file. Only ferror separates that
    // from a read that broke off, which must not be taken for a shorter list.
    if (std::ferror(file.get())) return Fault{MORVI_ERROR_READ_FAILED};
    bytes.resize(got);
    return Fault{};
}


// Decimal digits to their payload, the whole unsigned 64-bit range (decoding
// prints the number unsigned, so every number comes back as it was given).
Fault decimalPayload(std::string_view text, morvi::Payload& payload) {
    // The result is complete or refused: `payload` is written only when the whole text was read as
    // a number. A character that is no digit is reported with its place, an empty text with offset
    // and length 0, and a number too large with the length the reader gives.
    const morvi::DecimalRead read = morvi::readDecimalText(text);
    switch (read.fault) {
        case morvi::DecimalRead::Fault::None: break;
        case morvi::DecimalRead::Fault::Empty: return Fault{MORVI_ERROR_INVALID_NUMBER, 0, 0, 0, kMsgInvalidDecimal};
        case morvi::DecimalRead::Fault::NotDigit:
            return Fault{MORVI_ERROR_INVALID_SYMBOL, read.offset, read.length, 0, kMsgInvalidDecimal};
        case morvi::DecimalRead::Fault::TooLarge:
            return Fault{MORVI_ERROR_INVALID_NUMBER, 0, read.length, 0, kMsgInvalidDecimal};
    }
    // The number becomes a payload through the same helper as the packed lat-long value, and
    // decodeStream reads it back with payloadToValue.
    payload = morvi::valueToPayload(read.value);
    return Fault{};
}

// UTF-8 text that a conversion would change (not UTF-8, or a character code page
// 1252 lacks) is refused, never altered.
Fault checkText(std::string_view text, bool codePage1252) {
    // The place found is already in bytes of the UTF-8 text and needs no mapping. With
    // `codePage1252` false only the encoding of the text is checked, which suits formats that can
    // carry any character.
    const morvi::TextFault fault = morvi::checkUtf8Text(text, codePage1252);
    switch (fault.kind) {
        case morvi::TextFault::Kind::None: return Fault{};
        case morvi::TextFault::Kind::NotUtf8:
            return Fault{MORVI_ERROR_NOT_UTF8, fault.at.offset, fault.at.length, 0, kMsgNotUtf8};
        case morvi::TextFault::Kind::NotInCodePage:
            return Fault{MORVI_ERROR_NOT_IN_CODE_PAGE, fault.at.offset, fault.at.length, 0, kMsgNotInCodePage};
    }
    return Fault{};
}

// Goes from text to words in three steps: the format's text becomes a payload, the payload a
// stream of word values, and the values words of the list. Each step can refuse, and `words` is
// written only at the very end, so a fault leaves no partial line.
Fault encodeToWords(const morvi_word_list* list, Format format, std::string_view input,
                    unsigned flags, std::string& words) {
    // Tolerance is a way of reading words: encode has none to read.
    if ((flags & MORVI_FLAG_TOLERANT) != 0) return Fault{MORVI_ERROR_INVALID_ARGUMENT};
    const bool checksum = (flags & MORVI_FLAG_CHECKSUM) != 0;
    morvi::PayloadResult result;
    if (format == Format::Decimal) {
        // Decimal does not go through encodeRepresentation: its own reader gives the exact place
        // of a wrong character and takes the whole unsigned 64-bit range.
        if (const Fault f = decimalPayload(input, result.payload); f.status != MORVI_OK) return f;
    } else if (format == Format::LatLong) {
        // The checked reading: a field it cannot hold is refused, not wrapped.
        if (const Fault f = checkText(input, true); f.status != MORVI_OK) return f;
        // The text is checked first, so every character has one code page byte. This is what lets
        // a character offset found in the converted text be mapped back to the input below.
        const morvi::LatLongRead read = morvi::readLatLongText(morvi::utf8ToCp1252(input));
        if (!read.error.ok()) {
            const morvi::Utf8Span at = morvi::utf8SpanOfCharacter(input, read.error.offset);
            // Only the start of the refused field is given. The length stays 0 and `value` carries
            // what the reader reports.
            return Fault{MORVI_ERROR_INVALID_NUMBER, at.offset, 0, read.error.value, kMsgInvalidLatLong};
        }
        result.payload = morvi::valueToPayload(morvi::packLatLong(read.coordinate));
    } else {
        switch (morvi::textFormOf(format)) {
            case morvi::TextForm::Bytes:
                // Bytes are taken as they are, with no check of the text: zero bytes and data that
                // is not UTF-8 are valid here.
                result.payload = morvi::bytesToPayload(std::span<const std::uint8_t>(
                    reinterpret_cast<const std::uint8_t*>(input.data()), input.size()));
                break;
            case morvi::TextForm::Wide:
                if (const Fault f = checkText(input, false); f.status != MORVI_OK) return f;
                // The converted text is a temporary that lives to the end of this statement. The
                // view of it must not be kept any longer, so only the result is stored.
                result = morvi::encodeRepresentation(format, std::u16string_view(morvi::utf8ToUtf16(input)));
                break;
            case morvi::TextForm::Narrow:
                // ASCII and ANSI carry the text itself: refused rather than changed.
                // The radix alphabets refuse any character they lack on their own.
                if (format == Format::Ascii || format == Format::Ansi) {
                    // Without this check a character that code page 1252 lacks would be changed by
                    // the conversion below, and decoding would give back another text than the one
                    // encoded.
                    if (const Fault f = checkText(input, true); f.status != MORVI_OK) return f;
                }
                result = morvi::encodeRepresentation(format, std::string_view(morvi::utf8ToCp1252(input)));
                break;
            case morvi::TextForm::None:
                return Fault{MORVI_ERROR_NO_CONVERSION};
        }
    }
    if (!result.ok()) {
        // The default for a failed conversion. It names no place, because only a refused symbol
        // has one.
        Fault fault{MORVI_ERROR_NO_CONVERSION};
        if (result.error.status == morvi::Status::InvalidSymbol) {
            // The core counts characters of the code page text, one per UTF-8
            // sequence of the input.
            const morvi::Utf8Span at = morvi::utf8SpanOfCharacter(input, result.error.offset);
            // For the hex text "12€" the core reports character 2. The euro sign is one byte in
            // the code page but three in UTF-8, so the caller gets offset 2 and length 3.
            fault = Fault{MORVI_ERROR_INVALID_SYMBOL, at.offset, at.length};
        }
        // The core's message depends on the format as well as on the error, so it is set here and
        // takes the place of the status's own.
        fault.message = cText(morvi::failureMessage(result.error, format));
        return fault;
    }
    morvi::WordStream stream;
    if (!morvi::encodeWordStream(result.payload, checksum, stream).ok()) return Fault{MORVI_ERROR_NO_CONVERSION};
    // The word values are complete by now, so the payload is dropped before the text is built, and
    // the two need not be held together.
    result.payload = morvi::Payload();
    std::u16string text;
    // A list may be valid and still too short for this payload. The value without a word is handed
    // to the caller, who can see from it how far the list would have to reach.
    if (const morvi::Error e = morvi::renderWords(stream, list->list, text); !e.ok())
        return Fault{MORVI_ERROR_NO_WORD_FOR_VALUE, 0, 0, e.value};
    words = morvi::utf16ToUtf8(text);
    return Fault{};
}

// The byte offset and length of word number `index` (from 0) of the UTF-8 line.
// The words are split at the same spaces in UTF-8 as in UTF-16: a space byte is
// always a space of its own, never a part of another sequence.
Fault unknownWordAt(std::string_view words, std::size_t index) {
    // For "able anger oxx" and index 2 the loop moves the start to 5 and then to 11. No space
    // follows, so the end is 14, the size of the line, and the fault has offset 11 and length 3.
    // The index must be that of an existing token, as the search for spaces is not checked.
    std::size_t start = 0;
    for (std::size_t k = 0; k < index; ++k) start = words.find(' ', start) + 1;
    std::size_t end = words.find(' ', start);
    if (end == std::string_view::npos) end = words.size();
    return Fault{MORVI_ERROR_UNKNOWN_WORD, start, end - start};
}

// The byte offset in valid UTF-8 text of the UTF-16 unit `unit` (a sequence of
// four bytes is two units).
std::size_t byteOfUnit(std::string_view text, std::size_t unit) {
    // For the text "aé😀b" and unit 4 the steps are one unit in 1 byte, one unit in 2 bytes and two
    // units in 4 bytes, which gives byte 7, the place of "b".
    std::size_t i = 0;
    for (std::size_t units = 0; i < text.size() && units < unit;) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The first byte alone tells the length of a sequence. This holds only for valid UTF-8,
        // which is why readTolerant checks the text before it calls here.
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        units += length == 4 ? 2 : 1;
        i += length;
    }
    // A unit at or past the end gives the size of the text, so the end of the last token is a
    // valid offset.
    return i < text.size() ? i : text.size();
}

// The words as people type them (see core/word_reader.h). Offsets are kept
// in bytes of the caller's text, so text that is not UTF-8 is refused first:
// it has no offsets to give back. The first unknown token is the fault, with
// its number (from 1) in `value`.
Fault readTolerant(const morvi_word_list* list, std::string_view words, morvi::WordReading& reading) {
    // Only the encoding is checked. A character outside code page 1252 is allowed, since a word of
    // the list may hold one.
    if (const Fault f = checkText(words, false); f.status != MORVI_OK) return f;
    morvi::readWords(morvi::utf8ToUtf16(words), *list->matcher, reading);
    // The reader goes through the whole line even when a token is unknown. The reading then holds
    // every token for the repair search, while the fault below names only the first.
    if (reading.ok()) return Fault{};
    const morvi::UnknownToken& u = reading.unknown.front();
    const std::size_t start = byteOfUnit(words, u.offset);
    // The end is mapped by itself and not derived from the length, because a length in UTF-16
    // units differs from one in bytes as soon as the token holds an accent.
    const std::size_t end = byteOfUnit(words, u.offset + u.length);
    return Fault{MORVI_ERROR_UNKNOWN_WORD, start, end - start, u.tokenNumber};
}

// The exact words, one space between them. When a word is unknown and
// `whole` is set, the rest of the line is read too, each token either a word
// as it is or unknown, for the repair search.
Fault readExact(const morvi_word_list* list, std::string_view words, morvi::WordReading& reading, bool whole) {
    // The usual case ends here with the values in the stream. On failure the parser gives the
    // number of the unknown word, counted from 0, in parse.value.
    const morvi::Error parse = morvi::parseWordTokens(morvi::utf8ToUtf16(words), list->list, reading.stream);
    if (parse.ok()) return Fault{};
    const Fault fault = unknownWordAt(words, static_cast<std::size_t>(parse.value));
    if (!whole) return fault;
    // Starts afresh, so that nothing the failed parse may have left in the stream is counted twice
    // by the loop below.
    reading = morvi::WordReading();
    for (std::size_t start = 0;;) {
        // Splits at single spaces, as the exact rules do: in "a  b" the two spaces enclose an
        // empty token, which is looked up like any other. A space at the end of the line gives an
        // empty last token in the same way.
        std::size_t end = words.find(' ', start);
        if (end == std::string_view::npos) end = words.size();
        const std::u16string token = morvi::utf8ToUtf16(words.substr(start, end - start));
        const std::optional<morvi::WordMatch> match = list->matcher->match(token);
        // The matcher also knows looser matches. Only an exact one counts here, because a word
        // that merely resembles one of the list is an error under the exact rules.
        if (match && match->kind == morvi::MatchKind::Exact) {
            reading.stream.indices.push_back(match->slot);
        } else {
            // The placeholder keeps the later words at their own positions, which the numbers of
            // the suggested changes depend on.
            reading.stream.indices.push_back(morvi::WordReading::kUnknownValue);
            // Only the first unknown tokens are kept with their text, so a long line of nonsense
            // takes little memory. unknownCount still counts them all.
            if (reading.unknown.size() < morvi::WordReading::kKeptUnknown)
                reading.unknown.push_back(morvi::UnknownToken{reading.stream.count(), start, end - start, token});
            ++reading.unknownCount;
        }
        if (end == words.size()) break;
        start = end + 1;
    }
    return fault;
}

// The payload of word values, in the format's text.
Fault decodeStream(const morvi::WordStream& stream, Format format, bool checksum, std::string& out) {
    // The payload is rebuilt first and turned into text only after the checksum, if asked for, has
    // been verified. The format matters already in that first step, because the number of bits in
    // a symbol decides how the stream is cut up.
    morvi::Payload payload;
    switch (morvi::decodeWordStream(stream, *morvi::symbolBitsFor(format), checksum, payload).status) {
        case morvi::Status::Ok: break;
        case morvi::Status::ChecksumMismatch: return Fault{MORVI_ERROR_CHECKSUM_MISMATCH};
        case morvi::Status::ValueOutOfRange: return Fault{MORVI_ERROR_VALUE_OUT_OF_RANGE};
        // Other failures of the stream mean that its words are known but do not form a valid
        // payload.
        default: return Fault{MORVI_ERROR_MALFORMED};
    }
    if (format == Format::File) {
        // The bytes go out untouched, so the result may contain zero bytes. Callers must use the
        // size given back and not the closing zero.
        out.assign(payload.bytes.begin(), payload.bytes.end());
        return Fault{};
    }
    if (format == Format::Decimal) {
        // Decimal is printed from the 64-bit value. A payload that does not fit one has no number
        // to show, so it is refused, never cut short.
        const std::optional<std::uint64_t> v = morvi::payloadToValue(payload);
        if (!v) return Fault{MORVI_ERROR_TOO_LONG_FOR_NUMBER};
        out = std::to_string(*v);
        return Fault{};
    }
    const morvi::RenderResult rendered = morvi::renderRepresentation(format, payload);
    if (!rendered.ok()) {
        // A payload too long for a number keeps a status of its own, since it often means that the
        // words were made in another format. The message again depends on the format.
        Fault fault{rendered.error.status == morvi::Status::TooLongForNumber ? MORVI_ERROR_TOO_LONG_FOR_NUMBER
                                                                            : MORVI_ERROR_NO_CONVERSION};
        fault.message = cText(morvi::failureMessage(rendered.error, format));
        return fault;
    }
    if (morvi::textFormOf(format) == morvi::TextForm::Wide) {
        const std::size_t lone = morvi::findLoneSurrogate(rendered.wide);
        // Half of a surrogate pair has no UTF-8 form, so the text is refused as a whole. The place
        // refers to the decoded UTF-16 data, as the words have none for it: a lone surrogate at
        // unit 3 is reported at byte 6 with length 2.
        if (lone < rendered.wide.size()) return Fault{MORVI_ERROR_LONE_SURROGATE, 2 * lone, 2, 0, kMsgLoneSurrogate};
        out = morvi::utf16ToUtf8(rendered.wide);
    } else {
        out = morvi::cp1252ToUtf8(rendered.narrow);
    }
    return Fault{};
}

Fault decodeFromWords(const morvi_word_list* list, Format format, std::string_view words, unsigned flags,
                      std::string& out) {
    morvi::WordReading reading;
    // Without the tolerant flag the first unknown word ends the reading, as no suggestions are
    // made here. diagnose passes true for the last argument to have the rest of the line as well.
    const Fault read = (flags & MORVI_FLAG_TOLERANT) != 0 ? readTolerant(list, words, reading)
                                                          : readExact(list, words, reading, false);
    if (read.status != MORVI_OK) return read;
    return decodeStream(reading.stream, format, (flags & MORVI_FLAG_CHECKSUM) != 0, out);
}

std::string wordText(const morvi_word_list* list, std::uint32_t slot) {
    // A slot outside the list, such as the mark of an unknown word, gives an empty text and no
    // access past the end.
    return slot < list->utf8.size() ? list->utf8[slot] : std::string();
}

// A change of a suggestion, as a person reads it: "word 3: anger → able".
std::string changeText(const morvi::Change& c, const morvi::WordReading& reading, const morvi_word_list* list) {
    // Only the first unknown token is passed on. With none, the line had known words but did not
    // verify, and the text is empty.
    const std::string token = reading.unknown.empty() ? std::string() : morvi::utf16ToUtf8(reading.unknown.front().token);
    return morvi::describeChange(c, token, [&](std::uint32_t slot) { return wordText(list, slot); });
}

// Decodes as decodeFromWords does, and on a fault of the words gathers what
// may help: the nearest words to the first unknown token and, with the
// checksum on, the corrected lines that verify.
Fault diagnose(const morvi_word_list* list, Format format, std::string_view words, unsigned flags,
               morvi_suggestions& found) {
    // Kept apart from the other flags because it is needed twice: to verify the line itself, and
    // to decide whether repairs can be searched for at all.
    const bool checksum = (flags & MORVI_FLAG_CHECKSUM) != 0;
    morvi::WordReading reading;
    Fault fault = (flags & MORVI_FLAG_TOLERANT) != 0 ? readTolerant(list, words, reading)
                                                     : readExact(list, words, reading, true);
    // Text that is not UTF-8 was never split into tokens, so there is nothing to compare with the
    // list.
    if (fault.status == MORVI_ERROR_NOT_UTF8) return fault;
    if (fault.status == MORVI_OK) {
        std::string out;
        // Reached only when every word is known. The decoded text is thrown away: this call wants
        // the fault, such as a checksum that does not match.
        fault = decodeStream(reading.stream, format, checksum, out);
    }
    // A line that decodes has no suggestions, and `found` stays empty.
    if (fault.status == MORVI_OK) return fault;
    if (!reading.unknown.empty())
        for (const std::uint32_t slot : list->matcher->nearest(reading.unknown.front().token))
            found.nearest.push_back(wordText(list, slot));
    // Without a checksum nothing could tell a right repair from a wrong one, so none are offered.
    // The limit on the number of words bounds the search, which grows with the length of the line.
    if (checksum && reading.tokenCount() <= morvi::kMaxRepairWords) {
        for (const morvi::Suggestion& s :
             morvi::suggestRepairs(reading, *list->matcher, *morvi::symbolBitsFor(format))) {
            std::u16string line;
            // A candidate the list cannot express is skipped, since it could not be shown to the
            // user.
            if (!morvi::renderWords(s.stream, list->list, line).ok()) continue;
            found.entries.push_back({morvi::utf16ToUtf8(line), changeText(s.change, reading, list), s.change.word});
        }
    }
    return fault;
}

// The common shape of the three operations: encodeToWords and decodeFromWords give a string,
// diagnose gives suggestions. It lets runOperation check the arguments of all three in one place.
template <class Out>
using Operation = Fault (*)(const morvi_word_list*, Format, std::string_view, unsigned, Out&);

// Checks the arguments every operation shares and runs it, the result in `out`.
template <class Out>
Fault runOperation(Operation<Out> operation, const morvi_word_list* list, int formatId, const void* input,
                   std::size_t inputSize, unsigned flags, Out& out) {
    // A null input is allowed only with size 0, which stands for an empty text.
    if (!input && inputSize > 0) return Fault{MORVI_ERROR_NULL_ARGUMENT};
    const std::optional<Format> format = formatOf(formatId);
    if (!format || (flags & ~kKnownFlags) != 0) return Fault{MORVI_ERROR_INVALID_ARGUMENT};
    if (!list) list = shippedList();
    // A caller who passes no list gets the shipped one. If that could not be made, the cause is
    // taken to be a lack of memory.
    if (!list) return Fault{MORVI_ERROR_OUT_OF_MEMORY};
    const std::string_view text(static_cast<const char*>(input), inputSize);
    // An empty input is passed as a default view, whatever pointer came with it, so the operations
    // need not think about that pointer.
    return operation(list, *format, inputSize > 0 ? text : std::string_view(), flags, out);
}

// The general way into the caller's buffer. The result is built in a string first and copied only
// when it fits together with its closing zero. The caller's buffer is therefore untouched on any
// error, at the price of one more copy.
int intoBuffer(Operation<std::string> operation, const morvi_word_list* list, int format, const void* input,
               std::size_t inputSize, unsigned flags, void* out, std::size_t capacity, std::size_t* outSize,
               morvi_error* error) {
    // Cleared before anything can fail, so that a caller who ignores the status does not read an
    // old size.
    if (outSize) *outSize = 0;
    try {
        // A null buffer with capacity 0 is a valid question for the size: it always ends below in
        // MORVI_ERROR_BUFFER_TOO_SMALL with the size filled in.
        if (!outSize || (!out && capacity > 0)) return report(error, MORVI_ERROR_NULL_ARGUMENT);
        std::string result;
        const Fault fault = runOperation(operation, list, format, input, inputSize, flags, result);
        if (fault.status != MORVI_OK) return report(error, fault);
        // A result of 5 bytes needs a capacity of 6. With 5 the call is refused and gives back the
        // size 5, without the zero, so the caller must add one before trying again. This test also
        // keeps a null `out` away from the copy below.
        if (capacity < result.size() + 1) {
            *outSize = result.size();
            return report(error, MORVI_ERROR_BUFFER_TOO_SMALL);
        }
        std::memcpy(out, result.data(), result.size());
        static_cast<char*>(out)[result.size()] = '\0';
        *outSize = result.size();
        return report(error, MORVI_OK);
    } catch (const std::bad_alloc&) {
        return report(error, MORVI_ERROR_OUT_OF_MEMORY);
    } catch (...) {
        // Exceptions of other types are reported with the same status, because none may cross the
        // C boundary.
        return report(error, MORVI_ERROR_OUT_OF_MEMORY);
    }
}

// Does the same work for a caller who does not know the size. On success the buffer belongs to the
// caller, and on any failure the pointer is null and the size 0, so there is nothing to free.
int intoAllocation(Operation<std::string> operation, const morvi_word_list* list, int format, const void* input,
                   std::size_t inputSize, unsigned flags, void** out, std::size_t* outSize,
                   morvi_error* error) {
    if (out) *out = nullptr;
    if (outSize) *outSize = 0;
    try {
        if (!out || !outSize) return report(error, MORVI_ERROR_NULL_ARGUMENT);
        std::string result;
        const Fault fault = runOperation(operation, list, format, input, inputSize, flags, result);
        if (fault.status != MORVI_OK) return report(error, fault);
        // Allocated with malloc and not new, because morvi_free gives it back with std::free. The
        // extra byte holds the closing zero, so even an empty result has a buffer that is not
        // null.
        auto* buffer = static_cast<char*>(std::malloc(result.size() + 1));
        if (!buffer) return report(error, MORVI_ERROR_OUT_OF_MEMORY);
        std::memcpy(buffer, result.data(), result.size());
        buffer[result.size()] = '\0';
        *out = buffer;
        *outSize = result.size();
        return report(error, MORVI_OK);
    } catch (...) {
        return report(error, MORVI_ERROR_OUT_OF_MEMORY);
    }
}

// The short direct way for small payloads of bytes, the common case of a
// program that turns keys or ids into words: no allocation, no conversion to
// UTF-16, the text written straight from the list's table. It is taken only
// where it gives what the general way gives; anything else (a list short of
// words, a line that does not decode plainly, a large payload) goes the general
// way, which also names every fault.
constexpr std::size_t kDirectBytes = 1024;
// Size of the stack buffer of encodeDirect. A payload below the byte limit can still need more
// text than this, because the length of the words depends on the list, and then the general way
// takes over.
constexpr std::size_t kDirectText = 3072;  // a frame under a page

bool directCase(int format, unsigned flags, const void* input, std::size_t inputSize, const void* out,
                std::size_t capacity, const std::size_t* outSize) {
    // Also makes the null checks for the two direct functions, which use the pointers without
    // testing them again. A call that fails any of them goes to the general way and gets its error
    // there.
    return format == MORVI_FORMAT_BYTES && (flags & ~MORVI_FLAG_CHECKSUM) == 0 && outSize &&
           (input || inputSize == 0) && (out || capacity == 0);
}

// MORVI_OK or MORVI_ERROR_BUFFER_TOO_SMALL when the direct way took the call,
// -1 when the general way must.
int encodeDirect(const morvi_word_list* list, const void* input, std::size_t inputSize, unsigned flags,
                 char* out, std::size_t capacity, std::size_t* outSize, morvi_error* error) {
    if (inputSize > kDirectBytes) return -1;
    if (!list) list = shippedList();
    // Once the list is known to have a word for every value, the encoding below cannot meet one
    // without a word, so it needs no path for that failure.
    if (!list || !list->table->complete()) return -1;
    const bool checksum = (flags & MORVI_FLAG_CHECKSUM) != 0;
    const std::size_t bound = morvi::encodedBytesBound(*list->table, inputSize, checksum);
    char local[kDirectText];
    // The comparison is strict to leave a byte for the closing zero. With a bound of 100 a
    // capacity of 101 is written directly, while 100 goes through the local buffer, since the real
    // text may be shorter and still fit.
    char* dst = capacity > bound ? out : bound <= sizeof local ? local : nullptr;
    if (!dst) return -1;
    const std::size_t n = morvi::encodeWholeBytes(
        *list->table, {static_cast<const std::uint8_t*>(input), inputSize}, checksum, dst);
    *outSize = n;
    // Can be true only when the text was written to the local buffer, as a direct write had more
    // room than the bound. The caller's buffer is thus never left with half a result.
    if (capacity < n + 1) return report(error, MORVI_ERROR_BUFFER_TOO_SMALL);
    if (dst != out) std::memcpy(out, dst, n);
    out[n] = '\0';
    return reportOk(error);
}

int decodeDirect(const morvi_word_list* list, const char* words, std::size_t wordsSize, unsigned flags,
                 void* out, std::size_t capacity, std::size_t* outSize, morvi_error* error) {
    // An empty line and a long one are left to the general way. The upper limit also sets the size
    // of the array below.
    if (wordsSize == 0 || wordsSize > morvi::kMaxWholeBytesText) return -1;
    if (!list) list = shippedList();
    if (!list) return -1;
    // Sized at compile time for the longest text let in above, so decoding cannot run past its
    // end. The bytes reach the caller's buffer only after the whole line was accepted.
    std::uint8_t local[morvi::decodedBytesBound(morvi::kMaxWholeBytesText)];
    const std::optional<std::size_t> n = morvi::decodeWholeBytes(
        *list->table, {words, wordsSize}, (flags & MORVI_FLAG_CHECKSUM) != 0, local);
    // No value covers every reason for refusal, from an unknown word to a wrong checksum. The
    // general way reads the line again and names the reason.
    if (!n) return -1;
    *outSize = *n;
    if (capacity < *n + 1) return report(error, MORVI_ERROR_BUFFER_TOO_SMALL);
    // The usual payload is a few bytes: fixed blocks, which the compiler writes
    // inline, the last overlapping the one before.
    auto* to = static_cast<char*>(out);
    if (*n >= 16) {
        // For 40 bytes the loop copies 0 to 15 and 16 to 31, then stops as 48 is past the end. The
        // last copy starts at 24 and writes 24 to 39, so bytes 24 to 31 are written twice with the
        // same values. For exactly 16 bytes the loop does nothing and the last copy does it all.
        for (std::size_t i = 0; i + 16 < *n; i += 16) std::memcpy(to + i, local + i, 16);
        std::memcpy(to + *n - 16, local + *n - 16, 16);
    } else {
        // Fewer than 16 bytes cannot use the blocks: the start of the last one, n - 16, would lie
        // before the buffer.
        std::memcpy(to, local, *n);
    }
    to[*n] = '\0';
    return reportOk(error);
}

// The checks every stream step shares: the buffers are whole and consistent.
int checkBuffers(const morvi_in_buffer* in, const morvi_out_buffer* out) {
    // `in` may be null because the finish calls have no input; the two calls that need it test for
    // that themselves. A null pointer inside a buffer is accepted when its size is 0.
    if (!out || (!out->dst && out->size > 0) || (in && !in->src && in->size > 0)) return MORVI_ERROR_NULL_ARGUMENT;
    // The core takes size minus pos as the room left, and with pos past size that difference would
    // wrap round to a huge number. Equal values are fine and mean a full or used-up buffer.
    if (out->pos > out->size || (in && in->pos > in->size)) return MORVI_ERROR_INVALID_ARGUMENT;
    return MORVI_OK;
}

// The status and place of a failure of the core's stream codecs.
Fault streamFault(const morvi::Error& e, std::uint64_t announced) {
    // Shared by both directions, so some cases arise in one of them only. The decoder passes 0 for
    // `announced`, which only the size mismatch uses.
    switch (e.status) {
        case morvi::Status::NoWordForValue: return Fault{MORVI_ERROR_NO_WORD_FOR_VALUE, 0, 0, e.value};
        case morvi::Status::ByteCountMismatch: return Fault{MORVI_ERROR_SIZE_MISMATCH, 0, 0, announced};
        // The core counts words from 0; the library's word numbers start at 1.
        case morvi::Status::UnknownWord: return Fault{MORVI_ERROR_UNKNOWN_WORD, e.offset, e.length, e.value + 1};
        case morvi::Status::ValueOutOfRange: return Fault{MORVI_ERROR_VALUE_OUT_OF_RANGE, 0, 0, e.value};
        case morvi::Status::ChecksumMismatch: return Fault{MORVI_ERROR_CHECKSUM_MISMATCH};
        case morvi::Status::Malformed: return Fault{MORVI_ERROR_MALFORMED};
        // A status without a case of its own is reported as an invalid argument.
        default: return Fault{MORVI_ERROR_INVALID_ARGUMENT};
    }
}

// Remembers the error before reporting it, which is what ends the stream: later calls see
// `failure` and repeat it until begin clears it. Only status and value are stored, and the
// repeated error has offset and length 0.
int failEncoder(morvi_stream_encoder* enc, const morvi::Error& e, morvi_error* error) {
    const Fault f = streamFault(e, enc->announced);
    enc->failure = f.status;
    enc->failureValue = f.value;
    return report(error, f);
}

// Stores all four parts of the fault, so repeatFailure can report it exactly as it was the first
// time.
int failDecoder(morvi_stream_decoder* dec, const morvi::Error& e, morvi_error* error) {
    const Fault f = streamFault(e, 0);
    dec->failure = f.status;
    dec->failureOffset = f.offset;
    dec->failureLength = f.length;
    dec->failureValue = f.value;
    return report(error, f);
}

// Both helpers make copies. The core moves the position in its copy, so the caller of a stream
// step must write pos back into the public struct afterwards.
morvi::InBuffer coreIn(const morvi_in_buffer& in) { return {in.src, in.size, in.pos}; }
morvi::OutBuffer coreOut(const morvi_out_buffer& out) { return {out.dst, out.size, out.pos}; }

}  // namespace

extern "C" {

unsigned morvi_version_number(void) { return MORVI_VERSION_NUMBER; }

const char* morvi_version_string(void) { return MORVI_VERSION_STRING; }

// Gives the constant's name for logs, as opposed to the readable message in the error struct. A
// number that is no status gets a name too, so the result is never null.
const char* morvi_status_name(int status) {
    switch (status) {
        case MORVI_OK: return "MORVI_OK";
        case MORVI_ERROR_NULL_ARGUMENT: return "MORVI_ERROR_NULL_ARGUMENT";
        case MORVI_ERROR_INVALID_ARGUMENT: return "MORVI_ERROR_INVALID_ARGUMENT";
        case MORVI_ERROR_BUFFER_TOO_SMALL: return "MORVI_ERROR_BUFFER_TOO_SMALL";
        case MORVI_ERROR_OUT_OF_MEMORY: return "MORVI_ERROR_OUT_OF_MEMORY";
        case MORVI_ERROR_CALL_ORDER: return "MORVI_ERROR_CALL_ORDER";
        case MORVI_ERROR_SIZE_MISMATCH: return "MORVI_ERROR_SIZE_MISMATCH";
        case MORVI_ERROR_INVALID_SYMBOL: return "MORVI_ERROR_INVALID_SYMBOL";
        case MORVI_ERROR_NO_CONVERSION: return "MORVI_ERROR_NO_CONVERSION";
        case MORVI_ERROR_TOO_LONG_FOR_NUMBER: return "MORVI_ERROR_TOO_LONG_FOR_NUMBER";
        case MORVI_ERROR_UNKNOWN_WORD: return "MORVI_ERROR_UNKNOWN_WORD";
        case MORVI_ERROR_NO_WORD_FOR_VALUE: return "MORVI_ERROR_NO_WORD_FOR_VALUE";
        case MORVI_ERROR_CHECKSUM_MISMATCH: return "MORVI_ERROR_CHECKSUM_MISMATCH";
        case MORVI_ERROR_MALFORMED: return "MORVI_ERROR_MALFORMED";
        case MORVI_ERROR_VALUE_OUT_OF_RANGE: return "MORVI_ERROR_VALUE_OUT_OF_RANGE";
        case MORVI_ERROR_FILE_NOT_FOUND: return "MORVI_ERROR_FILE_NOT_FOUND";
        case MORVI_ERROR_PATH_NOT_FOUND: return "MORVI_ERROR_PATH_NOT_FOUND";
        case MORVI_ERROR_READ_FAILED: return "MORVI_ERROR_READ_FAILED";
        case MORVI_ERROR_WORD_TOO_LONG: return "MORVI_ERROR_WORD_TOO_LONG";
        case MORVI_ERROR_TOO_MANY_WORDS: return "MORVI_ERROR_TOO_MANY_WORDS";
        case MORVI_ERROR_WORD_LIST_FORM: return "MORVI_ERROR_WORD_LIST_FORM";
        case MORVI_ERROR_WORD_LIST_TOO_LARGE: return "MORVI_ERROR_WORD_LIST_TOO_LARGE";
        case MORVI_ERROR_WORD_LIST_ENCODING: return "MORVI_ERROR_WORD_LIST_ENCODING";
        case MORVI_ERROR_EMPTY_WORD: return "MORVI_ERROR_EMPTY_WORD";
        case MORVI_ERROR_SPACE_IN_WORD: return "MORVI_ERROR_SPACE_IN_WORD";
        case MORVI_ERROR_HIDDEN_CHARACTER: return "MORVI_ERROR_HIDDEN_CHARACTER";
        case MORVI_ERROR_DUPLICATE_WORD: return "MORVI_ERROR_DUPLICATE_WORD";
        case MORVI_ERROR_TOO_FEW_WORDS: return "MORVI_ERROR_TOO_FEW_WORDS";
        case MORVI_ERROR_INVALID_NUMBER: return "MORVI_ERROR_INVALID_NUMBER";
        case MORVI_ERROR_NOT_UTF8: return "MORVI_ERROR_NOT_UTF8";
        case MORVI_ERROR_NOT_IN_CODE_PAGE: return "MORVI_ERROR_NOT_IN_CODE_PAGE";
        case MORVI_ERROR_LONE_SURROGATE: return "MORVI_ERROR_LONE_SURROGATE";
        default: return "MORVI_ERROR_UNKNOWN";
    }
}

// Compares without regard to ASCII letter case and accepts two further names: "file" for bytes and
// "lat-long" for latlong. So "Lat-Long" gives MORVI_FORMAT_LATLONG, whose own name
// morvi_format_name spells "latlong". An unknown or null name gives 0.
int morvi_format_from_name(const char* name) {
    if (!name) return 0;
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (lower == "file") return MORVI_FORMAT_BYTES;
    if (lower == "lat-long") return MORVI_FORMAT_LATLONG;
    for (const FormatEntry& f : kFormats)
        if (lower == f.name) return f.id;
    return 0;
}

const char* morvi_format_name(int format) {
    for (const FormatEntry& f : kFormats)
        if (f.id == format) return f.name;
    return nullptr;
}

const morvi_word_list* morvi_word_list_shipped(void) { return shippedList(); }

int morvi_word_list_load_file(const char* path, morvi_word_list** list, morvi_error* error) {
    // Cleared first, so the caller's pointer is null after every failure and can be passed to
    // morvi_word_list_free without harm.
    if (list) *list = nullptr;
    if (!path || !list) return report(error, MORVI_ERROR_NULL_ARGUMENT);
    try {
        std::vector<std::uint8_t> bytes;
        const Fault read = readListFile(path, bytes);
        // A file that could not be read is reported as such, and adopt is not called. Otherwise
        // the outcome of the check is the result.
        return report(error, read.status != MORVI_OK ? read : adopt(bytes, list));
    } catch (...) {
        return report(error, MORVI_ERROR_OUT_OF_MEMORY);
    }
}

int morvi_word_list_load_memory(const void* bytes, size_t size, morvi_word_list** list, morvi_error* error) {
    if (list) *list = nullptr;
    // Null bytes with size 0 pass this test: an empty list is judged by the word list check like
    // any other.
    if (!list || (!bytes && size > 0)) return report(error, MORVI_ERROR_NULL_ARGUMENT);
    try {
        return report(error, adopt(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(bytes), size), list));
    } catch (...) {
        return report(error, MORVI_ERROR_OUT_OF_MEMORY);
    }
}

void morvi_word_list_free(morvi_word_list* list) {
    // The shipped list is shared by the whole process and lives until its end, so a request to
    // free it is ignored. A loaded list must no longer be in use by any stream context when it is
    // freed.
    if (list && list != shippedList()) delete list;
}

size_t morvi_word_list_count(const morvi_word_list* list) {
    if (!list) list = morvi_word_list_shipped();
    return list ? list->list.count() : 0;
}

// The pointer leads into the handle and stays valid until the list is freed. An index past the end
// gives nullptr and size 0, so a caller can also walk the list until nullptr comes back.
const char* morvi_word_list_word(const morvi_word_list* list, size_t index, size_t* size) {
    if (size) *size = 0;
    if (!list) list = morvi_word_list_shipped();
    if (!list || index >= list->utf8.size()) return nullptr;
    if (size) *size = list->utf8[index].size();
    return list->utf8[index].c_str();
}

int morvi_encode(const morvi_word_list* list, int format, const void* input, size_t input_size,
                 unsigned flags, char* out, size_t out_capacity, size_t* out_size, morvi_error* error) {
    if (directCase(format, flags, input, input_size, out, out_capacity, out_size)) {
        const int status = encodeDirect(list, input, input_size, flags, out, out_capacity, out_size, error);
        // A negative status means that the direct way declined. It has then written nothing the
        // caller may rely on, and the general way starts from the beginning.
        if (status >= 0) return status;
    }
    return intoBuffer(encodeToWords, list, format, input, input_size, flags, out, out_capacity, out_size, error);
}

int morvi_encode_alloc(const morvi_word_list* list, int format, const void* input, size_t input_size,
                       unsigned flags, char** out, size_t* out_size, morvi_error* error) {
    // Tested here because intoAllocation is given the address of a local pointer and could not
    // notice that the caller's is null. The local is needed since a char** must not be passed as a
    // void**.
    if (!out) {
        if (out_size) *out_size = 0;
        return report(error, MORVI_ERROR_NULL_ARGUMENT);
    }
    void* buffer = nullptr;
    const int status = intoAllocation(encodeToWords, list, format, input, input_size, flags, &buffer, out_size, error);
    *out = static_cast<char*>(buffer);
    return status;
}

int morvi_decode(const morvi_word_list* list, int format, const char* words, size_t words_size,
                 unsigned flags, void* out, size_t out_capacity, size_t* out_size, morvi_error* error) {
    if (directCase(format, flags, words, words_size, out, out_capacity, out_size)) {
        const int status = decodeDirect(list, words, words_size, flags, out, out_capacity, out_size, error);
        if (status >= 0) return status;
    }
    return intoBuffer(decodeFromWords, list, format, words, words_size, flags, out, out_capacity, out_size, error);
}

int morvi_decode_alloc(const morvi_word_list* list, int format, const char* words, size_t words_size,
                       unsigned flags, void** out, size_t* out_size, morvi_error* error) {
    return intoAllocation(decodeFromWords, list, format, words, words_size, flags, out, out_size, error);
}

void morvi_free(void* buffer) { std::free(buffer); }

// Reports the fault that decoding has, and with it whatever may help to correct the line. The
// status is that of the line itself: finding suggestions does not turn it into a success.
int morvi_decode_suggest(const morvi_word_list* list, int format, const char* words, size_t words_size,
                         unsigned flags, morvi_suggestions** suggestions, morvi_error* error) {
    if (suggestions) *suggestions = nullptr;
    try {
        if (!suggestions) return report(error, MORVI_ERROR_NULL_ARGUMENT);
        auto found = std::make_unique<morvi_suggestions>();
        const Fault fault = runOperation<morvi_suggestions>(diagnose, list, format, words, words_size, flags, *found);
        switch (fault.status) {
            case MORVI_ERROR_NULL_ARGUMENT:
            case MORVI_ERROR_INVALID_ARGUMENT:
            case MORVI_ERROR_OUT_OF_MEMORY: break;
            // The object is handed over for every outcome that concerns the line, MORVI_OK
            // included, where it is empty. The caller must therefore free it on success as well.
            // For the three statuses above the line was never judged, and the pointer stays null.
            default: *suggestions = found.release();
        }
        return report(error, fault);
    } catch (...) {
        return report(error, MORVI_ERROR_OUT_OF_MEMORY);
    }
}

size_t morvi_suggestions_count(const morvi_suggestions* suggestions) {
    return suggestions ? suggestions->entries.size() : 0;
}

namespace {
// Turns an entry, or null for an index out of range, into the pointer and size the caller gets.
// This keeps the accessors alike: out of range gives nullptr and size 0.
const char* entryText(const std::string* text, size_t* size) {
    if (size) *size = text ? text->size() : 0;
    return text ? text->c_str() : nullptr;
}
}  // namespace

const char* morvi_suggestions_line(const morvi_suggestions* suggestions, size_t index, size_t* size) {
    const bool in = suggestions && index < suggestions->entries.size();
    return entryText(in ? &suggestions->entries[index].line : nullptr, size);
}

const char* morvi_suggestions_change(const morvi_suggestions* suggestions, size_t index, size_t* size) {
    const bool in = suggestions && index < suggestions->entries.size();
    return entryText(in ? &suggestions->entries[index].change : nullptr, size);
}

// Gives 0 for an index out of range or a null object.
size_t morvi_suggestions_word(const morvi_suggestions* suggestions, size_t index) {
    return suggestions && index < suggestions->entries.size() ? suggestions->entries[index].word : 0;
}

size_t morvi_suggestions_nearest_count(const morvi_suggestions* suggestions) {
    return suggestions ? suggestions->nearest.size() : 0;
}

const char* morvi_suggestions_nearest(const morvi_suggestions* suggestions, size_t index, size_t* size) {
    const bool in = suggestions && index < suggestions->nearest.size();
    return entryText(in ? &suggestions->nearest[index] : nullptr, size);
}

void morvi_suggestions_free(morvi_suggestions* suggestions) { delete suggestions; }


uint8_t morvi_crc8(uint8_t crc, const void* data, size_t size) {
    // An empty piece leaves the checksum as it is. Data can thus be given in pieces, with the
    // result of one call passed as `crc` to the next.
    if (!data || size == 0) return crc;
    return morvi::crc8Continue(crc, {static_cast<const std::uint8_t*>(data), size});
}

int morvi_stream_encoder_create(const morvi_word_list* list, morvi_stream_encoder** encoder, morvi_error* error) {
    if (encoder) *encoder = nullptr;
    if (!encoder) return report(error, MORVI_ERROR_NULL_ARGUMENT);
    if (!list) list = shippedList();
    if (!list) return report(error, MORVI_ERROR_OUT_OF_MEMORY);
    // The nothrow form returns null when memory runs out, so this function needs no try block
    // around the allocation.
    auto* made = new (std::nothrow) morvi_stream_encoder;
    if (!made) return report(error, MORVI_ERROR_OUT_OF_MEMORY);
    // The context is still Idle here: begin must succeed before the first encode call.
    made->list = list;
    *encoder = made;
    return report(error, MORVI_OK);
}

void morvi_stream_encoder_free(morvi_stream_encoder* encoder) { delete encoder; }

int morvi_stream_encoder_begin(morvi_stream_encoder* encoder, unsigned flags, uint64_t payload_size, uint8_t crc,
                               morvi_error* error) {
    if (!encoder) return report(error, MORVI_ERROR_NULL_ARGUMENT);
    // Streams know only the checksum flag. Tolerant reading is refused, not ignored, and the
    // context keeps the state it had before the call.
    if ((flags & ~MORVI_FLAG_CHECKSUM) != 0) return report(error, MORVI_ERROR_INVALID_ARGUMENT);
    // Set back before the core is started: if that fails, the context is Idle and not in the
    // middle of an older stream, and encode is refused as out of order.
    encoder->stage = StreamStage::Idle;
    encoder->failure = MORVI_OK;
    encoder->announced = payload_size;
    const bool checksum = (flags & MORVI_FLAG_CHECKSUM) != 0;
    try {
        // The size and the checksum are asked for at the start, before any payload was seen, so
        // the caller must know both beforehand. With the checksum off, the caller's crc is
        // replaced by 0 and has no effect.
        const morvi::Error e =
            encoder->core.begin(*encoder->list->table, {8, checksum, payload_size, 0, checksum ? crc : std::uint8_t{0}});
        // A size the stream's bit count cannot hold.
        if (!e.ok()) return report(error, MORVI_ERROR_INVALID_ARGUMENT);
    } catch (...) {
        return report(error, MORVI_ERROR_OUT_OF_MEMORY);
    }
    encoder->stage = StreamStage::Running;
    return report(error, MORVI_OK);
}

int morvi_stream_encode(morvi_stream_encoder* encoder, morvi_in_buffer* in, morvi_out_buffer* out,
                        morvi_error* error) {
    if (!encoder || !in) return report(error, MORVI_ERROR_NULL_ARGUMENT);
    if (const int bad = checkBuffers(in, out)) return report(error, bad);
    // Stands before the test of the stage: a stream that failed should go on naming its first
    // error, not complain about the order of calls.
    if (encoder->failure != MORVI_OK) return report(error, Fault{encoder->failure, 0, 0, encoder->failureValue});
    // Encoding is possible only between begin and the first finish that succeeds. More payload
    // after that is refused.
    if (encoder->stage != StreamStage::Running) return report(error, MORVI_ERROR_CALL_ORDER);
    morvi::InBuffer i = coreIn(*in);
    morvi::OutBuffer o = coreOut(*out);
    const morvi::Error e = encoder->core.encode(i, o);
    // The positions are written back before the error is looked at, so the caller sees how far the
    // input was used even when this step failed.
    in->pos = i.pos;
    out->pos = o.pos;
    return e.ok() ? report(error, MORVI_OK) : failEncoder(encoder, e, error);
}

// Ends the stream and writes what the core still holds. With a small buffer this takes several
// calls: the caller empties the buffer and calls again until `remaining` is 0.
int morvi_stream_encode_finish(morvi_stream_encoder* encoder, morvi_out_buffer* out, size_t* remaining,
                               morvi_error* error) {
    if (remaining) *remaining = 0;
    if (!encoder || !remaining) return report(error, MORVI_ERROR_NULL_ARGUMENT);
    if (const int bad = checkBuffers(nullptr, out)) return report(error, bad);
    if (encoder->failure != MORVI_OK) return report(error, Fault{encoder->failure, 0, 0, encoder->failureValue});
    if (encoder->stage == StreamStage::Idle) return report(error, MORVI_ERROR_CALL_ORDER);
    morvi::OutBuffer o = coreOut(*out);
    morvi::Error e;
    const std::size_t left = encoder->core.finish(o, e);
    out->pos = o.pos;
    if (!e.ok()) return failEncoder(encoder, e, error);
    // Either stage refuses further input, while finish itself may be called again in both.
    encoder->stage = left > 0 ? StreamStage::Finishing : StreamStage::Done;
    *remaining = left;
    return report(error, MORVI_OK);
}

int morvi_stream_decoder_create(const morvi_word_list* list, morvi_stream_decoder** decoder, morvi_error* error) {
    if (decoder) *decoder = nullptr;
    if (!decoder) return report(error, MORVI_ERROR_NULL_ARGUMENT);
    if (!list) list = shippedList();
    if (!list) return report(error, MORVI_ERROR_OUT_OF_MEMORY);
    auto* made = new (std::nothrow) morvi_stream_decoder;
    if (!made) return report(error, MORVI_ERROR_OUT_OF_MEMORY);
    made->list = list;
    *decoder = made;
    return report(error, MORVI_OK);
}

void morvi_stream_decoder_free(morvi_stream_decoder* decoder) { delete decoder; }

int morvi_stream_decoder_begin(morvi_stream_decoder* decoder, unsigned flags, morvi_error* error) {
    if (!decoder) return report(error, MORVI_ERROR_NULL_ARGUMENT);
    if ((flags & ~MORVI_FLAG_CHECKSUM) != 0) return report(error, MORVI_ERROR_INVALID_ARGUMENT);
    // As in the encoder, the old stream is given up before the new one starts, so a begin that
    // fails leaves nothing half open. The stored offsets need no reset, as they are read only
    // while `failure` is set.
    decoder->stage = StreamStage::Idle;
    decoder->failure = MORVI_OK;
    try {
        if (!decoder->core.begin(*decoder->list->table, 8, (flags & MORVI_FLAG_CHECKSUM) != 0).ok())
            return report(error, MORVI_ERROR_INVALID_ARGUMENT);
    } catch (...) {
        return report(error, MORVI_ERROR_OUT_OF_MEMORY);
    }
    decoder->stage = StreamStage::Running;
    return report(error, MORVI_OK);
}

namespace {
int repeatFailure(const morvi_stream_decoder* d, morvi_error* error) {
    return report(error, Fault{d->failure, d->failureOffset, d->failureLength, d->failureValue});
}
}  // namespace

int morvi_stream_decode(morvi_stream_decoder* decoder, morvi_in_buffer* in, morvi_out_buffer* out,
                        morvi_error* error) {
    if (!decoder || !in) return report(error, MORVI_ERROR_NULL_ARGUMENT);
    if (const int bad = checkBuffers(in, out)) return report(error, bad);
    // A refused line stays refused: the remaining words cannot bring the decoder back to life, and
    // the caller gets the same place and value with each call.
    if (decoder->failure != MORVI_OK) return repeatFailure(decoder, error);
    if (decoder->stage != StreamStage::Running) return report(error, MORVI_ERROR_CALL_ORDER);
    morvi::InBuffer i = coreIn(*in);
    morvi::OutBuffer o = coreOut(*out);
    morvi::Error e;
    try {
        e = decoder->core.decode(i, o);  // a refused token is copied for the core's callers
    } catch (...) {
        return report(error, MORVI_ERROR_OUT_OF_MEMORY);
    }
    in->pos = i.pos;
    out->pos = o.pos;
    // Success here says only that the words so far are known and were taken. The end of the stream
    // is judged in finish, so the output must not be relied on before that succeeds.
    return e.ok() ? report(error, MORVI_OK) : failDecoder(decoder, e, error);
}

int morvi_stream_decode_finish(morvi_stream_decoder* decoder, morvi_out_buffer* out, size_t* remaining,
                               morvi_error* error) {
    if (remaining) *remaining = 0;
    if (!decoder || !remaining) return report(error, MORVI_ERROR_NULL_ARGUMENT);
    if (const int bad = checkBuffers(nullptr, out)) return report(error, bad);
    if (decoder->failure != MORVI_OK) return repeatFailure(decoder, error);
    if (decoder->stage == StreamStage::Idle) return report(error, MORVI_ERROR_CALL_ORDER);
    // A call after the end is harmless: it reports success with `remaining` 0 and does not run the
    // core's closing checks again.
    if (decoder->stage == StreamStage::Done) return report(error, MORVI_OK);
    morvi::OutBuffer o = coreOut(*out);
    bool done = false;
    morvi::Error e;
    try {
        // The exact rules: a line break after the last word is no part of a line.
        e = decoder->core.finish(o, done, false);
    } catch (...) {
        return report(error, MORVI_ERROR_OUT_OF_MEMORY);
    }
    out->pos = o.pos;
    if (!e.ok()) return failDecoder(decoder, e, error);
    // The core tells only whether it is done, not how many bytes are left. So `remaining` is a
    // plain sign here, 1 for "call again", and not a size to allocate.
    decoder->stage = done ? StreamStage::Done : StreamStage::Finishing;
    *remaining = done ? 0 : 1;
    return report(error, MORVI_OK);
}

}  // extern "C"
