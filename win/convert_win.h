// The Convert command of the window (command 114): the input edit through the
// representation of the current type and format into words in the output edit
// (Encode), or typed words back into the format's text in the output edit or
// into a file (Decode). A thin layer over payload/representation.h and the word
// code core: it reads and writes the controls, applies the window's fixed
// buffers and shows the messages.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/word_list.h"
#include "payload/representation.h"
#include "win/app_state_win.h"

namespace morvi {

// What one conversion works on: the window's edits, its choices and its work
// buffers. The main window makes one from its state for each command.
struct ConvertContext {
    HWND window;         // owner of the input messages
    HWND inputEdit;
    HWND outputEdit;
    HWND proposalLabel;  // hidden when a decode shows its output
    Mode mode;
    std::optional<Format> format;
    bool checksum;
    const WordList& wordList;
    WorkBuffers& buffers;
    std::wstring& chosenSavePath;  // the save path the user last chose (Decode / File)
    bool& savePathAsked;           // whether replacing a file at that path was agreed to
};

// Runs one conversion in the context's mode. Never writes past a work buffer:
// an input, a word line or an output that does not fit the window's limits is
// refused with a message. After any refusal the output edit is empty and its
// buttons disabled (except the save path of Decode / File); after a line that
// does not decode the proposal label says what may be wrong. An empty input
// edit is ignored.
void convertCommand(const ConvertContext& context);

// Checks the input edit against the alphabet of format (Binary, Octal, Decimal,
// Hex, Base32 or Base64; any other format returns nullopt without a message).
// Reads the input edit as narrow text into narrowBuffer and returns its length in
// bytes when every character belongs to the alphabet. Otherwise shows
// "Invalid ... String" (owner the main window, caption "Morvi"), gives the input
// edit the focus with the first offending character selected, and returns
// nullopt. Hex and Base32 digits are made upper case in narrowBuffer first. A text longer than 1999 bytes is refused with "Input Too Long For
// The Window" before it is checked.
std::optional<std::uint32_t> validateRadixInput(const ConvertContext& context, Format format);

}  // namespace morvi
