// How an operation of the portable code ended: one status for every module, and
// the detail that says where. Returned by value; nothing in the portable code
// throws for bad input, and nothing here knows about process exit codes or
// message boxes: the front ends turn a status into their own messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvi {

enum class Status : int {
    Ok = 0,

    // Payload representations (the text or bytes of a format).
    InvalidSymbol,     // a character outside the format's alphabet; offset: its position in the text
    NoConversion,      // the format has no conversion, or the input form does not fit the format
    TooLongForNumber,  // Decimal / Lat-Long: a payload of more than 64 bits
    InvalidLatLong,    // a lat-long text that cannot be held exactly; value: the field that is
                       // wrong, 1-8 (latitude degrees, minutes, seconds, N/S, longitude degrees,
                       // minutes, seconds, E/W), 0 when the text fits no form; offset: the
                       // character where the reading went wrong

    // Word streams and lines of words.
    InvalidPayload,    // a payload the encoder cannot frame (tail bits, width or symbol count inconsistent)
    UnknownWord,       // a token that is no word of the list; offset, length: the token in the
                       // text (UTF-16 units; bytes of UTF-8 text for the streaming decoder);
                       // value: its number, counted from 0
    NoWordForValue,    // rendering: the list has no word for the value `value` (a list of < 1024 words)
    Malformed,         // the stream's header asks for more bits than the stream holds, or width 0
    ValueOutOfRange,   // value: a word value of 1024 or more (a word from slot 1024 on);
                       // offset: its position in the stream, counted from 0
    ChecksumMismatch,  // the checksum is on and the recomputed CRC-8 differs from the stored one
    ByteCountMismatch, // streaming encoder: more or fewer payload bytes than announced when it began

    // Word lists and files.
    FileNotFound,      // the file does not exist
    PathNotFound,      // a folder on the file's path does not exist, or is no folder
    UnknownError,      // the file cannot be opened or read for another reason
    WordTooLong,       // a word line of 100 units or more; value: its line number, from 1
    TooManyWords,      // more than 2048 word lines; value: the number of word lines
    // The checked loading of a word list (word_list_check.h) also refuses:
    WordListForm,      // a file in none of the accepted forms; value: its WordListForm
    WordListTooLarge,  // a file larger than any word list; value: the limit in bytes
    WordListEncoding,  // a line that is not UTF-8, or a lone UTF-16 surrogate; value: the line,
                       // from 1; offset: the byte (UTF-8) or unit (UTF-16) in the line, from 1
    EmptyWord,         // a line of blanks only; value: the line
    SpaceInWord,       // a word holding white space; value: the line; offset: the character, from 1
    HiddenCharacter,   // a word holding a control or invisible character; value, offset: as above
    DuplicateWord,     // a word repeated; value: the line; offset: the line of its first occurrence
    TooFewWords,       // fewer than 1024 words; value: the number of words
};

struct Error {
    Status status = Status::Ok;
    std::size_t offset = 0;
    std::size_t length = 0;
    std::uint64_t value = 0;

    constexpr bool ok() const { return status == Status::Ok; }
};

// A short lower-case English name of the status ("unknown word", "checksum
// mismatch"), for logs and for the library's callers; never empty.
std::string_view statusName(Status status);

}  // namespace morvi
