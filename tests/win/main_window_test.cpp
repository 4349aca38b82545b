// The commands of the main window: format rules, button rules, mode and checksum,
// clipboard, clear, browse, focus, swap, and keys through the message loop step.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/win/main_window_fixture.h"
#include "win/completion_edit_win.h"
#include "win/file_io_win.h"
#include "win/main_window_win.h"
#include "win/resource.h"

namespace morvi::test {
namespace {

// Starts the real main window from one fixed set of stored settings before each test, so a test
// begins in a known state and then changes it by messages. The tests send commands, characters or
// keys, then read the result back from the global app() state and from the controls themselves.
// The table-driven suites below derive from this class, so their rows start from the same state.
class CommandsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Passing a Settings value makes this a start with stored settings, not a first run. Later
        // tests lean on what it gives: the checksum is off before the first press of its button,
        // and the first mode toggle leads to Decode, so the start is in Encode.
        startWith(Settings{0, 0, 0, 0, 2, 0});
    }

    // In the decode mode, the first letter of a word typed into the focused
    // input, for the proposals it brings; the word.
    std::wstring typeFirstLetterInDecodeInput() {
        // Decode has to come first: only in that mode does the input edit run completionEditProc,
        // which turns a typed letter into proposals.
        setMode(Mode::Decode);
        HWND input = app().main.inputEdit;
        SetFocus(input);
        // Position 31 is the word that hex 1F encodes to. Only its first letter is sent, but the
        // whole word is returned, so a caller can check that the edit still holds just
        // word.substr(0, 1).
        const std::wstring word = wordsAt({31});
        SendMessageW(input, WM_CHAR, word[0], 1);
        return word;
    }
};

// One row pairs a choice of type, format and mode with the control states expected after it. The
// type and format are positions in the combo boxes, not values of an enum.
struct FormatRuleCase {
    const char* name;
    int type, format;
    Mode mode;
    bool browseVisible;
    // The clipboard format Output Copy has to use: CF_TEXT for a result kept as narrow text,
    // CF_UNICODETEXT for the rest.
    UINT outputCopy;
    bool outputPaste, outputWritable;
};

// The rows are picked to separate the rules. The two raw_file rows differ only in mode: Browse
// shows in both, but the output can be pasted into and written only in Decode. raw_hex_decode then
// shows that Decode alone is not enough for that. Among the text rows, formats 0 and 1 copy as
// CF_TEXT and format 2 as CF_UNICODETEXT.
const FormatRuleCase kFormatRules[] = {
    {"raw_file_encode", 0, 6, Mode::Encode, true, CF_UNICODETEXT, false, false},
    {"raw_file_decode", 0, 6, Mode::Decode, true, CF_UNICODETEXT, true, true},
    {"raw_hex_decode", 0, 3, Mode::Decode, false, CF_UNICODETEXT, false, false},
    {"raw_binary_encode", 0, 0, Mode::Encode, false, CF_UNICODETEXT, false, false},
    {"text_ascii", 1, 0, Mode::Encode, false, CF_TEXT, false, false},
    {"text_ansi_decode", 1, 1, Mode::Decode, false, CF_TEXT, false, false},
    {"text_unicode", 1, 2, Mode::Encode, false, CF_UNICODETEXT, false, false},
    {"number_float", 2, 1, Mode::Decode, false, CF_UNICODETEXT, false, false},
    {"object_latlong", 3, 0, Mode::Encode, false, CF_UNICODETEXT, false, false},
};

// WithParamInterface is used instead of TestWithParam because CommandsTest already derives from
// testing::Test, and TestWithParam would bring in a second Test base.
class FormatRulesTest : public CommandsTest, public testing::WithParamInterface<FormatRuleCase> {};

TEST_P(FormatRulesTest, ControlsFollowTypeFormatAndMode) {
    const FormatRuleCase& c = GetParam();
    selectType(0);
    selectFormat(6);  // the Browse button exists from here on, shown or hidden
    choose(c.type, c.format, c.mode, false);
    EXPECT_EQ(indexOf(app().payloadType), c.type);
    EXPECT_EQ(indexOf(app().format), c.format);
    ASSERT_NE(app().main.browseButton, nullptr);
    // Comparing with 0 turns the BOOL into a bool, so that any nonzero answer equals true.
    // IsWindowVisible also needs the parent to be visible, so this holds only while the main
    // window itself is shown.
    EXPECT_EQ(IsWindowVisible(app().main.browseButton) != 0, c.browseVisible);
    EXPECT_EQ(app().outputCopyFormat, c.outputCopy);
    EXPECT_EQ(IsWindowEnabled(control(IDC_OUTPUT_PASTE)) != 0, c.outputPaste);
    // A clear ES_READONLY bit means the user can type, hence the comparison with 0 against
    // outputWritable.
    EXPECT_EQ((GetWindowLongW(app().main.outputEdit, GWL_STYLE) & ES_READONLY) == 0, c.outputWritable);
}

