/*
 * Maps a status to a short lower-case English name through one switch; every path returns a string
 * literal, so the view stays valid for the whole run and the caller frees nothing.
 */
#include "core/status.h"

namespace morvi {

std::string_view statusName(Status status) {
    switch (status) {
        case Status::Ok: return "ok";
        case Status::InvalidSymbol: return "invalid symbol";
        case Status::NoConversion: return "no conversion";
        case Status::TooLongForNumber: return "too long for a number";
        // Another name for InvalidNumber, value 18, so both give this text; a separate case for
        // InvalidNumber would repeat the value and not compile.
        case Status::InvalidLatLong: return "invalid lat-long";
        // Shares value 2 with InvalidArgument in the same way.
        case Status::InvalidPayload: return "invalid payload";
        case Status::UnknownWord: return "unknown word";
        case Status::NoWordForValue: return "no word for value";
        case Status::Malformed: return "malformed word stream";
        case Status::ValueOutOfRange: return "word value out of range";
        case Status::ChecksumMismatch: return "checksum mismatch";
        case Status::ByteCountMismatch: return "byte count mismatch";
        case Status::FileNotFound: return "file not found";
        case Status::PathNotFound: return "path not found";
        case Status::UnknownError: return "unknown error";
        case Status::WordTooLong: return "word too long";
        case Status::TooManyWords: return "too many words";
        case Status::WordListForm: return "unsupported word list form";
        case Status::WordListTooLarge: return "word list too large";
        case Status::WordListEncoding: return "word list encoding";
        case Status::EmptyWord: return "empty word";
        case Status::SpaceInWord: return "space in word";
        case Status::HiddenCharacter: return "hidden character in word";
        case Status::DuplicateWord: return "repeated word";
        case Status::TooFewWords: return "too few words";
    }
    // Reached by a value without a case above, such as BufferTooSmall (3) or a number cast to
    // Status, so the result is never empty.
    return "unknown status";
}

}  // namespace morvi
