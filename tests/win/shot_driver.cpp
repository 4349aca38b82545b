// Drives Morvi.exe, started in the current folder, into the states its
// screenshots show, for scripts/screenshots.sh: after each step it prints
// "SHOT <name> <x> <y> <width> <height>" (the window's rectangle on the screen)
// and waits until the script has taken the picture and made the file
// shot.done. Not a test: it checks nothing.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "win/resource.h"

namespace {

DWORD gProcess = 0;

BOOL CALLBACK answerBox(HWND window, LPARAM answered) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (owner == gProcess && std::wstring(name) == L"#32770" && IsWindowVisible(window)) {
        PostMessageW(window, WM_COMMAND, IDOK, 0);
        *reinterpret_cast<bool*>(answered) = true;
    }
    return TRUE;
}

// Answers the box the window shows, waiting up to ten seconds for it.
void answerTheBox() {
    for (int i = 0; i < 100; ++i) {
        bool answered = false;
        EnumWindows(answerBox, reinterpret_cast<LPARAM>(&answered));
        if (answered) return;
        Sleep(100);
    }
}

BOOL CALLBACK hideOthers(HWND window, LPARAM main) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == gProcess && window != reinterpret_cast<HWND>(main) && IsWindowVisible(window))
        ShowWindow(window, SW_HIDE);  // the splash
    return TRUE;
}

void shot(HWND main, const char* name) {
    Sleep(700);
    RECT r{};
    GetWindowRect(main, &r);
    // A maximised window's frame lies past the screen's edge.
    const LONG left = r.left < 0 ? 0 : r.left, top = r.top < 0 ? 0 : r.top;
    const LONG right = r.right > GetSystemMetrics(SM_CXSCREEN) ? GetSystemMetrics(SM_CXSCREEN) : r.right;
    const LONG bottom = r.bottom > GetSystemMetrics(SM_CYSCREEN) ? GetSystemMetrics(SM_CYSCREEN) : r.bottom;
    std::printf("SHOT %s %ld %ld %ld %ld\n", name, left, top, right - left, bottom - top);
    std::fflush(stdout);
    for (int i = 0; i < 600 && GetFileAttributesW(L"shot.done") == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
    DeleteFileW(L"shot.done");
}

void command(HWND main, int id, int code = 0) {
    SendMessageW(main, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(main, id)));
}

std::wstring textOf(HWND window) {
    wchar_t text[4000] = {};
    SendMessageW(window, WM_GETTEXT, 4000, reinterpret_cast<LPARAM>(text));
    return text;
}

std::vector<std::wstring> split(const std::wstring& line) {
    std::vector<std::wstring> words;
    for (std::size_t at = 0; at <= line.size();) {
        std::size_t space = line.find(L' ', at);
        if (space == std::wstring::npos) space = line.size();
        words.push_back(line.substr(at, space - at));
        at = space + 1;
    }
    return words;
}

std::wstring join(const std::vector<std::wstring>& words) {
    std::wstring line;
    for (const std::wstring& w : words) line += (line.empty() ? L"" : L" ") + w;
    return line;
}

struct Found {
    const wchar_t* title;
    HWND window;
};

BOOL CALLBACK findDialog(HWND window, LPARAM found) {
    auto* f = reinterpret_cast<Found*>(found);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[16] = {}, title[64] = {};
    GetClassNameW(window, name, 16);
    GetWindowTextW(window, title, 64);
    if (owner == gProcess && std::wstring(name) == L"#32770" && std::wstring(title) == f->title &&
        IsWindowVisible(window))
        f->window = window;
    return TRUE;
}

// The program's dialog with this title, waiting up to ten seconds for it.
HWND waitForDialog(const wchar_t* title) {
    Found found{title, nullptr};
    for (int i = 0; i < 100 && !found.window; ++i) {
        EnumWindows(findDialog, reinterpret_cast<LPARAM>(&found));
        if (!found.window) Sleep(100);
    }
    return found.window;
}

}  // namespace

