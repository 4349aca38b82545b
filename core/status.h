// How an operation ended: one status for every module and every front end, with
// the detail that says where. This file is the one table of statuses: each has
// its number (the value of the C API's morvi_status, which never changes), its
// C enumerator name, the message a user is shown and what the error's offset,
// length and value hold for it. The library's status names and messages, the
// command line's messages and the window's texts are all taken from here.
//
// Returned by value; nothing in the portable code throws for bad input, and
// nothing here knows about process exit codes or message boxes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace morvi {

enum class Status : int {
    Ok = 0,

    // The caller's side of a call.
    NullArgument = 1,
    InvalidArgument = 2,
    BufferTooSmall = 3,
    OutOfMemory = 4,
    CallOrder = 5,
    ByteCountMismatch = 6,

    // Payload representations and lines of words.
    InvalidSymbol = 10,
    NoConversion = 11,
    TooLongForNumber = 12,
    UnknownWord = 13,
    NoWordForValue = 14,
    ChecksumMismatch = 15,
    Malformed = 16,
    ValueOutOfRange = 17,
    InvalidNumber = 18,
    NoWords = 19,

    // Word lists and files.
    FileNotFound = 20,
    PathNotFound = 21,
    UnknownError = 22,
    WordTooLong = 23,
    TooManyWords = 24,
    WordListForm = 25,
    WordListTooLarge = 26,
    WordListEncoding = 27,
    EmptyWord = 28,
    SpaceInWord = 29,
    HiddenCharacter = 30,
    DuplicateWord = 31,
    TooFewWords = 32,
    WordListNotUtf16 = 33,

    // Text that would not come through unchanged.
    NotUtf8 = 40,
    NotInCodePage = 41,
    LoneSurrogate = 42,

    // Writing a result (the front ends; the library writes no file).
    FileCreation = 50,
    FileWrite = 51,

    // Limits of a front end that shows its output in an edit of its own (the
    // window): asked for through ConvertOptions, never met otherwise.
    TextHoldsNul = 52,
    TooManyWordsInLine = 53,

    // Limits and checks of a front end that reads its input as a stream (the
    // command line): never met by the library.
    InputTooLarge = 54,
    OutputTooLarge = 55,
    InputTooLargeToReadTwice = 56,
    OutputIsInput = 57,

    // Check words.
    OtherFormat = 60,
    TooLongForCheckWords = 61,
    CheckWordsMismatch = 62,
    FormatNotTold = 63,

    // Other names of the same statuses, for the modules that raise them.
    InvalidLatLong = InvalidNumber,     // a lat-long text that cannot be held exactly
    InvalidPayload = InvalidArgument,   // a payload or setup the encoder cannot frame
};

// One row of the table.
struct StatusEntry {
    Status status;
    std::string_view name;     // the C enumerator ("MORVI_ERROR_UNKNOWN_WORD")
    std::string_view brief;    // a short lower-case name for logs ("unknown word")
    std::string_view message;  // what a user is shown ("Wrong Token used")
    std::string_view details;  // what offset, length and value hold
};

