/*
 * Forwards message box and file dialog requests to a replaceable hook when one is set, otherwise
 * to the Windows function; both hooks are process-wide pointers read at each call, so a change
 * applies from the next request on.
 */
#include "win/modal_win.h"

namespace morvi {

namespace {
MessageBoxHook gMessageBoxHook = nullptr;
FileDialogHook gFileDialogHook = nullptr;
}  // namespace

int showMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) {
    if (gMessageBoxHook) return gMessageBoxHook(owner, text, caption, style);
    return MessageBoxW(owner, text, caption, style);
}

BOOL showFileDialog(OPENFILENAMEW& dialog, bool save) {
    if (gFileDialogHook) return gFileDialogHook(dialog, save);
    return save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
}

void setMessageBoxHook(MessageBoxHook hook) { gMessageBoxHook = hook; }
void setFileDialogHook(FileDialogHook hook) { gFileDialogHook = hook; }

}  // namespace morvi
