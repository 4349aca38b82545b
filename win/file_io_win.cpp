/*
 * Moves whole files between disk and the shared application buffers, and runs the dialogs that
 * pick the path. A choose call leaves the path in pathBuffer, and a later read or write takes it
 * from there, so nothing may overwrite that buffer in between. Reading fills payloadBuffer and
 * hands back only the byte count. Writing goes through a temporary file that is renamed over the
 * target as the last step. Each failure in reading or writing shows its own box, so a caller has
 * only to stop.
 */
#include "win/file_io_win.h"

#include <new>
#include <string>

#include "payload/messages.h"
#include "win/window_messages_win.h"
#include "win/app_state_win.h"

namespace morvi {

namespace {

// Null means the real dialogs; chooseFile checks it on each call.
FileDialogHook gFileDialogHook = nullptr;

// The folder part of a path, "." when it has none.
std::wstring folderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return L".";
    // A root keeps its slash: "C:\a.txt" has its last slash at 2 and gives "C:\", since "C:" alone
    // would mean the current folder of that drive. "C:\docs\a.txt" gives "C:\docs".
    if (slash == 0 || (slash == 2 && path[1] == L':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

bool chooseFile(bool save) {
    std::vector<wchar_t>& path = app().buffers.pathBuffer;
    // The dialog takes the buffer's content as its initial file name, so it must start out empty.
    path[0] = 0;
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = app().main.window;
    dialog.lpstrFilter = L"Text Files\0*.txt\0All Files\0*.*\0\0";
    dialog.lpstrFile = path.data();
    // Counted in wide characters with the terminator; pathBuffer must hold at least this many.
    dialog.nMaxFile = 260;
    // A save dialog that insisted on an existing file would refuse every new name;
    // it asks before replacing one instead.
    dialog.Flags = OFN_EXPLORER | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    BOOL chosen;
    if (gFileDialogHook) chosen = gFileDialogHook(dialog, save);
    else chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    // A dialog that fails can leave something other than a path in the buffer.
    if (!chosen) path[0] = 0;
    return chosen != FALSE;
}

}  // namespace

std::optional<std::size_t> readWholeFile() {
    HANDLE file = CreateFileW(app().buffers.pathBuffer.data(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const std::string_view text = error == ERROR_FILE_NOT_FOUND   ? kMsgFileNotFound
                                      : error == ERROR_PATH_NOT_FOUND ? kMsgPathNotFound
                                                                      : kMsgUnknownError;
        showFileMessage(text, MB_ICONWARNING);
        return std::nullopt;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        CloseHandle(file);
        showFileMessage(kMsgFileRead, MB_ICONWARNING);
        return std::nullopt;
    }
    // One ReadFile call moves at most 4 GiB - 1 bytes; such a file is far beyond
    // what fits into a line of words anyway.
    if (size.QuadPart > 0xFFFFFFFFLL) {
        CloseHandle(file);
        showFileMessage(kMsgFileTooLarge, MB_ICONWARNING);
        return std::nullopt;
    }
    const auto count = static_cast<DWORD>(size.QuadPart);
    std::vector<std::uint8_t>& buffer = app().buffers.payloadBuffer;
    // A smaller file leaves older bytes behind its own, so callers must use the returned count and
    // not buffer.size().
    if (count > buffer.size()) {
        try {
            // Allocated before the swap, so that running out of memory leaves the old buffer
            // intact.
            std::vector<std::uint8_t> larger(count);
            buffer.swap(larger);
        } catch (const std::bad_alloc&) {
            CloseHandle(file);
            showFileMessage(kMsgFileTooLarge, MB_ICONWARNING);
            return std::nullopt;
        }
    }
    DWORD read = 0;
    // An empty file skips ReadFile; read stays 0, equals count, and the result is 0 bytes, not a
    // failure.
    const BOOL ok = count == 0 || ReadFile(file, buffer.data(), count, &read, nullptr);
    CloseHandle(file);
    // A file that shrank or could not be read whole is not encoded in part.
    if (!ok || read != count) {
        showFileMessage(kMsgFileRead, MB_ICONWARNING);
        return std::nullopt;
    }
    return static_cast<std::size_t>(count);
}

bool writeWholeFile(std::span<const std::uint8_t> bytes) {
    const std::wstring target(app().buffers.pathBuffer.data());
    wchar_t temporary[MAX_PATH + 1] = {};
    // With 0 as its number GetTempFileNameW creates the file itself, so each failure after this
    // must delete it. Using the target's folder keeps both on one volume, where the final move is
    // a rename.
    if (target.empty() || GetTempFileNameW(folderOf(target).c_str(), L"mrv", 0, temporary) == 0) {
        showFileMessage(kMsgFileCreation, MB_OK);
        return false;
    }
    HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileW(temporary);
        showFileMessage(kMsgFileCreation, MB_OK);
        return false;
    }
    DWORD written = 0;
    const BOOL ok = bytes.empty() ||
                    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    const bool complete = ok && written == bytes.size() && FlushFileBuffers(file);
    // Opened without sharing, the file could be neither deleted nor moved while this handle is
    // open.
    CloseHandle(file);
    if (!complete) {
        DeleteFileW(temporary);
        showFileMessage(kMsgFileWrite, MB_OK);
        return false;
    }
    if (!MoveFileExW(temporary, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary);
        showFileMessage(kMsgFileCreation, MB_OK);
        return false;
    }
    return true;
}

bool chooseOpenPath() { return chooseFile(false); }
bool chooseSavePath() { return chooseFile(true); }

void setFileDialogHook(FileDialogHook hook) { gFileDialogHook = hook; }

}  // namespace morvi
