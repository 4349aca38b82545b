// The texts the program shows during a conversion, in one table for both front
// ends: the window puts them in its message boxes (converting the plain ASCII to
// UTF-16), the command line prints them on standard error.
#pragma once

#include <string_view>

#include "core/word_stream.h"
#include "payload/representation.h"

namespace morvi {

// Box captions.
inline constexpr std::string_view kCaptionInput = "Morvi";        // errors in the user's input
inline constexpr std::string_view kCaptionFile = "Morvi Error";   // file errors (no owner)

// A character outside the alphabet, by validation kind: the Raw format index
// Binary 0, Octal 1, Decimal 2, Hex 3, Base32 4, Base64 5.
inline constexpr std::string_view kInvalidStringMessages[6] = {
    "Invalid Binary String", "Invalid Octal String", "Invalid Decimal String",
    "Invalid Hex String",    "Invalid Base32 String", "Invalid Base64 String",
};

inline constexpr std::string_view kMsgWrongToken = "Wrong Token used";
inline constexpr std::string_view kMsgChecksumMismatch = "Data Checksum Mismatch";

// A file that cannot be opened for encoding (the same texts as the word list's).
inline constexpr std::string_view kMsgFileNotFound = "LC Error #0 File Not Found";
inline constexpr std::string_view kMsgPathNotFound = "LC Error #1 Path Not Found";
inline constexpr std::string_view kMsgUnknownError = "LC Error #2 Unknown Error";
// A file that cannot be written when decoding.
inline constexpr std::string_view kMsgFileCreation = "File Creation Error";
inline constexpr std::string_view kMsgFileWrite = "File Write Error";

// Our own texts for the cases the program never had a message for.
inline constexpr std::string_view kMsgTooLongForNumber = "Data Too Long For This Format";
inline constexpr std::string_view kMsgNoConversion = "No Conversion For This Format";
// A lat-long text whose fields cannot be read or lie out of range.
inline constexpr std::string_view kMsgInvalidLatLong = "Invalid Lat-Long String";

// The message of a failure of encodeRepresentation / renderRepresentation in a
// format (an invalid character names the format's alphabet); empty when ok.
std::string_view failureMessage(const Error& error, Format format);

// The message of a failed decodeWordStream: every refusal (a checksum that does
// not match, a stream that is not well-formed, a word from slot 1024 on) reads
// "Data Checksum Mismatch", as the window shows it; empty when ok.
std::string_view decodeFailureMessage(const Error& error);

}  // namespace morvi
