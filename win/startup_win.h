// Start-up of the program in its fixed order, and the entry routine's steps up
// to the message loop.
#pragma once

#include <windows.h>

namespace morvi {

// Reads the word list file at path into app().wordList with the checked loader
// (UTF-16 LE with its byte-order mark, UTF-8 with or without). A file that
// cannot be opened shows "LC Error #0 File Not Found", "LC Error #1 Path Not
// Found" or "LC Error #2 Unknown Error", then the file's name and the folder it
// was looked for in (no owner, caption "Console", MB_ICONWARNING), and leaves
// the list empty. A list the loader refuses shows "Word List Cannot Be Used"
// with its full path, line and problem (MB_ICONERROR) and returns
// kExitTooManyWords for too many words, else kExitWordTooLong (exit_codes.h).
// Returns 0 otherwise.
int loadWordListFile(const wchar_t* path);

// The steps before the entry routine: language module, main window class,
// splash class and bitmap, settings store, word list, word trie.
// Returns 0 or the exit code the program ends with.
int prepareProgram();

// The entry routine's work allocation: the WorkBuffers at their fixed sizes.
void allocateWorkBuffers();

// The entry routine up to the message loop: settings (defaults on first run),
// shared state, work buffers, main window and controls, initial state, splash
// window (shown with showCommand when ShowSplash is on), the main window shown.
// Returns 0 or the exit code the program ends with.
int startMainWindow(HINSTANCE instance, int showCommand);

// The whole program: prepareProgram, startMainWindow, the accelerator table
// "MORVI" and the message loop. Returns the process exit status.
int runMorvi(HINSTANCE instance, int showCommand);

}  // namespace morvi
