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

// The shipped list (UTF-16 LE with its mark) written again as UTF-8 without a
// mark, the same words.
bool writeShippedListAsUtf8() {
    HANDLE in = CreateFileW(L"WordList.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) return false;
    std::wstring text(GetFileSize(in, nullptr) / 2, L'\0');
    DWORD read = 0;
    const BOOL ok = ReadFile(in, text.data(), static_cast<DWORD>(text.size() * 2), &read, nullptr);
    CloseHandle(in);
    if (!ok || text.empty() || text[0] != L'\xFEFF') return false;
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data() + 1, static_cast<int>(text.size() - 1), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data() + 1, static_cast<int>(text.size() - 1), utf8.data(), size, nullptr,
                        nullptr);
    HANDLE out = CreateFileW((gFolder + L"\\WordList.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL wrote = WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(out);
    return wrote && written == utf8.size();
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

BOOL CALLBACK answerBox(HWND window, LPARAM processId);

// Closes the main window of the process once it has appeared, answering the
// boxes it shows before that.
void closeMainWindowOf(DWORD processId) {
    for (int attempt = 0; attempt < 300; ++attempt) {
        EnumWindows(answerBox, static_cast<LPARAM>(processId));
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

// The message boxes the process showed, answered with OK as they appear.
std::vector<std::wstring> gBoxes;

BOOL CALLBACK answerBox(HWND window, LPARAM processId) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (owner == static_cast<DWORD>(processId) && std::wcscmp(className, L"#32770") == 0 &&
        IsWindowVisible(window)) {
        wchar_t text[512] = {};
        GetDlgItemTextW(window, 0xFFFF, text, 512);
        gBoxes.push_back(text);
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    }
    return TRUE;
}

// Waits up to a minute for the process to end, answering its boxes meanwhile.
bool waitAnswering(HANDLE process, DWORD processId) {
    for (int tick = 0; tick < 600; ++tick) {
        if (WaitForSingleObject(process, 100) == WAIT_OBJECT_0) return true;
        EnumWindows(answerBox, static_cast<LPARAM>(processId));
    }
    return false;
}

// HKCU\SOFTWARE\dadez\Morvi made volatile: the settings key below it cannot be
// created, so neither reading nor writing the defaults can succeed.
const wchar_t* kSettingsParent = L"SOFTWARE\\dadez\\Morvi";

bool makeSettingsUnwritable() {
    RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsParent);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsParent, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Waits for the process (after closing its window when close is set) and
// compares its exit code; 0 when it matches.
int expectExitCode(const PROCESS_INFORMATION& process, const std::wstring& name, long expected, bool close) {
    if (close) closeMainWindowOf(process.dwProcessId);
    int result = 0;
    if (!waitAnswering(process.hProcess, process.dwProcessId)) {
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
    const wchar_t* expectedBox = nullptr;  // the one box the case must show
    std::wstring listBox;                   // the same, for a text made here
    if (name == L"no_language_module") {
        ready = ready && copyBeside(L"WordList.txt");
        expected = -2;
    } else if (name == L"splash_class_taken") {
        ready = ready && copyBeside(L"WordList.txt") &&
                CopyFileW(L"TestLang\\Res409.DLL.mui", (gFolder + L"\\Lang\\Res409.DLL.mui").c_str(), FALSE);
        expected = -1;
        expectedBox = L"The splash window class could not be registered.";
    } else {
        ready = ready && copyBeside(L"Lang\\Res409.DLL.mui");
        if (name == L"word_too_long") {
            std::vector<std::wstring> lines = numberedWords(10);
            lines.insert(lines.begin() + 5, std::wstring(100, L'x'));
            ready = ready && writeWordList(lines);
            expected = -4548575;
            listBox = L"Word List Cannot Be Used\r\n" + gFolder +
                      L"\\WordList.txt, line 6: Word List Line Too Long: a word of 100 units or more";
        } else if (name == L"too_many_words") {
            ready = ready && writeWordList(numberedWords(2049));
            expected = -34787;
            listBox = L"Word List Cannot Be Used\r\n" + gFolder +
                      L"\\WordList.txt, line 2049: Too Many Words In Word List: 2049 words, at most 2048";
        } else if (name == L"utf8_word_list") {
            // The window reads it as the command line does, and runs.
            ready = ready && writeShippedListAsUtf8();
            close = true;
        } else if (name == L"no_word_list") {
            // Told where it looked; the window then runs with no words.
            close = true;
            listBox = L"LC Error #0 File Not Found\r\nWordList.txt was looked for in " + gFolder;
        } else if (name == L"invalid_settings") {
            ready = ready && copyBeside(L"WordList.txt") && makeSettingsUnwritable();
            expected = 259;
            expectedBox = L"Invalid Registry Sttings";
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
    if (!listBox.empty()) expectedBox = listBox.c_str();
    int result = expectExitCode(process, name, expected, close);
    // 259 is also what a process still running reports: the box it showed tells
    // the two apart.
    const std::size_t boxesExpected = expectedBox ? 1 : 0;
    if (gBoxes.size() != boxesExpected || (expectedBox && gBoxes[0] != expectedBox)) {
        std::fwprintf(stderr, L"%ls: %zu boxes, expected %zu", name.c_str(), gBoxes.size(), boxesExpected);
        if (!gBoxes.empty()) std::fwprintf(stderr, L" (first: %ls)", gBoxes[0].c_str());
        std::fwprintf(stderr, L"\n");
        result = 1;
    }
    if (name == L"invalid_settings") RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsParent);
    removeFolder();
    return result;
}
