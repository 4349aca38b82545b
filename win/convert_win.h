// The Convert command of the window (command 114): the input edit through the
// representation of the current type and format into words in the output edit
// (Encode), or typed words back into the format's text in the output edit or
// into a file (Decode). A thin layer over engine/pipeline.h, with the window's
// rules (exact reading, at most 2000 words, no text cut at a NUL): it reads and
// writes the controls, applies the window's fixed buffers and shows the
// messages.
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
    // Encode: the check words after the line's words (0: none), which turn the
    // checksum on. Decode reads the check words a line has, whatever this is.
    std::size_t checkWords = 0;
};

// Runs one conversion in the context's mode. Never writes past a work buffer:
// an input, a word line or an output that does not fit the window's limits is
// refused with a message. After any refusal the output edit is empty and its
// buttons disabled (except the save path of Decode / File); after a line that
// does not decode the proposal label says what may be wrong. An empty input
// edit is ignored.
void convertCommand(const ConvertContext& context);

}  // namespace morvi
