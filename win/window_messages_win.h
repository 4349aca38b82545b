// The message boxes of the window's conversions: the texts of payload/messages.h
// (the statuses' messages, and the window's own wording where it has one, from
// core/status.h) and the window's own limits, shown through showMessageBox.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace morvi {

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

// The proposal label after a line that does not decode.
inline constexpr const wchar_t* kHelpNearest = L"Nearest to \"";
inline constexpr const wchar_t* kHelpLinesVerify = L"Lines that verify with one mistake undone (not applied):";
inline constexpr const wchar_t* kHelpNoLineVerifies = L"No line verifies with one likely mistake undone.";
inline constexpr const wchar_t* kHelpCheckSource = L"Check against the source: about 1 wrong line in 256 verifies.";

// After a file is decoded: "File Written: <n> bytes" ("1 byte"), then the
// file's full path on a line of its own.
std::wstring fileWrittenText(std::size_t bytes, std::wstring_view path);

// ASCII text as UTF-16.
std::wstring widenAscii(std::string_view text);

// A file box: no owner, caption "Morvi Error", the given style.
void showFileMessage(std::string_view text, UINT style);

}  // namespace morvi
