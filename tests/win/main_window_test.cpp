// The commands of the main window: format rules, button rules, mode and checksum,
// clipboard, clear, browse, focus, swap, and keys through the message loop step.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/win/main_window_fixture.h"
#include "win/completion_edit_win.h"
#include "win/file_io_win.h"
#include "win/main_window_win.h"
#include "win/resource.h"

namespace morvi::test {
namespace {

class CommandsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        startWith(Settings{0, 0, 0, 0, 2});
    }
};

struct FormatRuleCase {
    const char* name;
    int type, format;
    Mode mode;
    bool browseVisible;
    UINT inputCopy, outputCopy;
    bool outputPaste, outputWritable;
};

const FormatRuleCase kFormatRules[] = {
    {"raw_file_encode", 0, 6, Mode::Encode, true, CF_UNICODETEXT, CF_UNICODETEXT, false, false},
    {"raw_file_decode", 0, 6, Mode::Decode, true, CF_UNICODETEXT, CF_UNICODETEXT, true, true},
    {"raw_hex_decode", 0, 3, Mode::Decode, false, CF_TEXT, CF_UNICODETEXT, false, false},
    {"raw_binary_encode", 0, 0, Mode::Encode, false, CF_TEXT, CF_UNICODETEXT, false, false},
    {"text_ascii", 1, 0, Mode::Encode, false, CF_TEXT, CF_TEXT, false, false},
    {"text_ansi_decode", 1, 1, Mode::Decode, false, CF_TEXT, CF_TEXT, false, false},
    {"text_unicode", 1, 2, Mode::Encode, false, CF_UNICODETEXT, CF_UNICODETEXT, false, false},
    {"number_float", 2, 1, Mode::Decode, false, CF_UNICODETEXT, CF_UNICODETEXT, false, false},
    {"object_latlong", 3, 0, Mode::Encode, false, CF_UNICODETEXT, CF_UNICODETEXT, false, false},
};

class FormatRulesTest : public CommandsTest, public testing::WithParamInterface<FormatRuleCase> {};

TEST_P(FormatRulesTest, ControlsFollowTypeFormatAndMode) {
    const FormatRuleCase& c = GetParam();
    selectType(0);
    selectFormat(6);  // the Browse button exists from here on, shown or hidden
    choose(c.type, c.format, c.mode, false);
    EXPECT_EQ(indexOf(app().payloadType), c.type);
    EXPECT_EQ(indexOf(app().format), c.format);
    ASSERT_NE(app().main.browseButton, nullptr);
    EXPECT_EQ(IsWindowVisible(app().main.browseButton) != 0, c.browseVisible);
    EXPECT_EQ(app().inputCopyFormat, c.inputCopy);
    EXPECT_EQ(app().outputCopyFormat, c.outputCopy);
    EXPECT_EQ(IsWindowEnabled(control(IDC_OUTPUT_PASTE)) != 0, c.outputPaste);
    EXPECT_EQ((GetWindowLongW(app().main.outputEdit, GWL_STYLE) & ES_READONLY) == 0, c.outputWritable);
}

