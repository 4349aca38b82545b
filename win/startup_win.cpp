#include "win/startup_win.h"

#include <cstdint>
#include <string>
#include <vector>

#include "win/completion_edit_win.h"
#include "core/word_list.h"
#include "win/language_win.h"
#include "win/registry_win.h"
#include "win/app_state_win.h"
#include "win/main_window_win.h"
#include "win/splash_win.h"

namespace morvi {

namespace {

void showWordListWarning(Status status) {
    const std::string_view text = openFailureMessage(status);
    const std::wstring wide(text.begin(), text.end());
    const std::wstring caption(kWordListErrorCaption.begin(), kWordListErrorCaption.end());
    showMessageBox(nullptr, wide.c_str(), caption.c_str(), MB_ICONWARNING);
}

}  // namespace

int loadWordListFile(const wchar_t* path) {
    app().wordList = WordList();
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        showWordListWarning(error == ERROR_FILE_NOT_FOUND   ? Status::FileNotFound
                            : error == ERROR_PATH_NOT_FOUND ? Status::PathNotFound
                                                            : Status::UnknownError);
        return 0;
    }
    LARGE_INTEGER size{};
    std::vector<std::uint8_t> bytes;
    DWORD read = 0;
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < 0x7FFFFFFF;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        ok = bytes.empty() ||
             (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
              read == bytes.size());
    }
    CloseHandle(file);
    // A list that cannot be read whole is treated like one that cannot be opened:
    // a partial list would shift no positions but could lose words silently.
    if (!ok) {
        showWordListWarning(Status::UnknownError);
        return 0;
    }
    WordListLoad load = parseWordList(bytes);
    if (load.error.status == Status::WordTooLong) return kExitWordTooLong;
    if (load.error.status == Status::TooManyWords) return kExitTooManyWords;
    app().wordList = std::move(load.list);
    return 0;
}

int prepareProgram() {
    if (!initLanguageModule()) return kExitNoLanguageModule;
    prepareMainWindowClass();
    prepareSplashWindow();
    initSettingsStore(HKEY_CURRENT_USER, L"SOFTWARE\\dadez\\Morvi\\Settings\\", IDS_SETTING_SHOW_SPLASH, 5,
                      0, 0);
    if (const int code = loadWordListFile(L"WordList.txt")) return code;
    buildWordTrie(app().wordList);
    return 0;
}

void allocateWorkBuffers() {
    WorkBuffers& b = app().buffers;
    b.wordStream.indices.clear();
    b.wordStream.indices.reserve(kWindowMaxWords);
    b.payloadBuffer.assign(2000, 0);
    b.clipboardText.assign(4000, 0);
    b.narrowBuffer.assign(kWindowNarrowBytes, 0);
    b.wideBuffer.assign(kWindowTextUnits, 0);
    b.pathBuffer.assign(kPathUnits, 0);
}

int startMainWindow(HINSTANCE instance, int showCommand) {
    app().instance = instance;
    if (!loadSettingsAtStartup()) return kExitInvalidSettings;
    const Settings settings = currentSettings();
    app().mode = settings.Mode != 0 ? Mode::Decode : Mode::Encode;
    app().checksumEnabled = settings.Checksum != 0;
    app().payloadType = static_cast<int>(settings.Type);
    app().format = app().savedFormat = static_cast<int>(settings.Format);
    allocateWorkBuffers();
    if (const int code = createMainWindow()) return code;
    applyInitialState();
    if (const int code = createSplashWindow(instance, app().main.window)) return code;
    if (settings.ShowSplash != 0) {
        showSplash();
        if (HWND splash = splashWindow()) ShowWindow(splash, showCommand);
    }
    ShowWindow(app().main.window, SW_SHOWNORMAL);
    return 0;
}

int runMorvi(HINSTANCE instance, int showCommand) {
    if (const int code = prepareProgram()) return code;
    if (const int code = startMainWindow(instance, showCommand)) return code;
    runMessageLoop(LoadAcceleratorsW(instance, L"MORVI"));
    return 0;
}

}  // namespace morvi
