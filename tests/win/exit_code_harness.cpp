// Runs Morvi.exe in a prepared scratch folder and checks the full 32-bit exit
// code of a start-up failure (Linux sees only its low byte).
// Usage: exit_code_harness CASE, run in the folder that holds Morvi.exe,
// WordList.txt, Splash.bmp and Lang\Res409.DLL.mui; or
//        exit_code_harness shortcut LINK, which starts the program a shortcut
// names, in the shortcut's working folder, closes its window and expects 0.
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::wstring gFolder;

bool copyBeside(const wchar_t* name) {
    return CopyFileW(name, (gFolder + L"\\" + name).c_str(), FALSE) != 0;
}

// A UTF-16 little-endian word list: the byte-order mark, then the lines.
bool writeWordList(const std::vector<std::wstring>& lines) {
    std::wstring text(1, L'\xFEFF');
    for (const std::wstring& line : lines) text += line + L"\r\n";
    HANDLE file = CreateFileW((gFolder + L"\\WordList.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size() * 2), &written, nullptr);
    CloseHandle(file);
    return ok && written == text.size() * 2;
}

std::vector<std::wstring> numberedWords(int count) {
    std::vector<std::wstring> words;
    for (int i = 0; i < count; ++i) {
        std::wstring w;
        for (int n = i; ; n /= 26) {
            w += static_cast<wchar_t>(L'a' + n % 26);
            if (n < 26) break;
        }
        words.push_back(w);
    }
    return words;
}

// Closes the main window of the process once it has appeared.
void closeMainWindowOf(DWORD processId) {
    for (int attempt = 0; attempt < 300; ++attempt) {
        HWND window = nullptr;
        while ((window = FindWindowExW(nullptr, window, L"Main", L"Morvi")) != nullptr) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == processId) {
                PostMessageW(window, WM_CLOSE, 0, 0);
                return;
            }
        }
        Sleep(100);
    }
}

// Waits for the process (after closing its window when close is set) and
// compares its exit code; 0 when it matches.
int expectExitCode(const PROCESS_INFORMATION& process, const std::wstring& name, long expected, bool close) {
    if (close) closeMainWindowOf(process.dwProcessId);
    int result = 0;
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
        std::fwprintf(stderr, L"Morvi.exe did not end\n");
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 5000);
        result = 1;
    } else {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        if (static_cast<long>(code) != expected) {
            std::fwprintf(stderr, L"%ls: exit code %ld, expected %ld\n", name.c_str(), static_cast<long>(code),
                          expected);
            result = 1;
        } else {
            std::fwprintf(stdout, L"%ls: exit code %ld\n", name.c_str(), static_cast<long>(code));
        }
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

// Starts what the shortcut at link names, with its arguments, in its working
// folder (as the shell does), closes the window and expects 0: the window finds
// its word list and language module only when that folder is right.
int runShortcut(const std::wstring& link) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 2;
    IShellLinkW* shell = nullptr;
    IPersistFile* file = nullptr;
    wchar_t target[MAX_PATH] = L"", folder[MAX_PATH] = L"", arguments[1024] = L"";
    bool read = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                           reinterpret_cast<void**>(&shell))) &&
                SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
                SUCCEEDED(file->Load(link.c_str(), STGM_READ)) &&
                SUCCEEDED(shell->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
                SUCCEEDED(shell->GetWorkingDirectory(folder, MAX_PATH)) &&
                SUCCEEDED(shell->GetArguments(arguments, 1024));
    if (file) file->Release();
    if (shell) shell->Release();
    CoUninitialize();
    if (!read || target[0] == 0) {
        std::fwprintf(stderr, L"could not read the shortcut %ls\n", link.c_str());
        return 2;
    }
    if (folder[0] == 0) {
        // Started elsewhere, the window would find no word list in its current folder.
        std::fwprintf(stderr, L"the shortcut %ls has no working folder\n", link.c_str());
        return 1;
    }
    std::fwprintf(stdout, L"shortcut: %ls in %ls\n", target, folder);
    std::wstring commandLine = L"\"" + std::wstring(target) + L"\"";
    if (arguments[0] != 0) commandLine += L" " + std::wstring(arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup,
                        &process)) {
        std::fwprintf(stderr, L"CreateProcessW failed: %lu\n", GetLastError());
        return 2;
    }
    return expectExitCode(process, L"shortcut", 0, true);
}

void removeFolder() {
    for (const wchar_t* name : {L"Morvi.exe", L"WordList.txt", L"Splash.bmp", L"Lang\\Res409.DLL.mui"})
        DeleteFileW((gFolder + L"\\" + name).c_str());
    RemoveDirectoryW((gFolder + L"\\Lang").c_str());
    RemoveDirectoryW(gFolder.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wstring(argv[1]) == L"shortcut") return runShortcut(argv[2]);
    if (argc != 2) {
        std::fwprintf(stderr, L"usage: exit_code_harness CASE | exit_code_harness shortcut LINK\n");
        return 2;
    }
    const std::wstring name = argv[1];
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    gFolder = std::wstring(temp) + L"morvi-exit-" + name + L"-" + std::to_wstring(GetCurrentProcessId());
    removeFolder();
    CreateDirectoryW(gFolder.c_str(), nullptr);
    CreateDirectoryW((gFolder + L"\\Lang").c_str(), nullptr);

    // The program is copied too: a module path relative to the program's own
    // folder would otherwise find the build's language module.
    bool ready = copyBeside(L"Morvi.exe") && copyBeside(L"Splash.bmp");
    long expected = 0;
    bool close = false;
    if (name == L"no_language_module") {
        ready = ready && copyBeside(L"WordList.txt");
        expected = -2;
    } else {
        ready = ready && copyBeside(L"Lang\\Res409.DLL.mui");
        if (name == L"word_too_long") {
            std::vector<std::wstring> lines = numberedWords(10);
            lines.insert(lines.begin() + 5, std::wstring(100, L'x'));
            ready = ready && writeWordList(lines);
            expected = -4548575;
        } else if (name == L"too_many_words") {
            ready = ready && writeWordList(numberedWords(2049));
            expected = -34787;
        } else if (name == L"closed_window") {
            ready = ready && copyBeside(L"WordList.txt");
            expected = 0;
            close = true;
        } else {
            std::fwprintf(stderr, L"unknown case %ls\n", name.c_str());
            removeFolder();
            return 2;
        }
    }
    if (!ready) {
        std::fwprintf(stderr, L"could not prepare %ls\n", gFolder.c_str());
        removeFolder();
        return 2;
    }

    std::wstring commandLine = L"\"" + gFolder + L"\\Morvi.exe\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, gFolder.c_str(),
                        &startup, &process)) {
        std::fwprintf(stderr, L"CreateProcessW failed: %lu\n", GetLastError());
        removeFolder();
        return 2;
    }
    const int result = expectExitCode(process, name, expected, close);
    removeFolder();
    return result;
}