// The lambda makes the row's name part of the test name, as in
// Table/FormatRulesTest.ControlsFollowTypeFormatAndMode/text_ascii, so a failure tells which row
// broke. Names must be unique within a table, or GoogleTest refuses the suite.
INSTANTIATE_TEST_SUITE_P(Table, FormatRulesTest, testing::ValuesIn(kFormatRules),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, TypeChangeSelectsTheFirstFormatAndBrowseButtonIsMadeOnce) {
    selectType(0);
    selectFormat(6);
    // The handle is kept so that the end of the test can compare it: the same handle after leaving
    // the format and coming back shows that the button was hidden and shown again, not created a
    // second time.
    HWND browse = app().main.browseButton;
    ASSERT_NE(browse, nullptr);
    EXPECT_EQ(GetDlgCtrlID(browse), IDC_BROWSE);
    EXPECT_EQ(text(browse), L"Browse");
    selectType(1);
    // Format 6 has no counterpart among the three text formats, so the index must fall back to 0
    // when the type changes. For the same reason format 6 is selected again below, after the
    // return to type 0.
    EXPECT_EQ(indexOf(app().format), 0);
    EXPECT_EQ(SendMessageW(app().main.formatCombo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_FALSE(IsWindowVisible(browse));
    selectType(0);
    selectFormat(6);
    EXPECT_EQ(app().main.browseButton, browse);
    EXPECT_TRUE(IsWindowVisible(browse));
}

TEST_F(CommandsTest, ModeToggleKeepsBothTextsAndSwapsOutputAndLabel) {
    // The two texts do not belong together: "earlier" is not what 1F encodes to. A toggle that
    // converted or cleared anything would therefore show in the last two checks.
    setText(app().main.inputEdit, L"1F");
    setText(app().main.outputEdit, L"earlier");
    command(IDC_MODE_BUTTON);
    EXPECT_EQ(app().mode, Mode::Decode);
    EXPECT_EQ(text(app().main.modeButton), L"Decode");
    EXPECT_TRUE(IsWindowVisible(app().main.proposalLabel));
    EXPECT_FALSE(IsWindowVisible(app().main.outputEdit));
    // The mode decides which window procedure the input edit runs. Decode installs the completion
    // procedure, and the way back to Encode must restore the saved one, or letters typed in Encode
    // would still go through the completion.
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
    // No command is sent by hand here. The typed character makes the edit report EN_CHANGE to its
    // parent, and that report enables the buttons.
    EXPECT_TRUE(IsWindowEnabled(control(IDC_INPUT_CLEAR)));
    EXPECT_TRUE(IsWindowEnabled(control(IDC_INPUT_COPY)));
    EXPECT_TRUE(IsWindowEnabled(control(IDC_CONVERT)));
    // A multi-line edit does not send EN_CHANGE when its text is replaced by WM_SETTEXT, so the
    // test sends the command itself after setText. Without it the buttons would keep their
    // previous state.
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
    // The label names the current state, not what a press would do: "Checksum" while it is on, "No
    // Chksm" while it is off. The two presses end in the state the fixture started with.
    EXPECT_FALSE(app().checksumEnabled);
    command(IDC_CHECKSUM);
    EXPECT_TRUE(app().checksumEnabled);
    EXPECT_EQ(text(app().main.checksumButton), L"Checksum");
    command(IDC_CHECKSUM);
    EXPECT_FALSE(app().checksumEnabled);
    EXPECT_EQ(text(app().main.checksumButton), L"No Chksm");
}

// Input Clear empties both edits, because the output was made from the input. Output Clear empties
// its own edit only, as the output_clear_button row of kEditChanges shows.
TEST_F(CommandsTest, ClearEmptiesBothEdits) {
    setText(app().main.inputEdit, L"abc");
    setText(app().main.outputEdit, L"def");
    command(IDC_INPUT_CLEAR);
    EXPECT_EQ(text(app().main.inputEdit), L"");
    EXPECT_EQ(text(app().main.outputEdit), L"");
}

// Reads the clipboard as UTF-16. A clipboard that cannot be opened gives a marker text, so that
// the failure is not mistaken for an empty clipboard; an empty string means there was no text to
// read.
std::wstring clipboardUnicode() {
    std::wstring s;
    if (!OpenClipboard(nullptr)) return L"<no clipboard>";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        // The text is copied into the string while the memory is locked. The handle belongs to the
        // clipboard, so it is unlocked but not freed, and it must not be used after
        // CloseClipboard.
        s = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return s;
}

// The narrow twin of clipboardUnicode. The bytes are returned as they are, without conversion, so
// a test can compare a byte such as 0xE9 directly.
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

TEST_F(CommandsTest, OutputCopyPutsTheTextInTheFormatOfTheRules) {
    choose(1, 0, Mode::Encode, false);  // Text / ASCII: CF_TEXT
    // 0xE9 lies above the ASCII range, so the check also covers that a byte past 0x7F comes back
    // unchanged although the format is the ASCII one.
    setNarrowText(app().main.outputEdit, "caf\xE9");
    command(IDC_OUTPUT_COPY);
    EXPECT_EQ(clipboardNarrow(), "caf\xE9");

    choose(1, 2, Mode::Encode, false);  // Text / UNICODE: CF_UNICODETEXT
    // U+03A9 is outside Latin-1, so it comes back whole only when the text travels as UTF-16.
    setText(app().main.outputEdit, L"\x3A9 omega");
    command(IDC_OUTPUT_COPY);
    EXPECT_EQ(clipboardUnicode(), L"\x3A9 omega");
}

// Input Copy, pressed with the space bar, gives the clipboard the edit's text
// as it is, in formats whose own text is narrow too.
struct InputCopyCase {
    const char* name;
    int type, format;
};

const InputCopyCase kInputCopies[] = {
    {"text_ascii", 1, 0}, {"text_ansi", 1, 1}, {"raw_hex", 0, 3}, {"raw_binary", 0, 0}, {"number", 2, 0},
};

class InputCopyTest : public CommandsTest, public testing::WithParamInterface<InputCopyCase> {};

TEST_P(InputCopyTest, CopiesEveryCharacterAsTyped) {
    const InputCopyCase& c = GetParam();
    choose(c.type, c.format, Mode::Encode, false);
    // Cyrillic letters, an accented Latin letter and a surrogate pair together: 0xD83D 0xDE00 is
    // the single character U+1F600. No one Windows ANSI code page holds them all, so the
    // comparison fails if the text takes a narrow detour, even in formats whose output is narrow.
    const std::wstring typed = L"\x41F\x440\x438\x432\x435\x442 caf\xE9 \xD83D\xDE00";
    setText(app().main.inputEdit, typed);
    // Input Copy is enabled only once the change is reported, and a disabled button would not
    // react to the key.
    command(IDC_INPUT_EDIT, EN_CHANGE);
    SetFocus(app().main.inputCopy);
    holdKeys({});
    // A button acts on the space bar when the key is released, so the press has to go through key
    // down, character and key up. No modifier is held, so the key cannot be taken for a
    // combination with Alt, Ctrl or Shift.
    pressKey(app().main.inputCopy, VK_SPACE, accelerators());
    EXPECT_EQ(clipboardUnicode(), typed);
}

INSTANTIATE_TEST_SUITE_P(Table, InputCopyTest, testing::ValuesIn(kInputCopies),
                         [](const auto& info) { return std::string(info.param.name); });

// Texts longer than the window's 2000-unit buffers, in both clipboard formats and
// from both edits: nothing is cut.
struct LongCopyCase {
    const char* name;
    int type, format;
    // Names the button to press and, through it, the edit that is filled: IDC_INPUT_COPY means the
    // input edit, anything else the output edit.
    int copyId;
    // Whether the edit is filled and the clipboard read as bytes. It follows the expected
    // clipboard format, not the chosen text format, which is why ansi_input has false here.
    bool narrow;
};

const LongCopyCase kLongCopies[] = {
    {"unicode_input", 1, 2, IDC_INPUT_COPY, false},
    {"unicode_output", 1, 2, IDC_OUTPUT_COPY, false},
    {"ansi_input", 1, 1, IDC_INPUT_COPY, false},  // the input is copied as UTF-16 in every format
    {"ansi_output", 1, 1, IDC_OUTPUT_COPY, true},
};

class LongCopyTest : public CommandsTest, public testing::WithParamInterface<LongCopyCase> {};

TEST_P(LongCopyTest, CopyTakesTheWholeText) {
    const LongCopyCase& c = GetParam();
    choose(c.type, c.format, Mode::Encode, false);
    HWND edit = c.copyId == IDC_INPUT_COPY ? app().main.inputEdit : app().main.outputEdit;
    std::wstring wide;
    std::string narrow;
    // 2500 characters go past the 2000-unit buffers. Each seventh one is not ASCII and the others
    // run through the alphabet: i = 0 gives 'a', i = 6 gives the special character, i = 7 gives
    // 'h'. The pattern repeats only after 182 characters (7 times 26), so a cut, a shift or a
    // small repeated piece shows in the comparison.
    for (int i = 0; i < 2500; ++i) {
        wide += static_cast<wchar_t>(i % 7 == 6 ? L'\x3A9' : L'a' + i % 26);
        // The sum is an int and '\xE9' may be negative as a char, so the cast brings both back to
        // one byte with the intended value.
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
    // std::size counts the terminating null as well, 7 for "pasted", so the clipboard text ends
    // properly.
    ASSERT_TRUE(copyTextToClipboard(text_, std::size(text_), CF_UNICODETEXT));
    command(IDC_INPUT_PASTE);
    EXPECT_EQ(text(app().main.inputEdit), L"pasted");

    // Emptying the clipboard without adding anything leaves no text to paste. The window looks at
    // the clipboard when it receives the focus, so WM_SETFOCUS is sent after each change to bring
    // the Paste button up to date.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    SendMessageW(main(), WM_SETFOCUS, 0, 0);
    EXPECT_FALSE(IsWindowEnabled(control(IDC_INPUT_PASTE)));
    copyTextToClipboard(text_, std::size(text_), CF_UNICODETEXT);
    SendMessageW(main(), WM_SETFOCUS, 0, 0);
    EXPECT_TRUE(IsWindowEnabled(control(IDC_INPUT_PASTE)));
    // The main window does not keep the focus for itself but hands it on to the input edit.
    EXPECT_EQ(GetFocus(), app().main.inputEdit);
}

TEST_F(CommandsTest, FocusInDecodeRawFileDisablesOutputCopy) {
    choose(0, 6, Mode::Decode, false);
    setText(app().main.outputEdit, L"C:\\out.bin");
    // The reported change first enables Output Copy, because the field has text. Checking that
    // here proves that the later disabled state comes from the focus message, not from an empty
    // field.
    command(IDC_OUTPUT_EDIT, EN_CHANGE);
    EXPECT_TRUE(IsWindowEnabled(control(IDC_OUTPUT_COPY)));
    SendMessageW(main(), WM_SETFOCUS, 0, 0);
    EXPECT_FALSE(IsWindowEnabled(control(IDC_OUTPUT_COPY)));
}

// What the last file dialog was asked for. The hook is a plain function without a context
// argument, so it leaves its record in a global; calls adds up until a test resets the record.
struct DialogCall {
    bool save = false;
    DWORD flags = 0;
    HWND owner = nullptr;
    std::wstring filter;
    int calls = 0;
};
DialogCall gDialog;
// The path the next dialog returns, or nullptr for a cancelled dialog. It outlives a test, so a
// test sets it before its first Browse.
const wchar_t* gDialogAnswer = nullptr;

// Stands in for the system dialogs and keeps their contract: TRUE with the path written to
// lpstrFile, FALSE with lpstrFile untouched. The request is recorded before the answer is looked
// at, so a cancelled dialog counts too.
BOOL answerDialog(OPENFILENAMEW& dialog, bool save) {
    gDialog.save = save;
    gDialog.flags = dialog.Flags;
    gDialog.owner = dialog.hwndOwner;
    // The filter has nulls inside it, so a plain assignment would stop after "Text Files". The 33
    // characters are 11 + 6 + 10 + 4 for the four parts with their nulls, one more null that ends
    // the list, and the terminator of the literal. The filter passed in must be at least that
    // long.
    gDialog.filter.assign(dialog.lpstrFilter, 33);
    ++gDialog.calls;
    if (!gDialogAnswer) return FALSE;
    // The copy is bounded by the caller's own buffer size, so an answer must fit into nMaxFile
    // characters with its null.
    wcscpy_s(dialog.lpstrFile, dialog.nMaxFile, gDialogAnswer);
    return TRUE;
}

TEST_F(CommandsTest, BrowseOpensForEncodeAndSavesForDecode) {
    setFileDialogHook(answerDialog);
    choose(0, 6, Mode::Encode, false);
    // Resets the record once, for the whole test. The calls then add up over both modes, and the
    // cancelled dialog is the third.
    gDialog = {};
    gDialogAnswer = L"C:\\data\\in.bin";
    command(IDC_BROWSE);
    EXPECT_EQ(gDialog.calls, 1);
    EXPECT_FALSE(gDialog.save);
    EXPECT_EQ(gDialog.owner, main());
    EXPECT_TRUE(gDialog.flags & OFN_FILEMUSTEXIST);
    // The length is given here too, because building the string from the literal alone would end
    // it at the first null.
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
    // The dialog is still cancelled here, so this covers the other direction: the input path
    // chosen at the start has survived two mode changes and a cancel.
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
    // The notification part of WM_COMMAND: BN_CLICKED when the button sends it, 1 when it comes
    // from an accelerator. The alt_c row must behave just like the click.
    int code;
    const wchar_t* dialogAnswer;
    bool inputButtons, outputButtons;
};

// Clearing the input turns off the buttons of both edits, since both become empty. Clearing the
// output leaves the input's text, so Input Copy, Input Clear and Convert stay enabled.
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
    // The characters go straight to the edit's procedure, which takes them without the focus and
    // reports each change itself.
    SendMessageW(app().main.inputEdit, WM_CHAR, L'1', 0);
    SendMessageW(app().main.inputEdit, WM_CHAR, L'2', 0);
    command(IDC_CONVERT);
    ASSERT_FALSE(text(app().main.outputEdit).empty());
    const int buttons[] = {IDC_INPUT_COPY, IDC_INPUT_CLEAR, IDC_CONVERT, IDC_OUTPUT_COPY, IDC_OUTPUT_CLEAR};
    // A precondition, not the point of the test: if a button were already disabled, finding it
    // disabled afterwards would prove nothing. ASSERT stops the test there.
    for (int id : buttons) ASSERT_TRUE(IsWindowEnabled(control(id))) << id;

    // No EN_CHANGE is sent by hand after this command, unlike in the earlier tests. The command
    // has to bring the buttons up to date itself.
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
    // The edit was empty before, so the path written by Browse is what enables these buttons. The
    // same answer serves both modes: it goes to the input in Encode and to the output in Decode.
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
    // ChildWindowFromPointEx expects client coordinates of the parent, while GetWindowRect gives
    // screen coordinates.
    ScreenToClient(main(), &centre);
    // The output edit and the proposal label cover the same rectangle, so one point in the middle
    // tells which of them would get a click. Hidden children are skipped, and among the visible
    // ones the topmost is returned.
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
    // The proposals for "ab" are still on display at this moment, so Browse has to take the label
    // away itself; no further key does it.
    command(IDC_BROWSE);
    EXPECT_TRUE(IsWindowVisible(output));
    EXPECT_FALSE(IsWindowVisible(label));
    EXPECT_EQ(onTop(), output);
    EXPECT_EQ(text(output), L"C:\\data\\chosen.bin");

    // Proposals on display cover it again; a pick takes them away.
    SendMessageW(app().main.inputEdit, WM_CHAR, L'o', 1);
    EXPECT_TRUE(IsWindowVisible(label));
    // With proposals on display, the digit is a choice from the list and not text. It empties the
    // label, and the path in the field beneath must come through unchanged.
    SendMessageW(app().main.inputEdit, WM_CHAR, L'1', 1);
    EXPECT_EQ(text(label), L"");
    EXPECT_TRUE(IsWindowVisible(output));
    EXPECT_FALSE(IsWindowVisible(label));
    EXPECT_EQ(text(output), L"C:\\data\\chosen.bin");

    // Other formats keep the label in Decode mode.
    selectFormat(3);
    // Moves the focus away and back, so the check covers what the input does on receiving the
    // focus under the new format.
    SetFocus(app().main.modeButton);
    SetFocus(app().main.inputEdit);
    EXPECT_TRUE(IsWindowVisible(label));
    EXPECT_FALSE(IsWindowVisible(output));
}

TEST_F(CommandsTest, FocusCommandsMoveTheFocus) {
    // The mode button goes first, so that the second command really has to move the focus and
    // cannot pass because the input already had it.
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
    // Hex 1F is 31, so the expected word is the one at position 31. ASSERT is used because the way
    // back makes sense only from this word.
    ASSERT_EQ(words, wordsAt({31}));
    // One command does three things: it switches to Decode, moves the words into the input and
    // converts them, which must give 1F again.
    command(IDC_SWAP);
    EXPECT_EQ(app().mode, Mode::Decode);
    EXPECT_EQ(text(app().main.inputEdit), words);
    EXPECT_EQ(text(app().main.outputEdit), L"1F");
}

TEST_F(CommandsTest, CloseEndsTheMessageLoopWithZero) {
    SendMessageW(main(), WM_CLOSE, 0, 0);
    MSG message{};
    // PM_REMOVE takes the quit message out of the thread's queue. The tests share that thread, so
    // a quit message left behind could end the message loop step of a later one.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_TRUE(IsWindow(main())) << "the window stays until the process ends";
}

TEST_F(CommandsTest, AcceleratorsComeBeforeTheControlsKeys) {
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), L"MORVI");
    ASSERT_NE(table, nullptr);
    HWND input = app().main.inputEdit;

    // A key message does not say whether Ctrl or Shift is down; that comes from the keyboard
    // state. The held keys are therefore set before each message that depends on them.
    holdKeys({VK_CONTROL});
    MSG ctrlTab = keyMessage(input, WM_KEYDOWN, VK_TAB, false);
    EXPECT_TRUE(processLoopMessage(ctrlTab, table));
    // The steps build on each other: Ctrl+Tab goes from Encode to Decode and Alt+Z back again, so
    // both keys prove to be the same toggle. Changing the order means changing the expected modes.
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
    // Addressed to the mode button, because the Shift+Tab just before moved the focus there and a
    // real key would arrive at that control.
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
    // Releases the keys, so that no held Alt remains in the keyboard state for the code that runs
    // next on this thread.
    holdKeys({});
}