INSTANTIATE_TEST_SUITE_P(Table, FormatRulesTest, testing::ValuesIn(kFormatRules),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, TypeChangeSelectsTheFirstFormatAndBrowseButtonIsMadeOnce) {
    selectType(0);
    selectFormat(6);
    HWND browse = app().main.browseButton;
    ASSERT_NE(browse, nullptr);
    EXPECT_EQ(GetDlgCtrlID(browse), IDC_BROWSE);
    EXPECT_EQ(text(browse), L"Browse");
    selectType(1);
    EXPECT_EQ(indexOf(app().format), 0);
    EXPECT_EQ(SendMessageW(app().main.formatCombo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_FALSE(IsWindowVisible(browse));
    selectType(0);
    selectFormat(6);
    EXPECT_EQ(app().main.browseButton, browse);
    EXPECT_TRUE(IsWindowVisible(browse));
}

TEST_F(CommandsTest, ModeToggleKeepsBothTextsAndSwapsOutputAndLabel) {
    setText(app().main.inputEdit, L"1F");
    setText(app().main.outputEdit, L"earlier");
    command(IDC_MODE_BUTTON);
    EXPECT_EQ(app().mode, Mode::Decode);
    EXPECT_EQ(text(app().main.modeButton), L"Decode");
    EXPECT_TRUE(IsWindowVisible(app().main.proposalLabel));
    EXPECT_FALSE(IsWindowVisible(app().main.outputEdit));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(app().main.inputEdit, GWLP_WNDPROC)),
              completionEditProc);
    command(IDC_MODE_BUTTON);
    EXPECT_EQ(text(app().main.modeButton), L"Encode");
    EXPECT_FALSE(IsWindowVisible(app().main.proposalLabel));
    EXPECT_TRUE(IsWindowVisible(app().main.outputEdit));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(app().main.inputEdit, GWLP_WNDPROC)),
              app().main.savedEditProc);
    EXPECT_EQ(text(app().main.inputEdit), L"1F");
    EXPECT_EQ(text(app().main.outputEdit), L"earlier");
}

TEST_F(CommandsTest, ButtonsFollowTheTextOfTheirEdit) {
    // Typing reaches the edit through its own procedure; its EN_CHANGE is command 112.
    SendMessageW(app().main.inputEdit, WM_CHAR, L'7', 0);
    EXPECT_TRUE(IsWindowEnabled(control(IDC_INPUT_CLEAR)));
    EXPECT_TRUE(IsWindowEnabled(control(IDC_INPUT_COPY)));
    EXPECT_TRUE(IsWindowEnabled(control(IDC_CONVERT)));
    setText(app().main.inputEdit, L"");
    command(IDC_INPUT_EDIT, EN_CHANGE);
    EXPECT_FALSE(IsWindowEnabled(control(IDC_INPUT_CLEAR)));
    EXPECT_FALSE(IsWindowEnabled(control(IDC_CONVERT)));

    setText(app().main.outputEdit, L"words");
    command(IDC_OUTPUT_EDIT, EN_CHANGE);
    EXPECT_TRUE(IsWindowEnabled(control(IDC_OUTPUT_CLEAR)));
    EXPECT_TRUE(IsWindowEnabled(control(IDC_OUTPUT_COPY)));
    command(IDC_OUTPUT_CLEAR);
    EXPECT_EQ(text(app().main.outputEdit), L"");
    command(IDC_OUTPUT_EDIT, EN_CHANGE);
    EXPECT_FALSE(IsWindowEnabled(control(IDC_OUTPUT_COPY)));
}

TEST_F(CommandsTest, ChecksumButtonNamesTheState) {
    EXPECT_FALSE(app().checksumEnabled);
    command(IDC_CHECKSUM);
    EXPECT_TRUE(app().checksumEnabled);
    EXPECT_EQ(text(app().main.checksumButton), L"Checksum");
    command(IDC_CHECKSUM);
    EXPECT_FALSE(app().checksumEnabled);
    EXPECT_EQ(text(app().main.checksumButton), L"No Chksm");
}

TEST_F(CommandsTest, ClearEmptiesBothEdits) {
    setText(app().main.inputEdit, L"abc");
    setText(app().main.outputEdit, L"def");
    command(IDC_INPUT_CLEAR);
    EXPECT_EQ(text(app().main.inputEdit), L"");
    EXPECT_EQ(text(app().main.outputEdit), L"");
}

std::wstring clipboardUnicode() {
    std::wstring s;
    if (!OpenClipboard(nullptr)) return L"<no clipboard>";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        s = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return s;
}

std::string clipboardNarrow() {
    std::string s;
    if (!OpenClipboard(nullptr)) return "<no clipboard>";
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        s = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return s;
}

