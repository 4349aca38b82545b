#include "win/main_window_win.h"

#include <commctrl.h>

#include <cstring>
#include <iterator>
#include <string>

#include "win/completion_edit_win.h"
#include "win/convert_win.h"
#include "win/file_io_win.h"
#include "win/registry_win.h"
#include "win/app_state_win.h"
#include "win/resource.h"
#include "win/splash_win.h"

namespace morvi {

namespace {

constexpr int kClientWidth = 592;
constexpr int kClientHeight = 370;
constexpr int kExitClassNotRegistered = -1;
constexpr int kExitWindowNotCreated = -2;
constexpr int kExitNoOuterRectangle = -24532;
constexpr int kRawFileFormat = 6;

constexpr const wchar_t* kTypeLabels[] = {L"Raw", L"Text", L"Number", L"Object"};
constexpr const wchar_t* kRawFormats[] = {L"Binary", L"Octal", L"Decimal", L"Hex",
                                          L"Base32", L"Base64", L"File"};
constexpr const wchar_t* kTextFormats[] = {L"ASCII", L"ANSI", L"UNICODE"};
constexpr const wchar_t* kNumberFormats[] = {L"Whole", L"Float"};
constexpr const wchar_t* kObjectFormats[] = {L"Lat-Long"};

struct ControlSpec {
    HWND MainWindow::*handle;
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;  // besides WS_CHILD
    DWORD exStyle;
    int x, y, width, height, id;
};

// The seventeen controls in creation order, which is also the tab order.
const ControlSpec kControls[] = {
    {&MainWindow::modeButton, L"BUTTON", L"Encode", WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_FLAT, 0,
     12, 12, 80, 26, IDC_MODE_BUTTON},
    {&MainWindow::typeCombo, L"COMBOBOX", nullptr, WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
     0, 98, 13, 86, 100, IDC_TYPE_COMBO},
    {&MainWindow::formatCombo, L"COMBOBOX", nullptr,
     WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 190, 13, 86, 100, IDC_FORMAT_COMBO},
    {&MainWindow::optionsButton, L"BUTTON", L"Options", WS_VISIBLE | WS_TABSTOP, 0, 282, 13, 70, 24,
     IDC_OPTIONS},
    {&MainWindow::checksumButton, L"BUTTON", L"Checksum", WS_VISIBLE | WS_TABSTOP | BS_FLAT, 0, 358, 13,
     76, 24, IDC_CHECKSUM},
    {&MainWindow::saveButton, L"BUTTON", L"*", WS_VISIBLE | WS_TABSTOP | BS_FLAT, 0, 526, 13, 24, 24,
     IDC_SAVE_SETTINGS},
    {&MainWindow::infoButton, L"BUTTON", L"i", WS_VISIBLE | WS_TABSTOP | BS_FLAT, 0, 556, 13, 24, 24,
     IDC_INFO},
    {&MainWindow::inputEdit, L"EDIT", L"",
     WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_CENTER, WS_EX_STATICEDGE, 10, 50, 474,
     146, IDC_INPUT_EDIT},
    {&MainWindow::inputCopy, L"BUTTON", L"Copy", WS_VISIBLE | WS_GROUP | WS_TABSTOP, 0, 508, 78, 60, 26,
     IDC_INPUT_COPY},
    {&MainWindow::inputPaste, L"BUTTON", L"Paste", WS_VISIBLE | WS_TABSTOP, 0, 508, 110, 60, 26,
     IDC_INPUT_PASTE},
    {&MainWindow::inputClear, L"BUTTON", L"Clear", WS_VISIBLE | WS_TABSTOP, 0, 508, 142, 60, 26,
     IDC_INPUT_CLEAR},
    {&MainWindow::convertButton, L"BUTTON", L"Convert", WS_VISIBLE | WS_TABSTOP, 0, 498, 187, 80, 34,
     IDC_CONVERT},
    {&MainWindow::outputEdit, L"EDIT", L"",
     WS_VISIBLE | ES_READONLY | ES_MULTILINE | ES_AUTOVSCROLL | ES_CENTER, WS_EX_STATICEDGE, 10, 212, 474,
     146, IDC_OUTPUT_EDIT},
    {&MainWindow::outputCopy, L"BUTTON", L"Copy", WS_VISIBLE | WS_TABSTOP, 0, 508, 240, 60, 26,
     IDC_OUTPUT_COPY},
    {&MainWindow::outputPaste, L"BUTTON", L"Paste", WS_VISIBLE | WS_TABSTOP, 0, 508, 272, 60, 26,
     IDC_OUTPUT_PASTE},
    {&MainWindow::outputClear, L"BUTTON", L"Clear", WS_VISIBLE | WS_TABSTOP, 0, 508, 304, 60, 26,
     IDC_OUTPUT_CLEAR},
    {&MainWindow::proposalLabel, L"STATIC", L"", SS_CENTER, 0, 10, 212, 474, 146, IDC_PROPOSAL_LABEL},
};

void sendCommand(int id, int code, HWND control) {
    SendMessageW(app().main.window, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

// Selects item index, or nothing when the index lies outside the list (a stored
// type or format beyond its list); some platforms keep the old selection for an
// index they refuse.
void selectItem(HWND combo, int index) {
    const auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    SendMessageW(combo, CB_SETCURSEL, index >= 0 && index < count ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1), 0);
}

bool hasText(HWND edit) { return GetWindowTextLengthW(edit) > 0; }

std::wstring editText(HWND edit) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool decodingToFile() {
    return app().mode == Mode::Decode && app().payloadType == 0 && app().format == kRawFileFormat;
}

void setEditProc(WNDPROC proc) {
    SetWindowLongPtrW(app().main.inputEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
}

void toggleMode() {
    MainWindow& w = app().main;
    if (app().mode == Mode::Encode) {
        app().mode = Mode::Decode;
        ShowWindow(w.outputEdit, SW_HIDE);
        ShowWindow(w.proposalLabel, SW_SHOW);
        SendMessageW(w.modeButton, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Decode"));
        setEditProc(completionEditProc);
    } else {
        ShowWindow(w.proposalLabel, SW_HIDE);
        ShowWindow(w.outputEdit, SW_SHOW);
        app().mode = Mode::Encode;
        SendMessageW(w.modeButton, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Encode"));
        setEditProc(w.savedEditProc);
    }
    sendCommand(IDC_FORMAT_COMBO, CBN_SELCHANGE, nullptr);
}

void fillFormatList(int payloadType) {
    HWND combo = app().main.formatCombo;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const wchar_t* const* items = nullptr;
    std::size_t count = 0;
    switch (payloadType) {
        case 0: items = kRawFormats; count = std::size(kRawFormats); break;
        case 1: items = kTextFormats; count = std::size(kTextFormats); break;
        case 2: items = kNumberFormats; count = std::size(kNumberFormats); break;
        case 3: items = kObjectFormats; count = std::size(kObjectFormats); break;
        default: break;
    }
    for (std::size_t i = 0; i < count; ++i)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items[i]));
}

void changeType() {
    app().payloadType = static_cast<int>(SendMessageW(app().main.typeCombo, CB_GETCURSEL, 0, 0));
    fillFormatList(app().payloadType);
    SendMessageW(app().main.formatCombo, CB_SETCURSEL, 0, 0);
    sendCommand(IDC_FORMAT_COMBO, CBN_SELCHANGE, nullptr);
}

void changeFormat() {
    app().format = static_cast<int>(SendMessageW(app().main.formatCombo, CB_GETCURSEL, 0, 0));
    applyFormatRules(app().payloadType);
}

void showBrowseButton(bool show) {
    MainWindow& w = app().main;
    if (show && !w.browseButton) {
        w.browseButton = CreateWindowExW(0, L"BUTTON", L"Browse", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 440,
                                         13, 66, 24, w.window,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_BROWSE)),
                                         app().instance, nullptr);
    }
    if (w.browseButton) ShowWindow(w.browseButton, show ? SW_SHOW : SW_HIDE);
}

// Copies the whole text of the edit: a fixed buffer would cut a long text
// without a word.
void copyEdit(HWND edit, UINT format) {
    if (format == CF_UNICODETEXT) {
        const std::wstring text = editText(edit);
        copyTextToClipboard(text.c_str(), text.size() + 1, format);
    } else {
        // The length the edit reports for narrow text is an upper bound.
        std::string text(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
        const int length = GetWindowTextA(edit, text.data(), static_cast<int>(text.size()));
        copyTextToClipboard(text.data(), static_cast<std::size_t>(length) + 1, format);
    }
}

// A multi-line edit sends no change notification when the program sets its text,
// so every command that does runs the button rules itself.
void clearBoth() {
    SetWindowTextW(app().main.inputEdit, L"");
    SetWindowTextW(app().main.outputEdit, L"");
    resetCompletion();
    updateInputButtons();
    updateOutputButtons();
}

void clearOutput() {
    SetWindowTextW(app().main.outputEdit, L"");
    updateOutputButtons();
}

// A cancelled dialog keeps the path already in the edit.
void browse() {
    MainWindow& w = app().main;
    if (app().mode == Mode::Encode) {
        if (!chooseOpenPath()) return;
        SetWindowTextW(w.inputEdit, app().buffers.pathBuffer.data());
        updateInputButtons();
    } else {
        if (!chooseSavePath()) return;
        SetWindowTextW(w.outputEdit, app().buffers.pathBuffer.data());
        app().chosenSavePath = app().buffers.pathBuffer.data();
        // The chosen path is shown at once, even over proposals on display.
        ShowWindow(w.proposalLabel, SW_HIDE);
        ShowWindow(w.outputEdit, SW_SHOW);
        updateOutputButtons();
    }
}

void toggleChecksum() {
    HWND button = app().main.checksumButton;
    if (app().checksumEnabled) {
        SendMessageW(button, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"No Chksm"));
        app().checksumEnabled = false;
    } else {
        SendMessageW(button, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Checksum"));
        app().checksumEnabled = true;
    }
}

void saveCurrentSettings() {
    Settings s = currentSettings();
    s.Mode = static_cast<std::uint32_t>(app().mode);
    s.Checksum = app().checksumEnabled ? 1 : 0;
    s.Type = static_cast<std::uint32_t>(app().payloadType);
    s.Format = static_cast<std::uint32_t>(app().format);
    setCurrentSettings(s);
    // The beep says "saved": a registry that refused the values gets a message instead.
    if (saveSettings()) {
        MessageBeep(MB_ICONINFORMATION);
    } else {
        showMessageBox(app().main.window, L"Settings Could Not Be Saved", L"Settings Error",
                       MB_OK | MB_ICONWARNING);
    }
}

void showSplashAgain() {
    showSplash();
    if (HWND splash = splashWindow()) ShowWindow(splash, SW_SHOW);
}

// Command 115: the output becomes the input, the mode turns round and the
// result is converted back.
void swapOutputIntoInput() {
    auto* units = reinterpret_cast<wchar_t*>(app().buffers.clipboardText.data());
    GetWindowTextW(app().main.outputEdit, units, static_cast<int>(kWindowTextUnits));
    SetWindowTextW(app().main.outputEdit, L"");
    SetWindowTextW(app().main.inputEdit, units);
    updateInputButtons();
    updateOutputButtons();
    sendCommand(IDC_MODE_BUTTON, 0, nullptr);
    sendCommand(IDC_CONVERT, 0, nullptr);
}

void onSetFocus() {
    MainWindow& w = app().main;
    EnableWindow(w.inputPaste, CountClipboardFormats() != 0);
    if (app().mode == Mode::Decode && app().payloadType == 0 && app().format == kRawFileFormat)
        EnableWindow(w.outputCopy, FALSE);
    SetFocus(w.inputEdit);
}

void onCommand(int id, int code) {
    MainWindow& w = app().main;
    switch (id) {
        case IDC_MODE_BUTTON: toggleMode(); break;
        case IDC_TYPE_COMBO: if (code == CBN_SELCHANGE) changeType(); break;
        case IDC_FORMAT_COMBO: if (code == CBN_SELCHANGE) changeFormat(); break;
        case IDC_INPUT_EDIT: updateInputButtons(); break;
        case IDC_OUTPUT_EDIT:
            // The edit notifies only changes the user makes: in Decode / File a
            // typed or pasted path is the user's choice.
            if (code == EN_CHANGE && decodingToFile()) app().chosenSavePath = editText(w.outputEdit);
            updateOutputButtons();
            break;
        case IDC_CONVERT: convertCommand(); break;
        case IDC_SWAP: swapOutputIntoInput(); break;
        case IDC_INPUT_COPY: copyEdit(w.inputEdit, app().inputCopyFormat); break;
        case IDC_INPUT_PASTE: SendMessageW(w.inputEdit, WM_PASTE, 0, 0); break;
        case IDC_INPUT_CLEAR: clearBoth(); break;
        case IDC_OUTPUT_COPY: copyEdit(w.outputEdit, app().outputCopyFormat); break;
        case IDC_OUTPUT_PASTE: SendMessageW(w.outputEdit, WM_PASTE, 0, 0); break;
        case IDC_OUTPUT_CLEAR: clearOutput(); break;
        case IDC_BROWSE: browse(); break;
        case IDC_CHECKSUM: toggleChecksum(); break;
        case IDC_INFO: showSplashAgain(); break;
        case IDC_SAVE_SETTINGS: saveCurrentSettings(); break;
        case IDM_FOCUS_MODE_BUTTON: SetFocus(w.modeButton); break;
        case IDM_TOGGLE_COMPLETION: toggleCompletion(); break;
        case IDM_END_WORD: resetCompletionWithSpace(); break;
        case IDM_FOCUS_INPUT: SetFocus(w.inputEdit); break;
        default: break;  // the Options button (126) and unknown ids do nothing
    }
}

}  // namespace

void prepareMainWindowClass() {
    WNDCLASSEXW& c = app().main.windowClass;
    c = WNDCLASSEXW{};
    c.cbSize = sizeof(WNDCLASSEXW);
    c.style = 0;
    c.lpfnWndProc = mainWindowProc;
    c.cbClsExtra = 0;
    c.cbWndExtra = 0;
    c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1));
    c.lpszMenuName = nullptr;
    app().main.browseButton = nullptr;
    completionState().justPicked = false;
}