struct EscapeCase {
    const char* name;
    Mode mode;
    int edit;  // the control with the focus
};

const EscapeCase kEscapeCases[] = {
    {"encode_input", Mode::Encode, IDC_INPUT_EDIT},
    {"encode_output", Mode::Encode, IDC_OUTPUT_EDIT},
    {"decode_input", Mode::Decode, IDC_INPUT_EDIT},
    {"decode_file_save_path", Mode::Decode, IDC_OUTPUT_EDIT},
};

class EscapeTest : public CommandsTest, public testing::WithParamInterface<EscapeCase> {};

// A multi-line edit under dialog-style keys asks its parent to close on
// Escape; the window stays, with both texts.
TEST_P(EscapeTest, EscapeInAnEditKeepsTheWindowAndTheTexts) {
    const EscapeCase& c = GetParam();
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), L"MORVI");
    // The output edit is writable in Decode only with format 6 (File), so the save path case needs
    // that one; the other cases use hex.
    choose(0, c.edit == IDC_OUTPUT_EDIT && c.mode == Mode::Decode ? 6 : 3, c.mode, false);
    MainWindow& w = app().main;
    setText(w.inputEdit, L"C0FFEE");
    setText(w.outputEdit, L"words");
    // In Decode the label can take the place of the output edit. The edit is shown directly, so
    // that it is on display when the focus is set to it.
    ShowWindow(w.proposalLabel, SW_HIDE);
    ShowWindow(w.outputEdit, SW_SHOW);
    SetFocus(control(c.edit));
    // Clears out whatever the setup posted, so that a quit message seen by pressKey can only come
    // from the Escape key.
    runWaitingMessages(table);
    holdKeys({});
    EXPECT_FALSE(pressKey(control(c.edit), VK_ESCAPE, table)) << "the loop was told to end";
    EXPECT_EQ(text(w.inputEdit), L"C0FFEE");
    EXPECT_EQ(text(w.outputEdit), L"words");
    EXPECT_TRUE(boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, EscapeTest, testing::ValuesIn(kEscapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, EscapeInTheDecodeInputHidesTheProposalsOnly) {
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), L"MORVI");
    const std::wstring word = typeFirstLetterInDecodeInput();
    HWND input = app().main.inputEdit;
    ASSERT_NE(text(app().main.proposalLabel), L"");
    holdKeys({});
    EXPECT_FALSE(pressKey(input, VK_ESCAPE, table));
    EXPECT_EQ(text(app().main.proposalLabel), L"");
    // Escape takes away the proposals but not the typed letter: the input still holds the one
    // character sent by the helper.
    EXPECT_EQ(text(input), word.substr(0, 1));
    EXPECT_TRUE(boxes().empty());
}

