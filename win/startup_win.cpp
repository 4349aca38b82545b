#include "win/startup_win.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/check_words.h"
#include "core/word_list.h"
#include "core/utf8.h"
#include "core/word_list_check.h"
#include "engine/explain.h"
#include "payload/representation.h"
#include "win/app_state_win.h"
#include "win/completion_edit_win.h"
#include "win/dpi_win.h"
#include "win/exit_codes.h"
#include "win/language_win.h"
#include "win/main_window_win.h"
#include "win/registry_win.h"
#include "win/splash_win.h"
#include "win/window_messages_win.h"

namespace morvi {

namespace {

// Caption of the boxes about the word list.
constexpr const wchar_t* kWordListCaption = L"Console";

std::wstring wideOf(std::u16string_view units) { return std::wstring(units.begin(), units.end()); }

// The full path of path, and where its name starts in it.
std::wstring fullPathOf(const wchar_t* path, std::size_t& nameAt) {
    wchar_t* name = nullptr;
    std::wstring full(GetFullPathNameW(path, 0, nullptr, nullptr) + 1, L'\0');
    const DWORD length = GetFullPathNameW(path, static_cast<DWORD>(full.size()), full.data(), &name);
    if (length == 0 || length >= full.size()) {
        nameAt = 0;
        return path;
    }
    nameAt = name ? static_cast<std::size_t>(name - full.data()) : length;
    full.resize(length);
    return full;
}

// The open failure's text, then the file's name and the folder it was looked
// for in, so that a user can tell which file is missing where.
void showWordListWarning(Status status, const wchar_t* path) {
    std::size_t nameAt = 0;
    const std::wstring full = fullPathOf(path, nameAt);
    std::wstring folder = full.substr(0, nameAt);
    if (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/') && folder[folder.size() - 2] != L':')
        folder.pop_back();
    const std::string_view text = openFailureMessage(status);
    const std::wstring message = std::wstring(text.begin(), text.end()) + L"\r\n" + full.substr(nameAt) +
                                 kMsgWordListLookedFor + (folder.empty() ? std::wstring(L".") : folder);
    showMessageBox(nullptr, message.c_str(), kWordListCaption, MB_ICONWARNING);
}

// A list the checked loader refuses: which file, which line and why, as the
// library tells it.
std::wstring problemText(const WordListCheck& check, const WordListProblem& p, const wchar_t* path) {
    std::size_t nameAt = 0;
    const std::wstring full = fullPathOf(path, nameAt);
    const std::u16string account =
        utf8ToUtf16(explainWordListProblem(utf16ToUtf8(std::u16string(full.begin(), full.end())), p, check.form));
    return std::wstring(kMsgWordListUnusable) + L"\r\n" + wideOf(account);
}

// Reads at most kMaxWordListBytes + 1 bytes: a larger file is too large for a
// word list without being read whole. False when the file cannot be read.
bool readBounded(HANDLE file, std::vector<std::uint8_t>& bytes) {
    bytes.assign(kMaxWordListBytes + 1, 0);
    std::size_t size = 0;
    while (size < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file, bytes.data() + size, static_cast<DWORD>(bytes.size() - size), &read, nullptr)) return false;
        if (read == 0) break;
        size += read;
    }
    bytes.resize(size);
    return true;
}

// The stored settings with a value the window cannot show read as its
// default, said in one box that names each such value as the registry does:
// "<name> <stored>: read as <value>". Nothing is written back; "*" stores the
// values in use.
void readSettingsInRange() {
    std::array<int, kPayloadTypeCount> formatCounts{};
    for (int t = 0; t < kPayloadTypeCount; ++t) formatCounts[t] = formatCountOf(static_cast<PayloadType>(t));
    const Settings stored = currentSettings();
    const SettingsInRange checked = settingsInRange(stored, formatCounts, kMinCheckWords, kMaxCheckWords);
    if (!checked.any()) return;
    setCurrentSettings(checked.settings);
    const auto before = settingsValues(stored), after = settingsValues(checked.settings);
    std::wstring text = kMsgSettingsOutOfRange;
    for (std::size_t i = 0; i < kSettingsCount; ++i) {
        if (!checked.replaced[i]) continue;
        text += L"\r\n" + loadString(IDS_SETTING_SHOW_SPLASH + static_cast<UINT>(i), kSettingNameUnits) + L" " +
                std::to_wstring(before[i]) + kMsgSettingReadAs + std::to_wstring(after[i]);
    }
    showMessageBox(nullptr, text.c_str(), kSettingsCaption, MB_OK | MB_ICONWARNING);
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
                                                            : Status::UnknownError,
                            path);
        return 0;
    }
    std::vector<std::uint8_t> bytes;
    const bool ok = readBounded(file, bytes);
    CloseHandle(file);
    // A list that cannot be read whole is treated like one that cannot be opened:
    // a partial list would shift no positions but could lose words silently.
    if (!ok) {
        showWordListWarning(Status::UnknownError, path);
        return 0;
    }
    // The command line's checked loader: the same forms (UTF-16 LE with its mark,
    // UTF-8 with or without) and the same refusals, each named with its line.
    WordListCheck check = checkWordList(bytes);
    if (!check.ok()) {
        // The exit codes stay those of the lists refused before: a word line too
        // long (which is also what a list in another form gave), or too many
        // words; every other list that cannot be used ends as the first.
        const auto has = [&](WordListProblemKind kind) {
            for (const WordListProblem& p : check.problems)
                if (p.kind == kind) return &p;
            return static_cast<const WordListProblem*>(nullptr);
        };
        const WordListProblem* shown = has(WordListProblemKind::WordTooLong);
        int code = kExitWordTooLong;
        if (!shown && (shown = has(WordListProblemKind::TooManyWords))) code = kExitTooManyWords;
        if (!shown) shown = &check.problems.front();
        showMessageBox(nullptr, problemText(check, *shown, path).c_str(), kWordListCaption, MB_ICONERROR);
        return code;
    }
    app().wordList = std::move(check.list);
    return 0;
}

int prepareProgram() {
    if (!initLanguageModule()) return kExitNoLanguageModule;
    prepareMainWindowClass();
    prepareSplashWindow();
    initSettingsStore(HKEY_CURRENT_USER, L"SOFTWARE\\dadez\\Morvi\\Settings\\", IDS_SETTING_SHOW_SPLASH, kSettingsCount);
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
    readSettingsInRange();
    const Settings settings = currentSettings();
    app().mode = settings.Mode != 0 ? Mode::Decode : Mode::Encode;
    app().checksumEnabled = settings.Checksum != 0;
    app().checkWords = settings.CheckWords;
    app().payloadType = typeAtIndex(static_cast<int>(settings.Type));
    app().savedFormat = static_cast<int>(settings.Format);
    app().format = app().payloadType ? formatAt(*app().payloadType, app().savedFormat) : std::nullopt;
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
    declareDpiAwareness();
    if (const int code = prepareProgram()) return code;
    if (const int code = startMainWindow(instance, showCommand)) return code;
    runMessageLoop(LoadAcceleratorsW(instance, L"MORVI"));
    return 0;
}

}  // namespace morvi