int createMainWindow() {
    MainWindow& w = app().main;
    WNDCLASSEXW& c = w.windowClass;
    c.hInstance = app().instance;
    c.lpszClassName = L"Main";
    c.hIcon = LoadIconW(app().instance, MAKEINTRESOURCEW(IDI_MORVI));
    c.hIconSm = c.hIcon;
    if (!RegisterClassExW(&c)) {
        showMessageBox(nullptr, L"Error Registering Window", L"Morvi Error", MB_ICONERROR);
        return kExitClassNotRegistered;
    }

    RECT outer{0, 0, kClientWidth, kClientHeight};
    if (!AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0)) return kExitNoOuterRectangle;
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;

    w.window = CreateWindowExW(0, L"Main", L"Morvi", WS_OVERLAPPEDWINDOW, x, y, width, height, nullptr,
                               nullptr, app().instance, nullptr);
    if (!w.window) {
        showMessageBox(nullptr, L"Error Creating Window", L"Morvi Error", MB_ICONERROR);
        return kExitWindowNotCreated;
    }

    for (const ControlSpec& row : kControls) {
        HWND control = CreateWindowExW(row.exStyle, row.className, row.text, WS_CHILD | row.style,
                                       row.x, row.y, row.width, row.height, w.window,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)),
                                       app().instance, nullptr);
        w.*row.handle = control;
        if (row.id == IDC_INPUT_EDIT) {
            w.savedEditProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(completionEditProc)));
        }
    }
    return 0;
}