inline constexpr StatusEntry kStatusTable[] = {
    {Status::Ok, "MORVI_OK", "ok", "", ""},
    {Status::NullArgument, "MORVI_ERROR_NULL_ARGUMENT", "null argument", "Missing Argument",
     "a required pointer is NULL"},
    {Status::InvalidArgument, "MORVI_ERROR_INVALID_ARGUMENT", "invalid argument", "Invalid Argument",
     "an unknown format or flag, or a payload size a stream cannot frame"},
    {Status::BufferTooSmall, "MORVI_ERROR_BUFFER_TOO_SMALL", "buffer too small", "Buffer Too Small",
     "the size needed is in *out_size"},
    {Status::OutOfMemory, "MORVI_ERROR_OUT_OF_MEMORY", "out of memory", "Not Enough Memory", ""},
    {Status::CallOrder, "MORVI_ERROR_CALL_ORDER", "call out of order", "Call Out Of Order", ""},
    {Status::ByteCountMismatch, "MORVI_ERROR_SIZE_MISMATCH", "byte count mismatch", "Payload Size Mismatch",
     "value: the number of payload bytes announced"},
    {Status::InvalidSymbol, "MORVI_ERROR_INVALID_SYMBOL", "invalid symbol", "Invalid Symbol",
     "offset, length: the character outside the format's alphabet (the format names its message)"},
    {Status::NoConversion, "MORVI_ERROR_NO_CONVERSION", "no conversion", "No Conversion For This Format", ""},
    {Status::TooLongForNumber, "MORVI_ERROR_TOO_LONG_FOR_NUMBER", "too long for a number",
     "Data Too Long For This Format", "a decimal or lat-long payload of more than 64 bits"},
    {Status::UnknownWord, "MORVI_ERROR_UNKNOWN_WORD", "unknown word", "Wrong Token used",
     "offset, length: the token; value: its number, from 1 (0 when not counted)"},
    {Status::NoWordForValue, "MORVI_ERROR_NO_WORD_FOR_VALUE", "no word for value", "No Word For Value",
     "value: the value the list has no word for"},
    {Status::ChecksumMismatch, "MORVI_ERROR_CHECKSUM_MISMATCH", "checksum mismatch", "Data Checksum Mismatch", ""},
    {Status::Malformed, "MORVI_ERROR_MALFORMED", "malformed word stream", "Words Too Few For Their Header",
     "the words end before the data their header announces"},
    {Status::ValueOutOfRange, "MORVI_ERROR_VALUE_OUT_OF_RANGE", "word value out of range", "Word Carries No Data",
     "value: the word value, 1024 or more; offset: the word's position, from 0"},
    {Status::InvalidNumber, "MORVI_ERROR_INVALID_NUMBER", "invalid number", "Invalid Number",
     "a decimal out of range or a lat-long that cannot be read; value: the lat-long field (1-8) or 0; "
     "offset: where the reading went wrong (the format names its message)"},
    {Status::NoWords, "MORVI_ERROR_NO_WORDS", "no words", "No Words To Decode", "the input holds no word"},
    {Status::FileNotFound, "MORVI_ERROR_FILE_NOT_FOUND", "file not found", "LC Error #0 File Not Found", ""},
    {Status::PathNotFound, "MORVI_ERROR_PATH_NOT_FOUND", "path not found", "LC Error #1 Path Not Found", ""},
    {Status::UnknownError, "MORVI_ERROR_READ_FAILED", "unknown error", "LC Error #2 Unknown Error",
     "the file exists but cannot be read"},
    {Status::WordTooLong, "MORVI_ERROR_WORD_TOO_LONG", "word too long", "Word List Line Too Long",
     "value: the line, from 1; offset: the unit past the limit"},
    {Status::TooManyWords, "MORVI_ERROR_TOO_MANY_WORDS", "too many words", "Too Many Words In Word List",
     "value: the number of word lines"},
    {Status::WordListForm, "MORVI_ERROR_WORD_LIST_FORM", "unsupported word list form", "Unsupported Word List Form",
     "value: the form the file is in"},
    {Status::WordListTooLarge, "MORVI_ERROR_WORD_LIST_TOO_LARGE", "word list too large", "Word List Too Large",
     "value: the limit in bytes"},
    {Status::WordListEncoding, "MORVI_ERROR_WORD_LIST_ENCODING", "word list encoding", "Word List Not UTF-8",
     "value: the line, from 1; offset: the byte in the line, from 1"},
    {Status::EmptyWord, "MORVI_ERROR_EMPTY_WORD", "empty word", "Empty Word In Word List", "value: the line"},
    {Status::SpaceInWord, "MORVI_ERROR_SPACE_IN_WORD", "space in word", "Space In Word List Word",
     "value: the line; offset: the character, from 1"},
    {Status::HiddenCharacter, "MORVI_ERROR_HIDDEN_CHARACTER", "hidden character in word",
     "Hidden Character In Word List Word", "value: the line; offset: the character, from 1"},
    {Status::DuplicateWord, "MORVI_ERROR_DUPLICATE_WORD", "repeated word", "Repeated Word In Word List",
     "value: the line; offset: the line of its first occurrence"},
    {Status::TooFewWords, "MORVI_ERROR_TOO_FEW_WORDS", "too few words", "Word List Too Short",
     "value: the number of words"},
    {Status::WordListNotUtf16, "MORVI_ERROR_WORD_LIST_NOT_UTF16", "word list not UTF-16", "Word List Not UTF-16",
     "a lone surrogate in a UTF-16 list; value: the line; offset: the unit in the line, from 1"},
    {Status::NotUtf8, "MORVI_ERROR_NOT_UTF8", "not UTF-8", "Text Not UTF-8",
     "offset, length: the first byte that starts no UTF-8 character"},
    {Status::NotInCodePage, "MORVI_ERROR_NOT_IN_CODE_PAGE", "not in code page 1252",
     "Character Not In Code Page 1252", "offset, length: the character"},
    {Status::LoneSurrogate, "MORVI_ERROR_LONE_SURROGATE", "lone surrogate", "Lone Surrogate In Text",
     "offset, length: the unit in the decoded UTF-16 (bytes)"},
    {Status::FileCreation, "MORVI_ERROR_FILE_CREATION", "file creation error", "File Creation Error",
     "the output file cannot be made or replaced"},
    {Status::FileWrite, "MORVI_ERROR_FILE_WRITE", "file write error", "File Write Error",
     "writing the output failed"},
    {Status::TextHoldsNul, "MORVI_ERROR_TEXT_HOLDS_NUL", "text holds a NUL",
     "Decoded Text Holds A NUL Character",
     "decoded text that an edit would end at its first NUL; offset: the NUL (bytes)"},
    {Status::TooManyWordsInLine, "MORVI_ERROR_TOO_MANY_WORDS_IN_LINE", "too many words in line", "Too Many Words",
     "value: the most words a line may have"},
    {Status::InputTooLarge, "MORVI_ERROR_INPUT_TOO_LARGE", "input too large", "Input Too Large",
     "a text read whole past the program's limit; value: the limit in bytes"},
    {Status::OutputTooLarge, "MORVI_ERROR_OUTPUT_TOO_LARGE", "output too large", "Output Too Large",
     "decoded text past the program's limit; value: the limit in bytes"},
    {Status::InputTooLargeToReadTwice, "MORVI_ERROR_INPUT_TOO_LARGE_TO_READ_TWICE", "input too large to read twice",
     "Input Too Large To Read Twice",
     "input that cannot be read twice (a pipe) past what the program holds; value: the limit in bytes"},
    {Status::OutputIsInput, "MORVI_ERROR_OUTPUT_IS_INPUT", "output is input", "Output Is The Input",
     "the output would be written into the file being read"},
    {Status::OtherFormat, "MORVI_ERROR_OTHER_FORMAT", "made in another format", "Words Made In Another Format",
     "value: the library id of the format the check words say the line was made in"},
    {Status::TooLongForCheckWords, "MORVI_ERROR_TOO_LONG_FOR_CHECK_WORDS", "too long for check words",
     "Too Long For Check Words", "value: the most words a line with check words may have, check words included"},
    {Status::CheckWordsMismatch, "MORVI_ERROR_CHECK_WORDS_MISMATCH", "check words mismatch",
     "Check Words Do Not Agree", "value: the number of check words read"},
    {Status::FormatNotTold, "MORVI_ERROR_FORMAT_NOT_TOLD", "format not told", "Words Do Not Tell Their Format",
     "a line without check words decoded with the format auto"},
};