// The window procedure's WM_SYSCOMMAND with SC_KEYMENU (the window menu taking
// the keys) is counted here instead of entering the menu's own loop.
int gKeyMenuCount = 0;
// The window's own procedure, saved while countKeyMenu takes its place. It must be set before
// countKeyMenu passes a message on.
WNDPROC gMainProc = nullptr;
LRESULT CALLBACK countKeyMenu(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The system uses the low four bits of wParam in WM_SYSCOMMAND for itself, so they are masked
    // off before the comparison. Returning 0 keeps the message from the default handling, which
    // would enter the menu loop and block the test.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU) {
        ++gKeyMenuCount;
        return 0;
    }
    return CallWindowProcW(gMainProc, window, message, wParam, lParam);
}

// One way of pressing and releasing an accelerator with Alt. The order of the two releases and the
// message type vary because Windows opens the window menu when it sees Alt go down and up with no
// other key in between.
struct AltCase {
    const char* name;
    WPARAM key;            // pressed while Alt is held
    bool altReleasedLast;  // Alt let go after the key, or before it
    UINT altRelease;       // the message the release of Alt comes as
};

const AltCase kAltCases[] = {
    {"alt_x_then_enter", 'X', true, WM_KEYUP},
    {"alt_x_syskeyup", 'X', true, WM_SYSKEYUP},
    {"alt_let_go_before_x", 'X', false, WM_KEYUP},
    {"alt_enter_then_digit", VK_RETURN, true, WM_SYSKEYUP},
};

