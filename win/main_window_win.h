// The main window: its class, its seventeen controls, their initial state, the
// window procedure with every command, and the message loop.
#pragma once

#include <windows.h>

#include <cstddef>

namespace morvi {

// Fills the parts of the class description that need no instance and marks the
// Browse button as absent. Runs before the entry routine.
void prepareMainWindowClass();

// Registers the class "Main" (instance and icon from app().instance), makes the
// main window, not yet visible, with its 592 x 370 client area (at 96 DPI;
// scaled to the system DPI) centred on the primary screen, and the seventeen
// controls, laid out for the window's DPI; installs the completion filter on
// the input edit and keeps the edit's own procedure in savedEditProc. The tab
// order runs from the Encode/Decode button through every control to the input
// edit. The window then lays its controls out again when it is resized (the
// edits grow, it never gets smaller than the default size) and when its DPI
// changes.
// Returns 0, or the exit code of the failure after its message was shown:
// -1 (class not registered), -24532 (no outer rectangle), -2 (no window).
int createMainWindow();

// Brings the controls into the state of app(): mode, type, format, checksum;
// disables the six buttons that need text; focus to the input edit.
void applyInitialState();

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The format rules for the current type, format and mode: the Browse button,
// the output edit's writability and Paste button, and the clipboard formats.
void applyFormatRules();
// Input Clear, input Copy and Convert follow whether the input edit has text.
void updateInputButtons();
// Output Clear and output Copy follow whether the output edit has text.
// Both also give their edit a vertical scroll bar while its text is longer than
// the edit, and take it away again.
void updateOutputButtons();
void fitScrollBar(HWND edit);
// In Decode mode with Raw / File the output edit is the save path field: it is
// shown whenever the proposal label has no proposals, so that the path can be
// seen, clicked and typed, and the label takes its place while it has some.
// Does nothing in any other mode, type or format.
void showPathFieldUnlessProposals();

// Empties the clipboard and places the n units (CF_UNICODETEXT) or n bytes
// (CF_TEXT) of text, terminator included. Other formats place nothing.
// Returns true when the clipboard took the text.
bool copyTextToClipboard(const void* text, std::size_t n, UINT format);

// One step of the message loop: the accelerators of table "MORVI", then the
// dialog keys among the controls, then translation and dispatch. Returns true
// when an accelerator or the dialog handling consumed the message.
bool processLoopMessage(MSG& message, HACCEL accelerators);

// Runs the message loop until the quit message (or a GetMessageW failure). The
// program then ends with 0, whatever the quit message carried.
void runMessageLoop(HACCEL accelerators);

}  // namespace morvi