void applyInitialState() {
    MainWindow& w = app().main;
    if (app().mode != Mode::Encode) {
        app().mode = Mode::Encode;
        sendCommand(IDC_MODE_BUTTON, 1, w.modeButton);
    } else {
        sendCommand(IDC_MODE_BUTTON, 1, w.modeButton);
        sendCommand(IDC_MODE_BUTTON, 1, w.modeButton);
    }
    for (const wchar_t* label : kTypeLabels)
        SendMessageW(w.typeCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
    selectItem(w.typeCombo, app().payloadType);
    sendCommand(IDC_TYPE_COMBO, CBN_SELCHANGE, w.typeCombo);
    selectItem(w.formatCombo, app().savedFormat);
    sendCommand(IDC_FORMAT_COMBO, CBN_SELCHANGE, w.formatCombo);
    if (!app().checksumEnabled)
        SendMessageW(w.checksumButton, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"No Chksm"));
    for (HWND button : {w.inputClear, w.inputCopy, w.convertButton, w.outputClear, w.outputPaste, w.outputCopy})
        EnableWindow(button, FALSE);
    SetFocus(w.inputEdit);
}

void applyFormatRules(int payloadType) {
    MainWindow& w = app().main;
    const int format = app().format;
    const bool decode = app().mode == Mode::Decode;
    bool browse = false, writableOutput = false;
    switch (payloadType) {
        case 0:
            if (format == kRawFileFormat) {
                browse = true;
                writableOutput = decode;
                app().inputCopyFormat = CF_UNICODETEXT;
            } else {
                app().inputCopyFormat = CF_TEXT;
            }
            app().outputCopyFormat = CF_UNICODETEXT;
            break;
        case 1:
            app().inputCopyFormat = app().outputCopyFormat =
                (format == 0 || format == 1) ? CF_TEXT : CF_UNICODETEXT;
            break;
        case 2:
        case 3: app().inputCopyFormat = app().outputCopyFormat = CF_UNICODETEXT; break;
        default: break;  // no type selected: the copy formats stay as they were
    }
    showBrowseButton(browse);
    EnableWindow(w.outputPaste, writableOutput);
    SendMessageW(w.outputEdit, EM_SETREADONLY, writableOutput ? FALSE : TRUE, 0);
    showPathFieldUnlessProposals();
}

