// Whole-file transfer for Raw / File, and the open and save dialogs of the
// Browse button (which fill app().buffers.pathBuffer).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace morvi {

// Reads the whole file at path into buffer, replacing the buffer by one of the
// file's size when it does not fit (it never shrinks).
// Returns the file's size in bytes, or nullopt after a box (no owner, caption
// "Morvi Error", MB_ICONWARNING) has said why: "LC Error #0 File Not Found",
// "LC Error #1 Path Not Found", "LC Error #2 Unknown Error" for an open failure,
// "File Read Error" when fewer bytes arrive than the file holds, "File Too Large"
// for a file of 4 GiB or more or one the memory cannot hold.
std::optional<std::size_t> readWholeFile(const wchar_t* path, std::vector<std::uint8_t>& buffer);

// Writes bytes as the whole content of the file at path, complete or not at
// all. The bytes go to a temporary file beside the file, which takes its place
// only once every byte is written: on any failure the old file stays as it was
// and the temporary file is deleted. An existing file keeps its attributes,
// security settings and streams (ReplaceFileW); a symbolic link stays and the
// file it names gets the bytes; a file with several hard links is rewritten in
// place, so that every name sees the bytes. A folder, a link that leads
// nowhere and a read-only file are refused. Failures are told by a box (no
// owner, caption "Morvi Error", MB_OK): "File Creation Error" when the file
// cannot be made or replaced, "File Write Error" when writing fails.
// Returns true when the file holds the bytes.
bool writeWholeFile(const wchar_t* path, std::span<const std::uint8_t> bytes);

// The open and save dialogs, owned by the main window, filters "Text Files"
// (*.txt) and "All Files" (*.*). pathBuffer is emptied first and holds the chosen
// full path on success. The open dialog asks for an existing file; the save
// dialog accepts a new name and asks before an existing file is replaced.
// Return true when the user chose a file.
bool chooseOpenPath();
bool chooseSavePath();

}  // namespace morvi