class AltAcceleratorTest : public CommandsTest, public testing::WithParamInterface<AltCase> {};

// After an Alt accelerator the next key goes where the focus is: Enter
// converts, a digit is typed.
TEST_P(AltAcceleratorTest, LeavesNoMenuActivationBehind) {
    const AltCase& c = GetParam();
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), L"MORVI");
    // Alt+X turns the checksum off for a line made without it; Alt+Enter
    // encodes 1F, and the digit then goes on typing hex.
    const bool toggle = c.key == 'X';
    // The Alt+X rows start in Decode with the checksum on, so that the key switches it off and the
    // plain word then decodes. The Alt+Enter row starts in Encode with the checksum off and
    // converts 1F at once.
    choose(0, 3, toggle ? Mode::Decode : Mode::Encode, toggle);
    MainWindow& w = app().main;
    // The count is global and the rows run one after another, so each starts from zero.
    gKeyMenuCount = 0;
    gMainProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(w.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countKeyMenu)));
    const std::wstring typed = toggle ? wordsAt({31}) : L"1F";
    setText(w.inputEdit, typed);
    command(IDC_INPUT_EDIT, EN_CHANGE);
    SetFocus(w.inputEdit);
    // A position past the end puts the caret after the last character, so the digit typed later is
    // appended: 1F becomes 1F7.
    SendMessageW(w.inputEdit, EM_SETSEL, 100, 100);
    runWaitingMessages(table);

    holdKeys({VK_MENU});
    MSG altDown = keyMessage(w.inputEdit, WM_SYSKEYDOWN, VK_MENU, true);
    processLoopMessage(altDown, table);
    MSG keyDown = keyMessage(w.inputEdit, WM_SYSKEYDOWN, c.key, true);
    EXPECT_TRUE(processLoopMessage(keyDown, table));
    MSG keyUp = keyMessage(w.inputEdit, WM_SYSKEYUP, c.key, true);
    // Sets bits 30 and 31, the key was down before and is now being released, as a real key-up
    // message carries them.
    keyUp.lParam |= 3u << 30;
    MSG altUp = keyMessage(w.inputEdit, c.altRelease, VK_MENU, c.altRelease == WM_SYSKEYUP);
    altUp.lParam |= 3u << 30;
    if (c.altReleasedLast) processLoopMessage(keyUp, table);
    // Alt is up in the keyboard state before its release message is handled, as it would be with a
    // real key.
    holdKeys({});
    processLoopMessage(altUp, table);
    if (!c.altReleasedLast) {
        // Once Alt is up, the release of the other key is an ordinary WM_KEYUP. Bit 29, the mark
        // for Alt being held, is cleared to match.
        keyUp.message = WM_KEYUP;
        keyUp.lParam &= ~(1 << 29);
        processLoopMessage(keyUp, table);
    }
    runWaitingMessages(table);
    EXPECT_EQ(gKeyMenuCount, 0) << "the window menu takes the next key";

    if (toggle) {
        EXPECT_FALSE(app().checksumEnabled);
        // The real proof that no menu took over: the next key still reaches the input. Enter
        // decodes the word to 1F here, and in the other branch the digit lands in the edit.
        pressKey(w.inputEdit, VK_RETURN, table);
        EXPECT_EQ(text(w.outputEdit), L"1F") << "Enter converts";
    } else {
        EXPECT_EQ(text(w.outputEdit), wordsAt({31}));
        pressKey(w.inputEdit, '7', table);
        EXPECT_EQ(text(w.inputEdit), L"1F7");
    }
    EXPECT_EQ(gKeyMenuCount, 0);
    // Puts the window's own procedure back. The test uses only EXPECT checks, which do not leave
    // the function, so this line is reached after a failed check too.
    SetWindowLongPtrW(w.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gMainProc));
}