TEST_F(CommandsTest, CopyPutsTheEditTextInTheFormatOfTheRules) {
    choose(1, 0, Mode::Encode, false);  // Text / ASCII: both copies as CF_TEXT
    setNarrowText(app().main.inputEdit, "caf\xE9");
    command(IDC_INPUT_COPY);
    EXPECT_EQ(clipboardNarrow(), "caf\xE9");

    choose(1, 2, Mode::Encode, false);  // Text / UNICODE: CF_UNICODETEXT
    setText(app().main.outputEdit, L"\x3A9 omega");
    command(IDC_OUTPUT_COPY);
    EXPECT_EQ(clipboardUnicode(), L"\x3A9 omega");
}

// Texts longer than the window's 2000-unit buffers, in both clipboard formats and
// from both edits: nothing is cut.
struct LongCopyCase {
    const char* name;
    int type, format;
    int copyId;
    bool narrow;
};

const LongCopyCase kLongCopies[] = {
    {"unicode_input", 1, 2, IDC_INPUT_COPY, false},
    {"unicode_output", 1, 2, IDC_OUTPUT_COPY, false},
    {"ansi_input", 1, 1, IDC_INPUT_COPY, true},
    {"ansi_output", 1, 1, IDC_OUTPUT_COPY, true},
};

class LongCopyTest : public CommandsTest, public testing::WithParamInterface<LongCopyCase> {};

TEST_P(LongCopyTest, CopyTakesTheWholeText) {
    const LongCopyCase& c = GetParam();
    choose(c.type, c.format, Mode::Encode, false);
    HWND edit = c.copyId == IDC_INPUT_COPY ? app().main.inputEdit : app().main.outputEdit;
    std::wstring wide;
    std::string narrow;
    for (int i = 0; i < 2500; ++i) {
        wide += static_cast<wchar_t>(i % 7 == 6 ? L'\x3A9' : L'a' + i % 26);
        narrow += static_cast<char>(i % 7 == 6 ? '\xE9' : 'a' + i % 26);
    }
    if (c.narrow) setNarrowText(edit, narrow);
    else setText(edit, wide);
    command(c.copyId);
    if (c.narrow) EXPECT_EQ(clipboardNarrow(), narrow);
    else EXPECT_EQ(clipboardUnicode(), wide);
}

