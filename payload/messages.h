// The texts the program shows during a conversion, for every front end: the
// window puts them in its message boxes (converting the plain ASCII to UTF-16),
// the command line prints them on standard error, the library hands them out.
// The window's own wording and captions are its own (win/window_messages_win.h).
// Every text is taken from the table of statuses (core/status.h) or of formats
// (representation.h); the names here are shorthands.
#pragma once

#include <string_view>

#include "core/status.h"
#include "payload/representation.h"

namespace morvi {

inline constexpr std::string_view kMsgWrongToken = statusMessage(Status::UnknownWord);
inline constexpr std::string_view kMsgChecksumMismatch = statusMessage(Status::ChecksumMismatch);

// A file that cannot be opened for encoding (the same texts as the word list's).
inline constexpr std::string_view kMsgFileNotFound = statusMessage(Status::FileNotFound);
inline constexpr std::string_view kMsgPathNotFound = statusMessage(Status::PathNotFound);
inline constexpr std::string_view kMsgUnknownError = statusMessage(Status::UnknownError);
// A file that cannot be written when decoding.
inline constexpr std::string_view kMsgFileCreation = statusMessage(Status::FileCreation);
inline constexpr std::string_view kMsgFileWrite = statusMessage(Status::FileWrite);

inline constexpr std::string_view kMsgTooLongForNumber = statusMessage(Status::TooLongForNumber);
inline constexpr std::string_view kMsgNoConversion = statusMessage(Status::NoConversion);
// A lat-long text whose fields cannot be read or lie out of range.
inline constexpr std::string_view kMsgInvalidLatLong = formatInfo(Format::LatLong).invalidText;

// The message of an error met converting in a format: a text the format cannot
// read (InvalidSymbol, InvalidNumber) names the format ("Invalid Hex String");
// every other status has its own message. "" when ok.
constexpr std::string_view messageOf(const Error& error, Format format) {
    if ((error.status == Status::InvalidSymbol || error.status == Status::InvalidNumber) &&
        !formatInfo(format).invalidText.empty())
        return formatInfo(format).invalidText;
    return statusMessage(error.status);
}

}  // namespace morvi