INSTANTIATE_TEST_SUITE_P(Table, AltAcceleratorTest, testing::ValuesIn(kAltCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Presses Tab through the message loop step where the focus is; returns the
// control that has the focus afterwards.
HWND pressTab(HACCEL table) {
    holdKeys({});
    HWND from = GetFocus();
    MSG tab = keyMessage(from, WM_KEYDOWN, VK_TAB, false);
    // The key up is sent only when the step did not take the key down for itself.
    if (!processLoopMessage(tab, table)) {
        MSG up = keyMessage(from, WM_KEYUP, VK_TAB, false);
        processLoopMessage(up, table);
    }
    // The focus may change through posted messages, so they are dispatched before it is read. They
    // go straight to their windows, without passing the accelerator table again.
    MSG pending;
    while (PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&pending);
    return GetFocus();
}

// From the Encode/Decode button (where Shift+Tab puts the focus), Tab reaches
// every enabled control in order and ends in the input edit; the disabled ones
// are passed over.
struct TabCase {
    const char* name;
    int type, format;
    Mode mode;
    std::vector<int> order;  // after the Encode/Decode button
};

// In Encode with hex, the Tab order leaves out Browse, the output edit and Output Paste. Decode
// with a file adds just these three, 16 stops instead of 13. Browse is created later than the
// other controls, yet it must come right after the checksum button.
const TabCase kTabCases[] = {
    {"encode_hex",
     0, 3, Mode::Encode,
     {IDC_TYPE_COMBO, IDC_FORMAT_COMBO, IDC_OPTIONS, IDC_CHECKSUM, IDC_SAVE_SETTINGS, IDC_INFO, IDC_INPUT_COPY,
      IDC_INPUT_PASTE, IDC_INPUT_CLEAR, IDC_CONVERT, IDC_OUTPUT_COPY, IDC_OUTPUT_CLEAR, IDC_INPUT_EDIT}},
    {"decode_file_with_browse_and_path_field",
     0, 6, Mode::Decode,
     {IDC_TYPE_COMBO, IDC_FORMAT_COMBO, IDC_OPTIONS, IDC_CHECKSUM, IDC_BROWSE, IDC_SAVE_SETTINGS, IDC_INFO,
      IDC_INPUT_COPY, IDC_INPUT_PASTE, IDC_INPUT_CLEAR, IDC_CONVERT, IDC_OUTPUT_EDIT, IDC_OUTPUT_COPY,
      IDC_OUTPUT_PASTE, IDC_OUTPUT_CLEAR, IDC_INPUT_EDIT}},
};

class TabOrderTest : public CommandsTest, public testing::WithParamInterface<TabCase> {};

TEST_P(TabOrderTest, TabFromTheModeButtonReachesEveryEnabledControl) {
    const TabCase& c = GetParam();
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), L"MORVI");
    choose(c.type, c.format, c.mode, false);
    MainWindow& w = app().main;
    setText(w.inputEdit, L"1F");
    command(IDC_INPUT_EDIT, EN_CHANGE);
    setText(w.outputEdit, L"text");
    command(IDC_OUTPUT_EDIT, EN_CHANGE);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    copyTextToClipboard(L"x", 2, CF_UNICODETEXT);
    // Enabled directly instead of through WM_SETFOCUS to the main window, because that message
    // also disables Output Copy in Decode with a file, and the second row expects to reach that
    // button.
    EnableWindow(w.inputPaste, TRUE);
    if (c.mode == Mode::Decode) EnableWindow(w.outputPaste, TRUE);

    SetFocus(w.inputEdit);
    holdKeys({VK_SHIFT});
    MSG shiftTab = keyMessage(w.inputEdit, WM_KEYDOWN, VK_TAB, false);
    EXPECT_TRUE(processLoopMessage(shiftTab, table));
    ASSERT_EQ(GetFocus(), w.modeButton);
    std::vector<int> reached;
    // One press for each expected stop, so the last one must arrive at the input edit, where the
    // Shift+Tab above started.
    for (std::size_t i = 0; i < c.order.size(); ++i) reached.push_back(GetDlgCtrlID(pressTab(table)));
    EXPECT_EQ(reached, c.order);
    holdKeys({});
}

