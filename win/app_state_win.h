// The Windows program's shared state: one instance each, made at start-up and
// kept until the process ends. Every *_win.cpp reaches the window, the controls
// and the work buffers through here.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/word_list.h"
#include "core/word_stream.h"
#include "payload/representation.h"
#include "win/modal_win.h"

namespace morvi {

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
    int dpi = 96;           // the DPI the controls are laid out for
    HFONT font = nullptr;   // the controls' font away from the system DPI; none at it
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
    // The selections of the type and format combo boxes; nullopt while a box has
    // none (a stored index beyond its list selects nothing).
    std::optional<PayloadType> payloadType = PayloadType::Raw;
    std::optional<Format> format = Format::Decimal;
    int savedFormat = 2;  // the stored format index, selected once the type's list is filled
    bool checksumEnabled = false;  // the Checksum button's own state
    // Check words an encode writes (0: none), chosen in the Options dialog.
    // Any other than none turns the checksum on, whatever checksumEnabled says.
    std::size_t checkWords = 0;
    UINT outputCopyFormat = 0;  // the input edit is always copied as CF_UNICODETEXT
    // The save path the user last chose for Decode / File (Browse, the save
    // dialog, or typed or pasted into the output edit there). The output edit's
    // text is written to only while it still reads this path: words left there by
    // an encode are never taken for a file name.
    std::wstring chosenSavePath;
    // Whether the user agreed to replace a file at chosenSavePath (the save
    // dialog asks; a typed path is asked about at the first Convert).
    bool chosenSavePathAsked = false;
    WorkBuffers buffers;
    WordList wordList;
};

AppState& app();

// A combo box index as a type or format, and back (-1: none selected).
std::optional<PayloadType> typeAtIndex(int index);
int indexOf(std::optional<PayloadType> type);
int indexOf(std::optional<Format> format);

}  // namespace morvi
