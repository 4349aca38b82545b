/*
 * Runs the program's main window inside the test process and drives it through window messages.
 * SetUp puts a recorder in place of message boxes and a failing answer in place of file dialogs,
 * then redirects the registry; startWith writes settings and opens the window; TearDown takes it
 * down. Helpers that press controls use the handles in the shared app() state, so they need
 * startWith first. The registry redirect lasts for the whole process.
 */
#include "tests/win/window_fixture.h"

#include <string>

#include "win/file_io_win.h"
#include "win/language_win.h"
#include "win/registry_win.h"
#include "win/main_window_win.h"
#include "win/splash_win.h"
#include "win/startup_win.h"

namespace morvi::test {

namespace {

std::vector<BoxRecord> gBoxes;
HKEY gSandbox = nullptr;

// Answers IDOK at once, so code that shows a box does not block; null strings are stored empty
// because a std::wstring cannot be built from null.
int recordBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) {
    gBoxes.push_back({owner, text ? text : L"", caption ? caption : L"", style});
    return IDOK;
}

// HKEY_CURRENT_USER of this process becomes a scratch key of its own, so the
// tests never touch the user's settings and start from a known registry.
void sandboxRegistry() {
    // Once the override is active, HKEY_CURRENT_USER already means the scratch key, and a second
    // pass would create a key inside it.
    if (gSandbox) return;
    const std::wstring path = L"Software\\MorviTests\\" + std::to_wstring(GetCurrentProcessId());
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &gSandbox, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, gSandbox), ERROR_SUCCESS);
    std::atexit([] {
        // The override goes first; with it in place the path below would be looked up inside the
        // scratch key.
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegDeleteTreeW(HKEY_CURRENT_USER,
                       (L"Software\\MorviTests\\" + std::to_wstring(GetCurrentProcessId())).c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\MorviTests");
    });
}

constexpr const wchar_t* kSettingsKey = L"SOFTWARE\\dadez\\Morvi\\Settings\\";

}  // namespace

std::vector<BoxRecord>& boxes() { return gBoxes; }

// One entry per id in ascending order, nullopt where the value is missing, is not a REG_DWORD or
// does not fit in four bytes; a key that cannot be opened gives kSettingsCount empty entries.
std::vector<std::optional<std::uint32_t>> storedSettings() {
    std::vector<std::optional<std::uint32_t>> values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::vector<std::optional<std::uint32_t>>(kSettingsCount);
    for (UINT id = IDS_SETTING_SHOW_SPLASH; id <= IDS_SETTING_FORMAT; ++id) {
        const std::wstring name = loadString(id, kSettingNameUnits);
        DWORD value = 0, size = sizeof(value), type = 0;
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD)
            values.emplace_back(value);
        else
            values.emplace_back(std::nullopt);
    }
    RegCloseKey(key);
    return values;
}

void MainWindowTest::SetUp() {
    gBoxes.clear();
    setMessageBoxHook(recordBox);
    // A real file dialog would wait for a user until the test times out.
    setFileDialogHook([](OPENFILENAMEW&, bool save) -> BOOL {
        ADD_FAILURE() << "a file dialog opened unanswered (save: " << save << ")";
        return FALSE;
    });
    sandboxRegistry();
}

void MainWindowTest::startWith(std::optional<Settings> stored) {
    ASSERT_EQ(prepareProgram(), 0);
    // The scratch registry outlives a single test, so settings left by the one before must go;
    // without stored the window starts with none.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\dadez");
    if (stored) {
        ASSERT_TRUE(createDefaultSettings(*stored));
    }
    ASSERT_EQ(startMainWindow(GetModuleHandleW(nullptr), SW_SHOWNORMAL), 0);
    pump();
}

void MainWindowTest::TearDown() {
    setFileDialogHook(nullptr);
    releaseSplashWindow();
    // The window must go before its class, which Windows will not unregister while a window uses
    // it, and before app().main, which holds the handle.
    if (app().main.window) DestroyWindow(app().main.window);
    UnregisterClassW(L"Main", GetModuleHandleW(nullptr));
    app().main = MainWindow{};
    pump();
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    setMessageBoxHook(nullptr);
}

HWND MainWindowTest::control(int id) { return GetDlgItem(main(), id); }

std::wstring MainWindowTest::text(HWND window) {
    std::wstring s(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    s.resize(static_cast<std::size_t>(GetWindowTextW(window, s.data(), static_cast<int>(s.size()))));
    return s;
}

std::string MainWindowTest::narrowText(HWND window) {
    std::string s(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    s.resize(static_cast<std::size_t>(GetWindowTextA(window, s.data(), static_cast<int>(s.size()))));
    return s;
}

void MainWindowTest::setText(HWND window, const std::wstring& text) { SetWindowTextW(window, text.c_str()); }
void MainWindowTest::setNarrowText(HWND window, const std::string& text) {
    SetWindowTextA(window, text.c_str());
}

void MainWindowTest::command(int id, int code) {
    SendMessageW(main(), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control(id)));
}

void MainWindowTest::selectType(int type) {
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a user's choice would
    // cause is sent by hand.
    SendMessageW(app().main.typeCombo, CB_SETCURSEL, static_cast<WPARAM>(type), 0);
    command(kIdTypeCombo, CBN_SELCHANGE);
}

void MainWindowTest::selectFormat(int format) {
    SendMessageW(app().main.formatCombo, CB_SETCURSEL, static_cast<WPARAM>(format), 0);
    command(kIdFormatCombo, CBN_SELCHANGE);
}

void MainWindowTest::setMode(Mode mode) {
    if (app().mode != mode) command(kIdModeButton);
}

void MainWindowTest::setChecksum(bool on) {
    if (app().checksumEnabled != on) command(kIdChecksum);
}

// Mode and checksum come last and are compared with app() after the other handlers have run, so a
// change made by those is corrected.
void MainWindowTest::choose(int type, int format, Mode mode, bool checksum) {
    selectType(type);
    selectFormat(format);
    setMode(mode);
    setChecksum(checksum);
}

std::wstring MainWindowTest::wordsAt(std::initializer_list<std::uint32_t> positions) {
    std::wstring s;
    for (std::uint32_t p : positions) {
        if (!s.empty()) s += L' ';
        const std::u16string_view w = app().wordList.word(p);
        s.append(w.begin(), w.end());
    }
    return s;
}

// Empties the queue without waiting; WM_QUIT is removed like the rest and does not end the loop.
void MainWindowTest::pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace morvi::test
