#include "win/file_io_win.h"

#include <new>
#include <optional>
#include <string>

#include "payload/messages.h"
#include "win/app_state_win.h"
#include "win/modal_win.h"
#include "win/window_messages_win.h"

namespace morvi {

namespace {

// The folder part of a path, "." when it has none.
std::wstring folderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return L".";
    if (slash == 0 || (slash == 2 && path[1] == L':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

bool fileCreationError() {
    showFileMessage(kMsgFileCreation, MB_OK);
    return false;
}

// The attributes a replaced file keeps (the others describe the data or are
// the file system's own).
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// What writeWholeFile needs to know of a file that exists.
struct ExistingFile {
    std::wstring finalPath;  // the file itself, every symbolic link on the way followed
    DWORD attributes = 0;
    DWORD links = 1;  // hard links: names the file has
};

// The file a path names, followed through symbolic links and junctions; nullopt
// when it cannot be opened (a link that leads nowhere, a file locked away).
std::optional<ExistingFile> inspect(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<ExistingFile> result;
    BY_HANDLE_FILE_INFORMATION info{};
    std::wstring finalPath(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(file, finalPath.data(), static_cast<DWORD>(finalPath.size()), 0);
    if (length >= finalPath.size()) {
        finalPath.resize(length);
        length = GetFinalPathNameByHandleW(file, finalPath.data(), length, 0);
    }
    if (length > 0 && length < finalPath.size() && GetFileInformationByHandle(file, &info)) {
        finalPath.resize(length);
        // "\\?\C:\..." and "\\?\UNC\server\..." back to the usual forms, which the
        // temporary-name and replace calls take within MAX_PATH.
        if (finalPath.starts_with(L"\\\\?\\UNC\\")) finalPath.replace(0, 8, L"\\\\");
        else if (finalPath.starts_with(L"\\\\?\\")) finalPath.erase(0, 4);
        result = ExistingFile{finalPath, info.dwFileAttributes, info.nNumberOfLinks};
    }
    CloseHandle(file);
    return result;
}

bool writeAll(HANDLE file, std::span<const std::uint8_t> bytes) {
    DWORD written = 0;
    return bytes.empty() ||
           (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size());
}

bool overwrite(const std::wstring& path, std::span<const std::uint8_t> bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool ok = writeAll(file, bytes) && SetEndOfFile(file) && FlushFileBuffers(file);
    CloseHandle(file);
    return ok;
}

// Writes bytes whole into a new temporary file in the folder of target. Returns
// its path, or nullopt after the box (and with nothing left behind).
std::optional<std::wstring> writeTemporaryBeside(const std::wstring& target, std::span<const std::uint8_t> bytes) {
    wchar_t temporary[MAX_PATH + 1] = {};
    if (GetTempFileNameW(folderOf(target).c_str(), L"mrv", 0, temporary) == 0) {
        fileCreationError();
        return std::nullopt;
    }
    HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileW(temporary);
        fileCreationError();
        return std::nullopt;
    }
    const bool complete = writeAll(file, bytes) && FlushFileBuffers(file);
    CloseHandle(file);
    if (!complete) {
        DeleteFileW(temporary);
        showFileMessage(kMsgFileWrite, MB_OK);
        return std::nullopt;
    }
    return std::wstring(temporary);
}

// A file with several hard links is written where it is: a file put in its place
// would carry only the one name, and its other names would keep the old content.
// The new bytes have already gone whole into a temporary file on the same
// volume, and the old content is copied aside first, so that a write failing
// half-way is undone.
bool rewriteInPlace(const std::wstring& target, std::span<const std::uint8_t> bytes) {
    wchar_t saved[MAX_PATH + 1] = {};
    if (GetTempFileNameW(folderOf(target).c_str(), L"mrv", 0, saved) == 0) return false;
    bool ok = CopyFileW(target.c_str(), saved, FALSE) != FALSE;
    if (ok && !overwrite(target, bytes)) {
        CopyFileW(saved, target.c_str(), FALSE);
        ok = false;
    }
    DeleteFileW(saved);
    return ok;
}

bool chooseFile(bool save) {
    std::vector<wchar_t>& path = app().buffers.pathBuffer;
    path[0] = 0;
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = app().main.window;
    dialog.lpstrFilter = L"Text Files\0*.txt\0All Files\0*.*\0\0";
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = 260;
    // A save dialog that insisted on an existing file would refuse every new name;
    // it asks before replacing one instead.
    dialog.Flags = OFN_EXPLORER | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    const BOOL chosen = showFileDialog(dialog, save);
    if (!chosen) path[0] = 0;
    return chosen != FALSE;
}

}  // namespace

std::optional<std::size_t> readWholeFile(const wchar_t* path, std::vector<std::uint8_t>& buffer) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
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
    if (count > buffer.size()) {
        try {
            std::vector<std::uint8_t> larger(count);
            buffer.swap(larger);
        } catch (const std::bad_alloc&) {
            CloseHandle(file);
            showFileMessage(kMsgFileTooLarge, MB_ICONWARNING);
            return std::nullopt;
        }
    }
    DWORD read = 0;
    const BOOL ok = count == 0 || ReadFile(file, buffer.data(), count, &read, nullptr);
    CloseHandle(file);
    // A file that shrank or could not be read whole is not encoded in part.
    if (!ok || read != count) {
        showFileMessage(kMsgFileRead, MB_ICONWARNING);
        return std::nullopt;
    }
    return static_cast<std::size_t>(count);
}

bool writeWholeFile(const wchar_t* path, std::span<const std::uint8_t> bytes) {
    const std::wstring named(path);
    if (named.empty()) return fileCreationError();
    std::optional<ExistingFile> existing;
    std::wstring target = named;
    bool inPlace = false;
    const DWORD attributes = GetFileAttributesW(named.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        existing = inspect(named);
        // A folder, a link that leads nowhere or a file marked read-only is left
        // as it is: replacing it would get past what its owner set up.
        if (!existing || (existing->attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
            return fileCreationError();
        target = existing->finalPath;
        // A link whose file cannot be named (some file systems do not say) is
        // written through, like a file with several names.
        const bool linkUnresolved = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                                    CompareStringOrdinal(target.c_str(), -1, named.c_str(), -1, TRUE) == CSTR_EQUAL;
        inPlace = existing->links > 1 || linkUnresolved;
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return fileCreationError();
    }

    const std::optional<std::wstring> temporary = writeTemporaryBeside(target, bytes);
    if (!temporary) return false;
    bool placed;
    if (!existing) {
        // No REPLACE_EXISTING: a file that appeared meanwhile is not overwritten.
        placed = MoveFileExW(temporary->c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
    } else if (inPlace) {
        placed = rewriteInPlace(target, bytes);
    } else {
        // ReplaceFileW keeps the replaced file's attributes, security settings and
        // streams, which a rename of the temporary file would drop. The
        // attributes are set once more after it: not every implementation
        // carries them over.
        placed = ReplaceFileW(target.c_str(), temporary->c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                              nullptr, nullptr) != FALSE;
        if (placed) SetFileAttributesW(target.c_str(), existing->attributes & kKeptAttributes);
    }
    DeleteFileW(temporary->c_str());  // already gone when it took the target's place
    if (!placed) return fileCreationError();
    return true;
}

bool chooseOpenPath() { return chooseFile(false); }
bool chooseSavePath() { return chooseFile(true); }

}  // namespace morvi