INSTANTIATE_TEST_SUITE_P(Table, TabOrderTest, testing::ValuesIn(kTabCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, TabInTheDecodeInputPicksTheFirstProposal) {
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), L"MORVI");
    const std::wstring word = typeFirstLetterInDecodeInput();
    HWND input = app().main.inputEdit;
    ASSERT_NE(text(app().main.proposalLabel), L"");
    holdKeys({});
    MSG tab = keyMessage(input, WM_KEYDOWN, VK_TAB, false);
    if (!processLoopMessage(tab, table)) {
        // Translated into the character the completion reads.
        MSG character = keyMessage(input, WM_CHAR, L'\t', false);
        processLoopMessage(character, table);
    }
    pump();
    EXPECT_EQ(GetFocus(), input);
    // The input held a single letter, so more than one character means that a proposal was put in.
    // The next check makes sure that the Tab itself did not end up in the text.
    EXPECT_GT(text(input).size(), 1u) << "the first proposal was picked";
    EXPECT_EQ(text(input).find(L'\t'), std::wstring::npos);
}

// The window's size: the edits grow with it, the buttons keep to the right and
// below, it cannot be made smaller than its default size, and a long text gets
// a scroll bar.
RECT placeOf(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    // Turns screen coordinates into client coordinates of the parent. A RECT has the layout of two
    // POINTs, hence the cast and the count of 2.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Rectangles that only touch do not overlap, since right and bottom lie just outside the area: 0
// to 10 and 10 to 20 share nothing.
bool overlap(const RECT& a, const RECT& b) {
    RECT common{};
    return IntersectRect(&common, &a, &b) != FALSE;
}

// The visible controls of the window, none overlapping another and each
// inside the client area.
void expectTidyLayout() {
    RECT client{};
    GetClientRect(app().main.window, &client);
    std::vector<HWND> shown;
    // Walks the direct children and keeps the visible ones. Hidden ones must be left out, because
    // the proposal label and the output edit lie on the same rectangle and would count as an
    // overlap.
    for (HWND c = GetWindow(app().main.window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (IsWindowVisible(c)) shown.push_back(c);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const RECT r = placeOf(shown[i]);
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
            << GetDlgCtrlID(shown[i]) << " lies outside the client area";
        // Starting at i + 1 compares each pair once and no control with itself.
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(overlap(r, placeOf(shown[j]))) << GetDlgCtrlID(shown[i]) << " overlaps "
                                                       << GetDlgCtrlID(shown[j]);
    }
}

void resizeClient(int width, int height) {
    RECT outer{0, 0, width, height};
    // Works out the outer size for the wanted client area. After the call left and top are
    // negative, so width and height are taken as differences.
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    SetWindowPos(app().main.window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TEST_F(CommandsTest, GrowingTheWindowGrowsTheEditsAndMovesTheButtons) {
    MainWindow& w = app().main;
    // The extra height is odd on purpose, to show how it is shared out: the input edit gets 50 and
    // the output edit 51. The output edit therefore starts at 212 + 50 = 262 and is 146 + 51 = 197
    // high. The extra width goes to both edits in full.
    resizeClient(592 + 200, 370 + 101);
    const RECT input = placeOf(w.inputEdit), output = placeOf(w.outputEdit), label = placeOf(w.proposalLabel);
    EXPECT_EQ(input.left, 10);
    EXPECT_EQ(input.right - input.left, 474 + 200);
    EXPECT_EQ(input.bottom - input.top, 146 + 50);
    EXPECT_EQ(output.top, 212 + 50);
    EXPECT_EQ(output.bottom - output.top, 146 + 51);
    EXPECT_TRUE(EqualRect(&output, &label)) << "the label covers the output edit";
    // Controls at the right edge move by the whole 200. Those beside or between the edits also
    // move down by the input edit's share of 50.
    EXPECT_EQ(placeOf(w.infoButton).left, 556 + 200);
    EXPECT_EQ(placeOf(w.inputCopy).left, 508 + 200);
    EXPECT_EQ(placeOf(w.inputCopy).top, 78);
    EXPECT_EQ(placeOf(w.convertButton).top, 187 + 50);
    EXPECT_EQ(placeOf(w.outputClear).top, 304 + 50);
    EXPECT_EQ(placeOf(w.modeButton).left, 12);
    expectTidyLayout();

    // Back at the default size, every control is where it started.
    resizeClient(592, 370);
    EXPECT_EQ(placeOf(w.inputEdit).right, 484);
    EXPECT_EQ(placeOf(w.outputEdit).top, 212);
    EXPECT_EQ(placeOf(w.infoButton).left, 556);
}

TEST_F(CommandsTest, WindowCannotBeMadeSmallerThanItsDefaultSize) {
    expectMinimumClient(592, 370);
    // Both sizes are below the minimum, so width and height have to be held at the limit
    // independently of the size asked for.
    resizeClient(300, 150);
    RECT client{};
    GetClientRect(main(), &client);
    EXPECT_GE(client.right, 592);
    EXPECT_GE(client.bottom, 370);
    expectTidyLayout();
}

TEST_F(CommandsTest, MaximisedWindowLaysTheControlsOutOverItsWholeArea) {
    ShowWindow(main(), SW_MAXIMIZE);
    pump();
    RECT client{};
    GetClientRect(main(), &client);
    // On a screen no wider than the default window the checks below would show nothing, so the
    // test stops here.
    ASSERT_GT(client.right, 592);
    MainWindow& w = app().main;
    // The margins are those of the default layout: the output edit ends at 212 + 146 = 358, which
    // is 370 - 12.
    EXPECT_EQ(placeOf(w.infoButton).right, client.right - 12);
    EXPECT_EQ(placeOf(w.outputEdit).bottom, client.bottom - 12);
    EXPECT_EQ(placeOf(w.outputClear).right, client.right - 24);
    expectTidyLayout();
    ShowWindow(main(), SW_RESTORE);
    pump();
    EXPECT_EQ(placeOf(w.infoButton).left, 556);
}

TEST_F(CommandsTest, EditsShowAScrollBarOnlyWhileTheirTextIsLonger) {
    const auto scrolls = [](HWND edit) { return (GetWindowLongW(edit, GWL_STYLE) & WS_VSCROLL) != 0; };
    MainWindow& w = app().main;
    EXPECT_FALSE(scrolls(w.inputEdit));
    EXPECT_FALSE(scrolls(w.outputEdit));
    std::wstring lines;
    for (int i = 0; i < 40; ++i) lines += L"line " + std::to_wstring(i) + L"\r\n";
    setText(w.inputEdit, lines);
    // setText is not reported by the edit, and the scroll bar is decided when a change is
    // reported, so the command is sent by hand.
    command(IDC_INPUT_EDIT, EN_CHANGE);
    EXPECT_TRUE(scrolls(w.inputEdit));
    setText(w.inputEdit, L"short");
    command(IDC_INPUT_EDIT, EN_CHANGE);
    EXPECT_FALSE(scrolls(w.inputEdit));

    // A long result: 1500 decimal digits' worth of words wrap over many lines.
    choose(0, 0, Mode::Encode, false);
    setText(w.inputEdit, std::wstring(1500, L'1'));
    // Convert and Output Clear change the output from inside the program. No change is reported by
    // hand here, so the scroll bar has to follow both commands without it.
    command(IDC_CONVERT);
    EXPECT_TRUE(scrolls(w.outputEdit));
    command(IDC_OUTPUT_CLEAR);
    EXPECT_FALSE(scrolls(w.outputEdit));
}

}  // namespace
}  // namespace morvi::test
