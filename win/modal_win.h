// The one seam for everything modal: message boxes and the open and save
// dialogs. The window never calls MessageBoxW or GetOpenFileNameW itself, so a
// test can watch what would be shown and answer it instead of a real box.
#pragma once

#include <windows.h>
#include <commdlg.h>

namespace morvi {

// Shows a message box (MessageBoxW) and returns its result, or the hook's.
int showMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);

// Shows the open or save dialog for the filled structure and returns what the
// dialog returns (nonzero when a file was chosen), or the hook's answer.
BOOL showFileDialog(OPENFILENAMEW& dialog, bool save);

// Hooks that answer instead of the real box or dialog; nullptr restores them.
using MessageBoxHook = int (*)(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);
using FileDialogHook = BOOL (*)(OPENFILENAMEW& dialog, bool save);
void setMessageBoxHook(MessageBoxHook hook);
void setFileDialogHook(FileDialogHook hook);

}  // namespace morvi
