// Whole-file transfer for Raw / File, and the open and save dialogs of the
// Browse button. The path is always the one in app().buffers.pathBuffer.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace morvi {

// Reads the whole file named in pathBuffer into payloadBuffer, replacing the
// buffer by one of the file's size when it does not fit (it never shrinks).
// Returns the file's size in bytes, or nullopt after a box (no owner, caption
// "Morvi Error", MB_ICONWARNING) has said why: "LC Error #0 File Not Found",
// "LC Error #1 Path Not Found", "LC Error #2 Unknown Error" for an open failure,
// "File Read Error" when fewer bytes arrive than the file holds, "File Too Large"
// for a file of 4 GiB or more or one the memory cannot hold.
std::optional<std::size_t> readWholeFile();

// Writes bytes as the whole content of the file named in pathBuffer. The bytes
// go to a temporary file beside it, which replaces the file only once every
// byte is written: on any failure the old file stays as it was and the
// temporary file is deleted. Failures are told by a box (no owner, caption
// "Morvi Error", MB_OK): "File Creation Error" when the temporary file cannot be
// made or cannot take the file's place, "File Write Error" when writing fails.
// Returns true when the file holds the bytes.
bool writeWholeFile(std::span<const std::uint8_t> bytes);

// The open and save dialogs, owned by the main window, filters "Text Files"
// (*.txt) and "All Files" (*.*). pathBuffer is emptied first and holds the chosen
// full path on success. The open dialog asks for an existing file; the save
// dialog accepts a new name and asks before an existing file is replaced.
// Return true when the user chose a file.
bool chooseOpenPath();
bool chooseSavePath();

// Tests answer the dialogs through this hook instead of a real dialog: it gets
// the filled structure and whether it is the save dialog, and returns what the
// dialog would. nullptr: the real dialogs.
using FileDialogHook = BOOL (*)(OPENFILENAMEW& dialog, bool save);
void setFileDialogHook(FileDialogHook hook);

}  // namespace morvi
