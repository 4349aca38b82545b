// The message boxes of the window's conversions: the statuses' messages (from
// core/status.h, through payload/messages.h), the window's own wording where it
// has one, and the window's own limits, shown through showMessageBox.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "core/status.h"

namespace morvi {

// Box captions.
inline constexpr std::string_view kCaptionInput = "Morvi";       // errors in the user's input
inline constexpr std::string_view kCaptionFile = "Morvi Error";  // file errors (no owner)

// Where the window words a status its own way (its boxes keep these texts);
// every other status it shows with the status table's message.
struct StatusWording {
    Status status;
    std::string_view message;
};
inline constexpr StatusWording kWindowWording[] = {
    {Status::NotInCodePage, "Character Not In Code Page 1252: use UNICODE for this text"},
    {Status::TextHoldsNul, "Decoded Text Holds A NUL Character: decode it as Raw / File"},
};

// The window's message of a status: its own wording where it has one, else the
// status table's message.
constexpr std::string_view windowStatusMessage(Status status) {
    for (const StatusWording& w : kWindowWording)
        if (w.status == status) return w.message;
    return statusMessage(status);
}

// The window's message of a line of words that does not decode: "Data
// Checksum Mismatch" for every refusal of the line as a whole (a checksum that
// does not match, a stream that is not well-formed, a word from slot 1024 on),
// as the window has always shown it; empty when ok. The other front ends name
// each refusal with messageOf (payload/messages.h).
constexpr std::string_view decodeFailureMessage(const Error& error) {
    return error.ok() ? std::string_view() : statusMessage(Status::ChecksumMismatch);
}

// Texts of our own for the window's fixed limits and the file checks that have
// no message of their own.
inline constexpr std::string_view kMsgWordsTooLong = "Words Too Long For The Output (more than 1999 characters)";
inline constexpr std::string_view kMsgTypedWordsTooLong = "Too Many Words Typed (more than 1999 characters)";
inline constexpr std::string_view kMsgInputTooLong = "Input Too Long For The Window";
inline constexpr std::string_view kMsgOutputTooLong = "Output Too Long For The Window";
inline constexpr std::string_view kMsgPathTooLong = "Path Too Long (more than 999 characters)";
inline constexpr std::string_view kMsgWordListIncomplete = "Word List Incomplete";
inline constexpr std::string_view kMsgFileRead = "File Read Error";
inline constexpr std::string_view kMsgFileTooLarge = "File Too Large";

// Before a typed save path replaces a file: the question the save dialog asks,
// after the file's path.
inline constexpr const wchar_t* kAskReplaceFile = L" already exists.\r\nDo you want to replace it?";
inline constexpr const wchar_t* kAskReplaceCaption = L"Confirm Save As";

// The word list at start-up: the open failure's text, then "<name> was looked for
// in <folder>"; a list the checked loader refuses gets the title, then
// "<path>, line <n>: <problem>".
inline constexpr const wchar_t* kMsgWordListLookedFor = L" was looked for in ";
inline constexpr const wchar_t* kMsgWordListUnusable = L"Word List Cannot Be Used";

// Stored settings that the window cannot show: the box's title line, then
// one line per value, "<name> <stored>" kMsgSettingReadAs "<value>".
inline constexpr const wchar_t* kMsgSettingsOutOfRange = L"Stored Settings Out Of Range";
inline constexpr const wchar_t* kMsgSettingReadAs = L": read as ";
inline constexpr const wchar_t* kSettingsCaption = L"Settings Error";

// After a file is decoded: "File Written: <n> bytes" ("1 byte"), then the
// file's full path on a line of its own.
std::wstring fileWrittenText(std::size_t bytes, std::wstring_view path);

// ASCII text as UTF-16.
std::wstring widenAscii(std::string_view text);

// A file box: no owner, caption "Morvi Error", the given style.
void showFileMessage(std::string_view text, UINT style);

}  // namespace morvi