int wmain() {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    wchar_t commandLine[] = L"Morvi.exe";
    if (!CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 2;
    gProcess = process.dwProcessId;
    HWND main = nullptr;
    for (int i = 0; i < 300 && !main; ++i) {
        for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, L"Main", L"Morvi")) != nullptr;) {
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner == gProcess) main = w;
        }
        if (!main) Sleep(100);
    }
    if (!main) return 3;
    Sleep(1000);
    EnumWindows(hideOthers, reinterpret_cast<LPARAM>(main));
    SetForegroundWindow(main);
    HWND input = GetDlgItem(main, IDC_INPUT_EDIT), output = GetDlgItem(main, IDC_OUTPUT_EDIT);
    HWND format = GetDlgItem(main, IDC_FORMAT_COMBO);

    // Encode: hex C0FFEE with the checksum.
    SendMessageW(format, CB_SETCURSEL, 3, 0);
    command(main, IDC_FORMAT_COMBO, CBN_SELCHANGE);
    command(main, IDC_CHECKSUM);
    SendMessageW(input, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"C0FFEE"));
    command(main, IDC_INPUT_EDIT, EN_CHANGE);
    command(main, IDC_CONVERT);
    const std::vector<std::wstring> good = split(textOf(output));
    shot(main, "encoded");

    // Decode with the third word mistyped: "Wrong Token used".
    command(main, IDC_MODE_BUTTON);
    std::vector<std::wstring> typed = good;
    if (typed.size() > 2) typed[2].back() = typed[2].back() == L'q' ? L'x' : L'q';
    SendMessageW(input, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(join(typed).c_str()));
    command(main, IDC_INPUT_EDIT, EN_CHANGE);
    PostMessageW(main, WM_COMMAND, MAKEWPARAM(IDC_CONVERT, 0), 0);
    answerTheBox();
    shot(main, "wrong-token");

    // Two words swapped: "Data Checksum Mismatch" and the lines that verify.
    typed = good;
    if (typed.size() > 2) std::swap(typed[1], typed[2]);
    SendMessageW(input, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(join(typed).c_str()));
    command(main, IDC_INPUT_EDIT, EN_CHANGE);
    PostMessageW(main, WM_COMMAND, MAKEWPARAM(IDC_CONVERT, 0), 0);
    answerTheBox();
    shot(main, "checksum-mismatch");

    // The Options dialog with three check words chosen, then a line with check
    // words and one wrong word: the certain fix in the label.
    command(main, IDC_MODE_BUTTON);
    PostMessageW(main, WM_COMMAND, MAKEWPARAM(IDC_OPTIONS, 0), 0);
    if (HWND options = waitForDialog(L"Options")) {
        SendDlgItemMessageW(options, 1001, CB_SETCURSEL, 2, 0);
        shot(options, "options");
        PostMessageW(options, WM_COMMAND, IDOK, 0);
        Sleep(300);
    }
    SendMessageW(input, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"C0FFEE"));
    command(main, IDC_INPUT_EDIT, EN_CHANGE);
    command(main, IDC_CONVERT);
    typed = split(textOf(output));
    if (typed.size() > 2) typed[1] = typed[0] != typed[1] ? typed[0] : typed[2];
    command(main, IDC_MODE_BUTTON);
    SendMessageW(input, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(join(typed).c_str()));
    command(main, IDC_INPUT_EDIT, EN_CHANGE);
    PostMessageW(main, WM_COMMAND, MAKEWPARAM(IDC_CONVERT, 0), 0);
    answerTheBox();
    shot(main, "certain-fix");

    ShowWindow(main, SW_MAXIMIZE);
    shot(main, "maximised");
    ShowWindow(main, SW_RESTORE);

    // The sheet of a 32-byte key's words (Ctrl+P).
    command(main, IDC_MODE_BUTTON);
    SendMessageW(input, WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(L"00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF"));
    command(main, IDC_INPUT_EDIT, EN_CHANGE);
    command(main, IDC_CONVERT);
    command(main, IDM_SHEET_VIEW, 1);
    HWND sheet = nullptr;
    for (int i = 0; i < 50 && !sheet; ++i) {
        sheet = FindWindowW(L"MorviSheet", nullptr);
        if (!sheet) Sleep(100);
    }
    if (sheet) {
        SetForegroundWindow(sheet);
        shot(sheet, "sheet");
        PostMessageW(sheet, WM_CLOSE, 0, 0);
    }

    PostMessageW(main, WM_CLOSE, 0, 0);
    WaitForSingleObject(process.hProcess, 10000);
    return 0;
}