// The row of a status number, as an index into the table; -1 for a number that
// is no status.
constexpr int statusRow(int code) {
    for (int i = 0; i < static_cast<int>(std::size(kStatusTable)); ++i)
        if (static_cast<int>(kStatusTable[i].status) == code) return i;
    return -1;
}

// The row of a status number; nullptr for a number that is no status.
inline const StatusEntry* findStatus(int code) {
    const int row = statusRow(code);
    return row < 0 ? nullptr : &kStatusTable[row];
}

// The message of a status ("Wrong Token used"); "" for Ok.
constexpr std::string_view statusMessage(Status status) {
    const int row = statusRow(static_cast<int>(status));
    return row < 0 ? std::string_view() : kStatusTable[row].message;
}

// A short lower-case English name of the status ("unknown word", "checksum
// mismatch"), for logs and details; never empty.
constexpr std::string_view statusName(Status status) {
    const int row = statusRow(static_cast<int>(status));
    return row < 0 ? std::string_view("unknown status") : kStatusTable[row].brief;
}

// A status with where it happened: offset, length and value as the table says.
struct Error {
    Status status = Status::Ok;
    std::size_t offset = 0;
    std::size_t length = 0;
    std::uint64_t value = 0;

    constexpr bool ok() const { return status == Status::Ok; }
};

}  // namespace morvi
