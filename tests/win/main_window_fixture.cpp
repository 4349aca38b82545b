/*
 * Drives the program's main window for the tests: starts it on a sandboxed registry, sends it the
 * messages a user's actions would cause, and reads back texts and stored settings. SetUp prepares
 * only the box recorder, the file dialog hook and the sandbox; a test calls startWith before using
 * helpers that need the window. The pump member dispatches messages directly, while pressKey and
 * runWaitingMessages go through the program's own processLoopMessage with an accelerator table.
 * The app() state outlives a test, so TearDown resets its window part.
 */
#include "tests/win/main_window_fixture.h"
#include "win/resource.h"

#include <string>

#include "win/file_io_win.h"
#include "win/language_win.h"
#include "win/main_window_win.h"
#include "win/registry_win.h"
#include "win/splash_win.h"
#include "win/startup_win.h"

namespace morvi::test {

namespace {

constexpr const wchar_t* kSettingsKey = L"SOFTWARE\\dadez\\Morvi\\Settings\\";

}  // namespace

std::vector<BoxRecord>& boxes() { return testing_support::recordedBoxes(); }

// Returns one entry per setting in id order, empty where the value is missing or not a DWORD.
// Without the key all kSettingsCount entries are empty.
std::vector<std::optional<std::uint32_t>> storedSettings() {
    std::vector<std::optional<std::uint32_t>> values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::vector<std::optional<std::uint32_t>>(kSettingsCount);
    for (UINT id = IDS_SETTING_SHOW_SPLASH; id <= IDS_SETTING_CHECK_WORDS; ++id) {
        const std::wstring name = loadString(id, kSettingNameUnits);
        // size is both input and output, so it starts afresh each round. A value longer than four
        // bytes makes the query fail and counts as missing.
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

// The settings key must exist, but a value that is already gone is no failure.
void deleteStoredSetting(UINT id) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    RegDeleteValueW(key, loadString(id, kSettingNameUnits).c_str());
    RegCloseKey(key);
}

void MainWindowTest::SetUp() {
    boxRecorder_.emplace();
    // A real file dialog would wait for a user until the test times out.
    setFileDialogHook([](OPENFILENAMEW&, bool save) -> BOOL {
        // Answers as if cancelled. A test that expects a dialog installs its own hook after SetUp.
        ADD_FAILURE() << "a file dialog opened unanswered (save: " << save << ")";
        return FALSE;
    });
    // One sandbox for the whole process: a test may end and start the window
    // again (TearDown, SetUp) and find the registry it left.
    static testing_support::RegistrySandbox registry;
    ASSERT_TRUE(registry.ready());
}

void MainWindowTest::startWith(std::optional<Settings> stored) {
    ASSERT_EQ(prepareProgram(), 0);
    // Clears what an earlier test stored, and must precede createDefaultSettings or it would wipe
    // the new values. Without stored settings the window starts with none in the registry.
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
    // The window goes before its class, since UnregisterClassW fails while a window of the class
    // exists.
    if (app().main.window) DestroyWindow(app().main.window);
    UnregisterClassW(L"Main", GetModuleHandleW(nullptr));
    app().main = MainWindow{};
    // Also takes a WM_QUIT left in the queue, which could otherwise end a later test's loop.
    pump();
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    // Released last, so boxes shown while the window closes are still recorded.
    boxRecorder_.reset();
}

HWND MainWindowTest::control(int id) { return GetDlgItem(main(), id); }

std::wstring MainWindowTest::text(HWND window) {
    // One unit more for the terminator; the resize then trims to the count actually copied, so an
    // empty window gives an empty string.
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

// Sent rather than posted, so the handler has finished when this returns.
void MainWindowTest::command(int id, int code) {
    SendMessageW(main(), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control(id)));
}

void MainWindowTest::selectType(int type) {
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE of a user's choice is sent by
    // hand.
    SendMessageW(app().main.typeCombo, CB_SETCURSEL, static_cast<WPARAM>(type), 0);
    command(IDC_TYPE_COMBO, CBN_SELCHANGE);
}

void MainWindowTest::selectFormat(int format) {
    SendMessageW(app().main.formatCombo, CB_SETCURSEL, static_cast<WPARAM>(format), 0);
    command(IDC_FORMAT_COMBO, CBN_SELCHANGE);
}

void MainWindowTest::setMode(Mode mode) {
    // The button toggles, so pressing it when the mode is already right would switch away from it.
    if (app().mode != mode) command(IDC_MODE_BUTTON);
}

void MainWindowTest::setChecksum(bool on) {
    if (app().checksumEnabled != on) command(IDC_CHECKSUM);
}

// The type comes first because format is an index into the format combo as it stands after that
// choice.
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

void MainWindowTest::expectMinimumClient(int width, int height) {
    MINMAXINFO info{};
    SendMessageW(main(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The minimum is given for the outer window, so the client size is widened by the frame. With
    // 8 pixels on either side, left becomes -8 and the width grows by 16.
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    EXPECT_EQ(info.ptMinTrackSize.x, outer.right - outer.left);
    EXPECT_EQ(info.ptMinTrackSize.y, outer.bottom - outer.top);
}

MSG keyMessage(HWND target, UINT message, WPARAM key, bool alt) {
    MSG m{};
    m.hwnd = target;
    m.message = message;
    m.wParam = key;
    // Laid out as Windows does: repeat count 1 in the low word, scan code from bit 16, and bit 29
    // set while Alt is down.
    m.lParam = 1 | (MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC) << 16) | (alt ? 1 << 29 : 0);
    m.time = GetTickCount();
    return m;
}

// Each call replaces the whole key state of this thread, so an empty list releases all keys.
void holdKeys(std::initializer_list<int> keys) {
    BYTE state[256] = {};
    for (int k : keys) state[k] = 0x80;
    SetKeyboardState(state);
}

bool runWaitingMessages(HACCEL table) {
    bool quit = false;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is noted and not passed on, and the rest of the queue is still worked off.
        if (m.message == WM_QUIT) quit = true;
        else processLoopMessage(m, table);
    }
    return quit;
}

bool pressKey(HWND target, WPARAM key, HACCEL table) {
    MSG down = keyMessage(target, WM_KEYDOWN, key, false);
    processLoopMessage(down, table);
    // Messages the key press posted, such as a WM_CHAR, are handled before the key is let go. A
    // quit seen here is kept for the result.
    const bool quit = runWaitingMessages(table);
    MSG up = keyMessage(target, WM_KEYUP, key, false);
    up.lParam |= 3u << 30;  // was down, is being let go
    processLoopMessage(up, table);
    return runWaitingMessages(table) || quit;
}

HACCEL accelerators() { return LoadAcceleratorsW(GetModuleHandleW(nullptr), L"MORVI"); }

void MainWindowTest::pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace morvi::test