INSTANTIATE_TEST_SUITE_P(Table, LongCopyTest, testing::ValuesIn(kLongCopies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, PasteInsertsTheClipboardAndFocusEnablesInputPaste) {
    const wchar_t text_[] = L"pasted";
    ASSERT_TRUE(copyTextToClipboard(text_, std::size(text_), CF_UNICODETEXT));
    command(IDC_INPUT_PASTE);
    EXPECT_EQ(text(app().main.inputEdit), L"pasted");

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    SendMessageW(main(), WM_SETFOCUS, 0, 0);
    EXPECT_FALSE(IsWindowEnabled(control(IDC_INPUT_PASTE)));
    copyTextToClipboard(text_, std::size(text_), CF_UNICODETEXT);
    SendMessageW(main(), WM_SETFOCUS, 0, 0);
    EXPECT_TRUE(IsWindowEnabled(control(IDC_INPUT_PASTE)));
    EXPECT_EQ(GetFocus(), app().main.inputEdit);
}

TEST_F(CommandsTest, FocusInDecodeRawFileDisablesOutputCopy) {
    choose(0, 6, Mode::Decode, false);
    setText(app().main.outputEdit, L"C:\\out.bin");
    command(IDC_OUTPUT_EDIT, EN_CHANGE);
    EXPECT_TRUE(IsWindowEnabled(control(IDC_OUTPUT_COPY)));
    SendMessageW(main(), WM_SETFOCUS, 0, 0);
    EXPECT_FALSE(IsWindowEnabled(control(IDC_OUTPUT_COPY)));
}

struct DialogCall {
    bool save = false;
    DWORD flags = 0;
    HWND owner = nullptr;
    std::wstring filter;
    int calls = 0;
};
DialogCall gDialog;
const wchar_t* gDialogAnswer = nullptr;

BOOL answerDialog(OPENFILENAMEW& dialog, bool save) {
    gDialog.save = save;
    gDialog.flags = dialog.Flags;
    gDialog.owner = dialog.hwndOwner;
    gDialog.filter.assign(dialog.lpstrFilter, 33);
    ++gDialog.calls;
    if (!gDialogAnswer) return FALSE;
    wcscpy_s(dialog.lpstrFile, dialog.nMaxFile, gDialogAnswer);
    return TRUE;
}

TEST_F(CommandsTest, BrowseOpensForEncodeAndSavesForDecode) {
    setFileDialogHook(answerDialog);
    choose(0, 6, Mode::Encode, false);
    gDialog = {};
    gDialogAnswer = L"C:\\data\\in.bin";
    command(IDC_BROWSE);
    EXPECT_EQ(gDialog.calls, 1);
    EXPECT_FALSE(gDialog.save);
    EXPECT_EQ(gDialog.owner, main());
    EXPECT_TRUE(gDialog.flags & OFN_FILEMUSTEXIST);
    EXPECT_EQ(gDialog.filter, std::wstring(L"Text Files\0*.txt\0All Files\0*.*\0\0", 33));
    EXPECT_EQ(text(app().main.inputEdit), L"C:\\data\\in.bin");

    setMode(Mode::Decode);
    gDialogAnswer = L"C:\\data\\new.bin";
    command(IDC_BROWSE);
    EXPECT_TRUE(gDialog.save);
    EXPECT_FALSE(gDialog.flags & OFN_FILEMUSTEXIST) << "a new file name must be accepted";
    EXPECT_TRUE(gDialog.flags & OFN_OVERWRITEPROMPT);
    EXPECT_EQ(text(app().main.outputEdit), L"C:\\data\\new.bin");

    gDialogAnswer = nullptr;  // cancelled: the path already there stays
    command(IDC_BROWSE);
    EXPECT_EQ(gDialog.calls, 3);
    EXPECT_EQ(text(app().main.outputEdit), L"C:\\data\\new.bin");
    setMode(Mode::Encode);
    command(IDC_BROWSE);
    EXPECT_EQ(text(app().main.inputEdit), L"C:\\data\\in.bin");
}

// The button rules run after every change the commands make to an edit, not
// only after the changes the edit itself reports. Each case starts from "12"
// typed and converted (Raw / Decimal), all five buttons enabled.
struct EditChangeCase {
    const char* name;
    Mode mode;
    int commandId;
    int code;
    const wchar_t* dialogAnswer;
    bool inputButtons, outputButtons;
};

const EditChangeCase kEditChanges[] = {
    {"input_clear_button", Mode::Encode, IDC_INPUT_CLEAR, BN_CLICKED, nullptr, false, false},
    {"alt_c", Mode::Encode, IDC_INPUT_CLEAR, 1, nullptr, false, false},
    {"output_clear_button", Mode::Encode, IDC_OUTPUT_CLEAR, BN_CLICKED, nullptr, true, false},
};

class EditChangeTest : public CommandsTest, public testing::WithParamInterface<EditChangeCase> {};

TEST_P(EditChangeTest, ButtonsFollowTheNewText) {
    const EditChangeCase& c = GetParam();
    choose(0, 2, Mode::Encode, false);
    SetFocus(app().main.modeButton);  // away from the edit, as after a click on a button
    SendMessageW(app().main.inputEdit, WM_CHAR, L'1', 0);
    SendMessageW(app().main.inputEdit, WM_CHAR, L'2', 0);
    command(IDC_CONVERT);
    ASSERT_FALSE(text(app().main.outputEdit).empty());
    const int buttons[] = {IDC_INPUT_COPY, IDC_INPUT_CLEAR, IDC_CONVERT, IDC_OUTPUT_COPY, IDC_OUTPUT_CLEAR};
    for (int id : buttons) ASSERT_TRUE(IsWindowEnabled(control(id))) << id;

    command(c.commandId, c.code);
    for (int id : {IDC_INPUT_COPY, IDC_INPUT_CLEAR, IDC_CONVERT})
        EXPECT_EQ(IsWindowEnabled(control(id)) != 0, c.inputButtons) << id;
    for (int id : {IDC_OUTPUT_COPY, IDC_OUTPUT_CLEAR})
        EXPECT_EQ(IsWindowEnabled(control(id)) != 0, c.outputButtons) << id;
}

INSTANTIATE_TEST_SUITE_P(Table, EditChangeTest, testing::ValuesIn(kEditChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// Browse into an empty edit: the path it puts there enables that edit's buttons.
TEST_F(CommandsTest, BrowsedPathEnablesTheButtonsOfItsEdit) {
    setFileDialogHook(answerDialog);
    gDialogAnswer = L"C:\\data\\in.bin";
    choose(0, 6, Mode::Encode, false);
    command(IDC_BROWSE);
    EXPECT_TRUE(IsWindowEnabled(control(IDC_CONVERT)));
    EXPECT_TRUE(IsWindowEnabled(control(IDC_INPUT_COPY)));
    setMode(Mode::Decode);
    command(IDC_BROWSE);
    EXPECT_TRUE(IsWindowEnabled(control(IDC_OUTPUT_CLEAR)));
    EXPECT_TRUE(IsWindowEnabled(control(IDC_OUTPUT_COPY)));
}

// In Decode / File the output edit is where the save path is seen, clicked and
// typed: it lies on top whenever the completion shows no proposals.
TEST_F(CommandsTest, SavePathFieldIsShownUnlessProposalsAre) {
    setFileDialogHook(answerDialog);
    choose(0, 6, Mode::Decode, false);
    HWND output = app().main.outputEdit, label = app().main.proposalLabel;
    RECT r;
    GetWindowRect(output, &r);
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(main(), &centre);
    const auto onTop = [&] { return ChildWindowFromPointEx(main(), centre, CWP_SKIPINVISIBLE); };

    SetFocus(app().main.inputEdit);
    EXPECT_TRUE(IsWindowVisible(output));
    EXPECT_FALSE(IsWindowVisible(label));
    EXPECT_EQ(onTop(), output);

    // Typing into the field reaches it.
    for (wchar_t ch : std::wstring(L"C:\\out.bin")) SendMessageW(output, WM_CHAR, ch, 1);
    EXPECT_EQ(text(output), L"C:\\out.bin");

    // Letters of a word bring proposals over it; ending the word takes them away.
    SendMessageW(app().main.inputEdit, WM_CHAR, L'a', 1);
    SendMessageW(app().main.inputEdit, WM_CHAR, L'b', 1);
    EXPECT_FALSE(text(label).empty());
    EXPECT_TRUE(IsWindowVisible(label));
    EXPECT_FALSE(IsWindowVisible(output));

    // A path chosen with Browse shows at once, proposals or not.
    gDialogAnswer = L"C:\\data\\chosen.bin";
    command(IDC_BROWSE);
    EXPECT_TRUE(IsWindowVisible(output));
    EXPECT_FALSE(IsWindowVisible(label));
    EXPECT_EQ(onTop(), output);
    EXPECT_EQ(text(output), L"C:\\data\\chosen.bin");

    // Proposals on display cover it again; a pick takes them away.
    SendMessageW(app().main.inputEdit, WM_CHAR, L'o', 1);
    EXPECT_TRUE(IsWindowVisible(label));
    SendMessageW(app().main.inputEdit, WM_CHAR, L'1', 1);
    EXPECT_EQ(text(label), L"");
    EXPECT_TRUE(IsWindowVisible(output));
    EXPECT_FALSE(IsWindowVisible(label));
    EXPECT_EQ(text(output), L"C:\\data\\chosen.bin");

    // Other formats keep the label in Decode mode.
    selectFormat(3);
    SetFocus(app().main.modeButton);
    SetFocus(app().main.inputEdit);
    EXPECT_TRUE(IsWindowVisible(label));
    EXPECT_FALSE(IsWindowVisible(output));
}

TEST_F(CommandsTest, FocusCommandsMoveTheFocus) {
    command(IDM_FOCUS_MODE_BUTTON);
    EXPECT_EQ(GetFocus(), app().main.modeButton);
    command(IDM_FOCUS_INPUT);
    EXPECT_EQ(GetFocus(), app().main.inputEdit);
}

TEST_F(CommandsTest, SwapTurnsTheOutputIntoInputAndConvertsBack) {
    choose(0, 3, Mode::Encode, false);
    setText(app().main.inputEdit, L"1F");
    command(IDC_CONVERT);
    const std::wstring words = text(app().main.outputEdit);
    ASSERT_EQ(words, wordsAt({31}));
    command(IDC_SWAP);
    EXPECT_EQ(app().mode, Mode::Decode);
    EXPECT_EQ(text(app().main.inputEdit), words);
    EXPECT_EQ(text(app().main.outputEdit), L"1F");
}

TEST_F(CommandsTest, CloseEndsTheMessageLoopWithZero) {
    SendMessageW(main(), WM_CLOSE, 0, 0);
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_TRUE(IsWindow(main())) << "the window stays until the process ends";
}

// A key as the message loop receives it, with modifiers held.
MSG keyMessage(HWND target, UINT message, WPARAM key, bool alt) {
    MSG m{};
    m.hwnd = target;
    m.message = message;
    m.wParam = key;
    m.lParam = 1 | (MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC) << 16) | (alt ? 1 << 29 : 0);
    m.time = GetTickCount();
    return m;
}

void holdKeys(std::initializer_list<int> keys) {
    BYTE state[256] = {};
    for (int k : keys) state[k] = 0x80;
    SetKeyboardState(state);
}

TEST_F(CommandsTest, AcceleratorsComeBeforeTheControlsKeys) {
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), L"MORVI");
    ASSERT_NE(table, nullptr);
    HWND input = app().main.inputEdit;

    holdKeys({VK_CONTROL});
    MSG ctrlTab = keyMessage(input, WM_KEYDOWN, VK_TAB, false);
    EXPECT_TRUE(processLoopMessage(ctrlTab, table));
    EXPECT_EQ(app().mode, Mode::Decode);

    holdKeys({VK_MENU});
    MSG altZ = keyMessage(input, WM_SYSKEYDOWN, 'Z', true);
    EXPECT_TRUE(processLoopMessage(altZ, table));
    EXPECT_EQ(app().mode, Mode::Encode);

    MSG altX = keyMessage(input, WM_SYSKEYDOWN, 'X', true);
    EXPECT_TRUE(processLoopMessage(altX, table));
    EXPECT_TRUE(app().checksumEnabled);

    setText(input, L"abc");
    MSG altC = keyMessage(input, WM_SYSKEYDOWN, 'C', true);
    EXPECT_TRUE(processLoopMessage(altC, table));
    EXPECT_EQ(text(input), L"");

    holdKeys({VK_SHIFT});
    MSG shiftTab = keyMessage(input, WM_KEYDOWN, VK_TAB, false);
    EXPECT_TRUE(processLoopMessage(shiftTab, table));
    EXPECT_EQ(GetFocus(), app().main.modeButton);

    holdKeys({VK_MENU});
    MSG altE = keyMessage(app().main.modeButton, WM_SYSKEYDOWN, 'E', true);
    EXPECT_TRUE(processLoopMessage(altE, table));
    EXPECT_EQ(GetFocus(), input);

    // Alt+Enter converts even though the Convert button is disabled.
    choose(0, 3, Mode::Encode, false);
    setText(input, L"1F");
    EnableWindow(app().main.convertButton, FALSE);
    MSG altEnter = keyMessage(input, WM_SYSKEYDOWN, VK_RETURN, true);
    EXPECT_TRUE(processLoopMessage(altEnter, table));
    EXPECT_EQ(text(app().main.outputEdit), wordsAt({31}));
    holdKeys({});
}

TEST_F(CommandsTest, TabMovesAmongTheControlsThroughTheDialogStep) {
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), L"MORVI");
    holdKeys({});
    SetFocus(app().main.modeButton);
    MSG tab = keyMessage(app().main.modeButton, WM_KEYDOWN, VK_TAB, false);
    EXPECT_TRUE(processLoopMessage(tab, table));
    EXPECT_EQ(GetFocus(), app().main.typeCombo);
}

}  // namespace
}  // namespace morvi::test
