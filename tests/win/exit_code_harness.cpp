// Runs Morvi.exe in a prepared scratch folder and checks the full 32-bit exit
// code of a start-up failure (Linux sees only its low byte).
// Usage: exit_code_harness CASE, run in the folder that holds Morvi.exe,
// WordList.txt, Splash.bmp and Lang\Res409.DLL.mui.
#include <windows.h>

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

void removeFolder() {
    for (const wchar_t* name : {L"Morvi.exe", L"WordList.txt", L"Splash.bmp", L"Lang\\Res409.DLL.mui"})
        DeleteFileW((gFolder + L"\\" + name).c_str());
    RemoveDirectoryW((gFolder + L"\\Lang").c_str());
    RemoveDirectoryW(gFolder.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fwprintf(stderr, L"usage: exit_code_harness CASE\n");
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
    removeFolder();
    return result;
}