void showPathFieldUnlessProposals() {
    if (!decodingToFile()) return;
    MainWindow& w = app().main;
    const bool proposals = hasText(w.proposalLabel);
    ShowWindow(w.proposalLabel, proposals ? SW_SHOW : SW_HIDE);
    ShowWindow(w.outputEdit, proposals ? SW_HIDE : SW_SHOW);
}

void updateInputButtons() {
    MainWindow& w = app().main;
    const BOOL enable = hasText(w.inputEdit);
    EnableWindow(w.inputClear, enable);
    EnableWindow(w.inputCopy, enable);
    EnableWindow(w.convertButton, enable);
}

void updateOutputButtons() {
    MainWindow& w = app().main;
    const BOOL enable = hasText(w.outputEdit);
    EnableWindow(w.outputClear, enable);
    EnableWindow(w.outputCopy, enable);
}

bool copyTextToClipboard(const void* text, std::size_t n, UINT format) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    std::size_t bytes = 0;
    if (format == CF_TEXT) bytes = n;
    else if (format == CF_UNICODETEXT) bytes = 2 * n;
    bool placed = false;
    if (bytes > 0) {
        // Clipboard memory must be movable; GMEM_DDESHARE is kept for old readers.
        if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes)) {
            if (void* target = GlobalLock(block)) {
                std::memcpy(target, text, bytes);
                GlobalUnlock(block);
                placed = SetClipboardData(format, block) != nullptr;
            }
            if (!placed) GlobalFree(block);  // the clipboard did not take it
        }
    }
    CloseClipboard();
    return placed;
}

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFOCUS: onSetFocus(); return 0;
        case WM_CLOSE: PostQuitMessage(0); return 0;
        case WM_COMMAND: onCommand(LOWORD(wParam), HIWORD(wParam)); return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

bool processLoopMessage(MSG& message, HACCEL accelerators) {
    HWND main = app().main.window;
    if (TranslateAcceleratorW(main, accelerators, &message)) return true;
    if (IsDialogMessageW(main, &message)) return true;
    TranslateMessage(&message);
    DispatchMessageW(&message);
    return false;
}

int runMessageLoop(HACCEL accelerators) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) processLoopMessage(message, accelerators);
    return 0;
}

}  // namespace morvi
