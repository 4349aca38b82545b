// The Windows program's shared state: one instance each, made at start-up and
// kept until the process ends. Every *_win.cpp reaches the window, the controls
// and the work buffers through here.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/word_list.h"
#include "core/word_stream.h"

namespace morvi {

enum ControlId : int {
    kIdModeButton = 109,
    kIdTypeCombo = 110,
    kIdFormatCombo = 111,
    kIdInputEdit = 112,
    kIdOutputEdit = 113,
    kIdConvert = 114,
    kIdInputCopy = 116,
    kIdInputPaste = 117,
    kIdInputClear = 118,
    kIdOutputCopy = 119,
    kIdOutputPaste = 120,
    kIdOutputClear = 121,
    kIdBrowse = 122,
    kIdChecksum = 124,
    kIdInfo = 125,
    kIdOptions = 126,
    kIdSaveSettings = 127,
    kIdProposalLabel = 130,
    kCmdFocusModeButton = 131,
    kCmdToggleCompletion = 132,
    kCmdEndWord = 133,
    kCmdFocusInput = 134,
};

struct MainWindow {
    WNDCLASSEXW windowClass{};
    HWND window = nullptr;
    HWND modeButton = nullptr, typeCombo = nullptr, formatCombo = nullptr, optionsButton = nullptr;
    HWND checksumButton = nullptr, saveButton = nullptr, infoButton = nullptr;
    HWND inputEdit = nullptr, inputCopy = nullptr, inputPaste = nullptr, inputClear = nullptr;
    HWND convertButton = nullptr, outputEdit = nullptr;
    HWND outputCopy = nullptr, outputPaste = nullptr, outputClear = nullptr;
    HWND proposalLabel = nullptr;
    HWND browseButton = nullptr;  // made the first time Raw / File is selected
    WNDPROC savedEditProc = nullptr;
};

// Fixed buffer sizes of the window.
inline constexpr std::size_t kWindowMaxWords = 2000;       // word values in one stream
inline constexpr std::size_t kWindowTextUnits = 2000;      // UTF-16 buffers, terminator included
inline constexpr std::size_t kWindowNarrowBytes = 2000;    // narrow buffers, terminator included
inline constexpr std::size_t kPathUnits = 1000;

struct WorkBuffers {
    WordStream wordStream;
    std::vector<std::uint8_t> payloadBuffer;  // payloadCapacity = payloadBuffer.size()
    std::vector<char> clipboardText;          // 4000 bytes
    std::vector<char> narrowBuffer;           // 2000 bytes
    std::vector<wchar_t> wideBuffer;          // 2000 units
    std::vector<wchar_t> pathBuffer;          // 1000 units, starts empty
};

enum class Mode : int { Encode = 0, Decode = 1 };

struct AppState {
    HINSTANCE instance = nullptr;
    MainWindow main;
    Mode mode = Mode::Encode;
    int payloadType = 0;  // type combo selection, -1 for none
    int format = 2;       // format combo selection, -1 for none
    int savedFormat = 2;
    bool checksumEnabled = false;
    UINT inputCopyFormat = 0, outputCopyFormat = 0;
    // The save path the user last chose for Decode / File (Browse, the save
    // dialog, or typed or pasted into the output edit there). The output edit's
    // text is written to only while it still reads this path: words left there by
    // an encode are never taken for a file name.
    std::wstring chosenSavePath;
    WorkBuffers buffers;
    WordList wordList;
};

AppState& app();

// Every modal box of the program goes through here, so a test can watch what would
// be shown (and answer it) instead of a real box appearing.
using MessageBoxHook = int (*)(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);
int showMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);
void setMessageBoxHook(MessageBoxHook hook);  // nullptr: real MessageBoxW

}  // namespace morvi
