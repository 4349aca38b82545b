// The message boxes of the window's conversions: the texts of payload/messages.h
// and the window's own limits, shown through showMessageBox.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace morvi {

// Texts of our own for the window's fixed limits and the file checks that have
// no message of their own.
inline constexpr std::string_view kMsgTooManyWords = "Too Many Words (more than 2000)";
inline constexpr std::string_view kMsgWordsTooLong = "Words Too Long For The Output (more than 1999 characters)";
inline constexpr std::string_view kMsgTypedWordsTooLong = "Too Many Words Typed (more than 1999 characters)";
inline constexpr std::string_view kMsgInputTooLong = "Input Too Long For The Window";
inline constexpr std::string_view kMsgOutputTooLong = "Output Too Long For The Window";
inline constexpr std::string_view kMsgPathTooLong = "Path Too Long (more than 999 characters)";
inline constexpr std::string_view kMsgWordListIncomplete = "Word List Incomplete";
inline constexpr std::string_view kMsgFileRead = "File Read Error";
inline constexpr std::string_view kMsgFileTooLarge = "File Too Large";

// ASCII text as UTF-16.
std::wstring widenAscii(std::string_view text);

// A box about the user's input: owner the main window, caption "Morvi", MB_OK.
void showInputMessage(std::string_view text);
// A file box: no owner, caption "Morvi Error", the given style.
void showFileMessage(std::string_view text, UINT style);

}  // namespace morvi
