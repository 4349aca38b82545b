// The completion filter on a real EDIT control: first on a small stand-in for
// the main window (input edit, output edit, proposal label, Convert button)
// wired into app() the way the program wires its own, with the filter installed
// over the edit's procedure; then in the real main window.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "win/app_state_win.h"
#include "win/completion_edit_win.h"
#include "win/exit_codes.h"
#include "win/main_window_win.h"
#include "win/resource.h"
#include "tests/win/box_recorder.h"
#include "tests/win/main_window_fixture.h"

using namespace morvi;

namespace {

// Refers to the recorder's one list, so it stays valid when a new BoxRecorder clears that list.
std::vector<testing_support::RecordedBox>& gBoxes = testing_support::recordedBoxes();

struct Command {
    WORD id, code;
    LPARAM control;
};
std::vector<Command> gCommands;

// Records before the default handling. Edits send their own notifications as WM_COMMAND too, so
// gCommands can hold more than conversions, and converts() picks those out by id.
LRESULT CALLBACK harnessProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) gCommands.push_back({LOWORD(wParam), HIWORD(wParam), lParam});
    return DefWindowProcW(window, message, wParam, lParam);
}

const wchar_t kHarnessClass[] = L"CompletionHarness";

// A child window takes its id through the menu parameter. WS_VISIBLE is left to the caller, which
// is how the proposal label starts hidden.
HWND child(const wchar_t* cls, DWORD style, int id, HWND parent, int y) {
    return CreateWindowExW(0, cls, L"", WS_CHILD | style, 10, y, 474, 60, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

WordList listOf(const std::vector<std::u16string>& words) {
    WordList list;
    for (const auto& w : words) list.add(w);
    return list;
}

// "ca" begins six words, enough to make the label break its line after five; "car" is both a word
// and the start of two more; "x" is a word that nothing continues.
const std::vector<std::u16string> kWords = {u"cable", u"cage", u"cake", u"car", u"card", u"care",
                                            u"dog", u"door", u"x"};

class CompletionEdit : public testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = harnessProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kHarnessClass;
        // Later tests in the same process find the class already registered; the call then fails
        // and the first registration goes on serving.
        RegisterClassExW(&wc);
        MainWindow& m = app().main;
        m.window = CreateWindowExW(0, kHarnessClass, L"Morvi", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m.window, nullptr);
        m.convertButton = child(L"BUTTON", WS_VISIBLE, IDC_CONVERT, m.window, 0);
        m.inputEdit = child(L"EDIT", WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, IDC_INPUT_EDIT, m.window, 70);
        m.outputEdit = child(L"EDIT", WS_VISIBLE | ES_MULTILINE | ES_READONLY, IDC_OUTPUT_EDIT, m.window, 140);
        // Placed at the output edit's own position, so the two are meant to be shown in turn.
        m.proposalLabel = child(L"STATIC", SS_CENTER, IDC_PROPOSAL_LABEL, m.window, 140);
        // Must be read before the filter is installed two steps below; afterwards it would yield
        // completionEditProc itself, and the filter would have itself as the procedure to pass
        // messages on to.
        m.savedEditProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m.inputEdit, GWLP_WNDPROC));
        // The mode is given by address, so a test that changes app().mode later reaches the filter
        // without attaching it again.
        attachCompletionEdit({m.window, m.inputEdit, m.outputEdit, m.proposalLabel, m.savedEditProc, &app().mode});
        SetWindowLongPtrW(m.inputEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(completionEditProc));
        app().mode = Mode::Decode;
        buildWordTrie(listOf(kWords));
        completionState() = CompletionState{};
        gCommands.clear();
        boxRecorder_.emplace();
        ShowWindow(m.window, SW_SHOW);
        // Focus starts away from the edit, so a test can tell that the filter moved it there.
        SetFocus(m.convertButton);
    }

    void TearDown() override {
        // Takes the message box hook out before the window goes.
        boxRecorder_.reset();
        // Destroys the child controls along with the window; the handles are then blanked so that
        // none of them outlives its window in app().
        DestroyWindow(app().main.window);
        app().main = MainWindow{};
    }

    HWND input() const { return app().main.inputEdit; }
    HWND label() const { return app().main.proposalLabel; }

    std::optional<testing_support::BoxRecorder> boxRecorder_;

    // SendMessageW returns after the procedure has run, so a check can follow at once. It needs no
    // focus, and passes by the message loop and its accelerators.
    void type(std::u16string_view keys) {
        for (char16_t c : keys) SendMessageW(input(), WM_CHAR, c, 1);
    }
    void keyDown(WPARAM key) { SendMessageW(input(), WM_KEYDOWN, key, 1); }

    static std::wstring textOf(HWND window) {
        wchar_t buffer[2000];
        GetWindowTextW(window, buffer, 2000);
        return buffer;
    }
    static std::vector<Command> converts() {
        std::vector<Command> found;
        for (const Command& c : gCommands)
            if (c.id == IDC_CONVERT) found.push_back(c);
        return found;
    }
};

// Tab takes the first proposal, dog, and the next letter brings its own space: "do", Tab, "ca"
// leaves "dog ca". The 2 then picks cage, and here the space is typed by hand without a second one
// appearing.
TEST_F(CompletionEdit, LineByLettersAndPicksConvertsOnEnter) {
    type(u"do\tca");
    EXPECT_EQ(textOf(label()), L"1-cable    2-cage    3-cake    4-car    5-card\n\n6-care");
    type(u"2 car ");
    EXPECT_EQ(textOf(label()), L"1-card    2-care");  // kept after the space that ends the word
    type(u"x");
    EXPECT_EQ(textOf(label()), L"");
    type(u" do");
    EXPECT_EQ(textOf(label()), L"1-dog    2-door");
    // The third letter leaves door alone; 1 picks a lone proposal just as Tab does, and Enter then
    // converts.
    type(u"o1\r");
    EXPECT_EQ(textOf(input()), L"dog cage car x door");
    const std::vector<Command> sent = converts();
    ASSERT_EQ(sent.size(), 1u);
    // Code 0 with the button's handle is what a real click on Convert sends (BN_CLICKED).
    EXPECT_EQ(sent[0].code, 0);
    EXPECT_EQ(sent[0].control, reinterpret_cast<LPARAM>(app().main.convertButton));
    EXPECT_TRUE(gBoxes.empty());
}

// A lone proposal is shown after two spaces, without a digit, and the pick completes the typed
// letters: "doo" becomes "door".
TEST_F(CompletionEdit, SingleProposalShowsTheWholeWord) {
    type(u"doo");
    EXPECT_EQ(textOf(label()), L"  door");
    type(u"\t");
    EXPECT_EQ(textOf(input()), L"door");
    EXPECT_EQ(textOf(label()), L"");
}

struct RefusalCase {
    const char* name;
    const char16_t* keys;
    const wchar_t* text;   // the edit afterwards
    int boxes;             // "Invalid" boxes
    bool ownedByEdit;      // the box's owner: the input edit, or none
    const wchar_t* label;  // the label afterwards
};

// In each row the last key is the one refused and those before it are accepted. Refused letters,
// control characters and spaces show a box; a digit or Tab with no matching proposal does nothing
// at all. In "do", Tab, "q" the space due after the pick is typed before q is refused, hence "dog
// ".
const RefusalCase kRefusals[] = {
    {"letter_continues_no_word", u"cz", L"c", 1, false,
     L"1-cable    2-cage    3-cake    4-car    5-card\n\n6-care"},
    {"upper_case", u"C", L"", 1, false, L""},
    {"ctrl_c", u"\x03", L"", 1, false, L""},
    {"letter_after_lone_word", u"xa", L"x", 1, false, L""},
    {"letter_after_pick_keeps_space", u"do\tq", L"dog ", 1, false, L""},
    {"space_with_empty_prefix", u" ", L"", 1, true, L""},
    {"space_inside_word", u"do ", L"do", 1, true, L"1-dog    2-door"},
    {"digit_beyond_proposals", u"do3", L"do", 0, false, L"1-dog    2-door"},
    {"tab_without_proposals", u"x\t", L"x", 0, false, L""},
    {"zero_after_ended_word", u"car 0", L"car ", 0, false, L"1-card    2-care"},
};

// One process for the whole table: every window test pays for the display's
// start-up, so the cases share one window and reset it between them.
TEST_F(CompletionEdit, RefusalsTypeNothingAndShowInvalid) {
    for (const RefusalCase& c : kRefusals) {
        SCOPED_TRACE(c.name);
        SetWindowTextW(input(), L"");
        SetWindowTextW(label(), L"");
        // The text, the label and the filter's state are reset together; a prefix left from the
        // row before would change which letters are accepted.
        completionState() = CompletionState{};
        resetCompletion();
        gBoxes.clear();
        // Moves focus off the edit, so that the GetFocus check below shows the refusal brought it
        // back.
        SetFocus(app().main.convertButton);
        type(c.keys);
        EXPECT_EQ(textOf(input()), c.text);
        EXPECT_EQ(textOf(label()), c.label);
        // An ASSERT, as gBoxes[0] is read next and must exist.
        ASSERT_EQ(static_cast<int>(gBoxes.size()), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(gBoxes[0].text, L"Invalid");
            EXPECT_EQ(gBoxes[0].caption, L"Morvi");
            EXPECT_EQ(gBoxes[0].style, static_cast<UINT>(MB_OK));
            // The box for a refused letter belongs to the main window, the one for a refused space
            // to the edit.
            EXPECT_EQ(gBoxes[0].owner, c.ownedByEdit ? input() : app().main.window);
            EXPECT_EQ(GetFocus(), input());
        }
    }
    EXPECT_TRUE(converts().empty());
}

// The arrow still moves the caret: after "ca", Left puts it between the letters, so "Z9" and Enter
// land before the a. Right at the end of the text moves nothing, and they follow it.
TEST_F(CompletionEdit, LeftOrRightTurnsOffAndToggleTurnsOn) {
    const struct {
        WPARAM key;
        const wchar_t* text;
    } keys[] = {{VK_LEFT, L"cZ9\r\na"}, {VK_RIGHT, L"caZ9\r\n"}};
    for (const auto& k : keys) {
        SetWindowTextW(input(), L"");
        completionState() = CompletionState{};
        resetCompletion();
        type(u"ca");
        keyDown(k.key);
        EXPECT_FALSE(completionState().completionEnabled);
        EXPECT_EQ(textOf(label()), L"");
        type(u"Z9\r");  // unchecked, Enter typed as a line break
        EXPECT_EQ(textOf(input()), k.text);
        EXPECT_TRUE(gBoxes.empty());
        EXPECT_TRUE(converts().empty());
    }
    toggleCompletion();  // Alt+S
    EXPECT_TRUE(completionState().completionEnabled);
    type(u"Z");
    EXPECT_EQ(gBoxes.size(), 1u);
    // The text before the caret still ends in "Z9" and a line break, yet x is accepted: switching
    // on starts with an empty prefix and does not look at what is there.
    type(u"x");  // checked from the root
    EXPECT_EQ(gBoxes.size(), 1u);
    toggleCompletion();
    EXPECT_FALSE(completionState().completionEnabled);
}

TEST_F(CompletionEdit, LeftMovesTheCaretOtherKeysAreSwallowed) {
    type(u"dog");
    // With the caret after the d, a Delete that got through would leave "dg", Home would give 0
    // and End 3; both checks together show that none did.
    SendMessageW(input(), EM_SETSEL, 1, 1);
    keyDown(VK_DELETE);
    keyDown(VK_HOME);
    keyDown(VK_END);
    EXPECT_EQ(textOf(input()), L"dog");
    DWORD start = 0;
    SendMessageW(input(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    EXPECT_EQ(start, 1u);
    keyDown(VK_LEFT);
    SendMessageW(input(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    EXPECT_EQ(start, 0u);
}

TEST_F(CompletionEdit, BackspaceTurnsOffAndDeletes) {
    type(u"cab\b");
    EXPECT_EQ(textOf(input()), L"ca");
    EXPECT_FALSE(completionState().completionEnabled);
    EXPECT_EQ(textOf(label()), L"");
}

// "ca" is no word of the list, so a typed space would be refused here; this call puts it in
// without that check.
TEST_F(CompletionEdit, EndWordTypesASpaceAndStartsAfresh) {
    type(u"ca");
    resetCompletionWithSpace();  // Alt+Space
    EXPECT_EQ(textOf(input()), L"ca ");
    EXPECT_EQ(textOf(label()), L"");
    type(u"do");
    EXPECT_EQ(textOf(input()), L"ca do");
    EXPECT_EQ(textOf(label()), L"1-dog    2-door");
    type(u"\t");
    resetCompletionWithSpace();
    type(u"x");  // the space after the pick is already there
    EXPECT_EQ(textOf(input()), L"ca dog x");
    EXPECT_TRUE(gBoxes.empty());
}

// The pick leaves a space due before the next letter. The reset has to drop it, or the emptied
// edit would start with " car".
TEST_F(CompletionEdit, ClearAfterPickStartsWithoutSpace) {
    type(u"do\t");
    SetWindowTextW(input(), L"");  // command 118 empties the edit, then resets
    resetCompletion();
    type(u"car");
    EXPECT_EQ(textOf(input()), L"car");
    EXPECT_EQ(textOf(label()), L"1-card    2-care");
}

TEST_F(CompletionEdit, FocusShowsTheLabelInDecodeAndTheOutputInEncode) {
    SetFocus(input());
    EXPECT_TRUE(IsWindowVisible(label()));
    EXPECT_FALSE(IsWindowVisible(app().main.outputEdit));
    // Setting focus to the window that has it sends no WM_SETFOCUS, so it must leave the edit
    // before the second round.
    SetFocus(app().main.convertButton);
    app().mode = Mode::Encode;
    SetFocus(input());
    EXPECT_FALSE(IsWindowVisible(label()));
    EXPECT_TRUE(IsWindowVisible(app().main.outputEdit));
    EXPECT_EQ(GetFocus(), input());
}

// EXPECT_EXIT runs the block in a child process, so the deep trie does not reach the other tests.
// The test passes whichever of the two calls ends the program.
TEST_F(CompletionEdit, TooDeepWordListEndsTheProgram) {
    EXPECT_EXIT(
        {
            buildWordTrie(listOf({std::u16string(70, u'w')}));
            type(u"w");
        },
        testing::ExitedWithCode(kExitTrieTooDeep), "");
}

}  // namespace

// The completion filter in the real main window with the shipped word list: a
// line typed letter by letter and by picks converts on Enter, and the keys and
// accelerators that switch the completion reach it through the message loop.
namespace morvi::test {
namespace {

class CompletionWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        startWith(Settings{0, 1, 0, 0, 3, 0});  // Decode, Raw / Hex, no checksum
        completionState() = CompletionState{};
        resetCompletion();
        // A table loaded from resources is freed by the system when the program ends, so TearDown
        // does not destroy it.
        accelerators = LoadAcceleratorsW(GetModuleHandleW(nullptr), L"MORVI");
        ASSERT_NE(accelerators, nullptr);
    }
    void TearDown() override {
        // altKey() leaves Alt marked as held in this thread's key state; it is released here so
        // that the next test does not start with it down.
        BYTE none[256] = {};
        SetKeyboardState(none);
        MainWindowTest::TearDown();
    }

    static HWND input() { return app().main.inputEdit; }
    static void type(std::wstring_view keys) {
        for (wchar_t c : keys) SendMessageW(input(), WM_CHAR, c, 1);
    }

    // Alt+<key> through the message loop's step, as the user presses it.
    bool altKey(WPARAM key) {
        // Accelerators match modifiers against the thread's key state, which a hand-made message
        // does not change. The high bit marks Alt as held; the zeros release all other keys, Ctrl
        // and Shift among them.
        BYTE state[256] = {};
        state[VK_MENU] = 0x80;
        SetKeyboardState(state);
        MSG m{};
        m.hwnd = input();
        m.message = WM_SYSKEYDOWN;
        m.wParam = key;
        // Repeat count 1 in the low word, the scan code from bit 16, and bit 29 for Alt held: scan
        // code 0x1F gives 0x201F0001.
        m.lParam = 1 | (MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC) << 16) | (1 << 29);
        m.time = GetTickCount();
        return processLoopMessage(m, accelerators);
    }

    HACCEL accelerators = nullptr;
};

// Types each word of line: letters until the label offers the whole word, then
// its label key (Tab for a single proposal) or, when no proposal is left, the
// last letter; a space after a word typed to its end. Returns the picks made.
int typeWithPicks(const std::wstring& line) {
    int picks = 0;
    std::size_t start = 0;
    while (start < line.size()) {
        std::size_t end = line.find(L' ', start);
        if (end == std::wstring::npos) end = line.size();
        const std::wstring word = line.substr(start, end - start);
        bool picked = false;
        for (std::size_t n = 1; n <= word.size() && !picked; ++n) {
            SendMessageW(app().main.inputEdit, WM_CHAR, word[n - 1], 1);
            // The word is complete, so a pick has nothing to add; picked stays false and the space
            // below is typed by hand.
            if (n == word.size()) break;
            wchar_t shown[256];
            GetWindowTextW(app().main.proposalLabel, shown, 256);
            const std::wstring label = shown;
            // The form of a lone proposal, which has no digit to press.
            if (label == L"  " + word) {
                SendMessageW(app().main.inputEdit, WM_CHAR, L'\t', 1);
                picked = true;
                ++picks;
            }
            for (int k = 0; k < 10 && !picked; ++k) {
                // Labels run 1 to 9 and then 0 for the tenth: k = 0 gives '1', k = 8 gives '9', k
                // = 9 gives '0'.
                const wchar_t key = k == 9 ? L'0' : static_cast<wchar_t>(L'1' + k);
                const std::wstring entry = std::wstring(1, key) + L"-" + word;
                const std::size_t at = label.find(entry);
                const std::size_t after = at + entry.size();
                // The entry must end where the word does: for "car", "1-car" is found in "1-card
                // 2-care" but is followed by d, so it is no match. The npos test comes first
                // because after means nothing when the entry was not found.
                if (at != std::wstring::npos && (after == label.size() || label[after] == L' ' || label[after] == L'\n')) {
                    SendMessageW(app().main.inputEdit, WM_CHAR, key, 1);
                    picked = true;
                    ++picks;
                }
            }
        }
        // After a pick the next letter brings its own space; the last word needs none.
        if (!picked && end < line.size()) SendMessageW(app().main.inputEdit, WM_CHAR, L' ', 1);
        // Steps over the space; after the last word this passes the end of the line and stops the
        // loop.
        start = end + 1;
    }
    return picks;
}

TEST_F(CompletionWindowTest, LineTypedWithPicksConvertsOnEnter) {
    setMode(Mode::Encode);
    setNarrowText(input(), "C0FFEE0123456789");
    command(IDC_CONVERT);
    // The program's own encoding supplies the line to type, so the test does not depend on
    // particular words of the shipped list.
    const std::wstring words = text(app().main.outputEdit);
    ASSERT_FALSE(words.empty());

    setMode(Mode::Decode);
    command(IDC_INPUT_CLEAR);
    SetFocus(input());
    EXPECT_TRUE(IsWindowVisible(app().main.proposalLabel));
    // Shows that proposals were really picked; letters alone would give the same text.
    EXPECT_GT(typeWithPicks(words), 2);
    EXPECT_EQ(text(input()), words);
    type(L"\r");
    EXPECT_EQ(text(input()), words) << "Enter types no line break";
    EXPECT_EQ(narrowText(app().main.outputEdit), "C0FFEE0123456789");
    EXPECT_TRUE(IsWindowVisible(app().main.outputEdit));
    EXPECT_TRUE(boxes().empty());
}

// After "ab" three keys are refused in different ways: q continues no word, the space comes inside
// a word, and 9 is beyond the four proposals. The digit is silent, which is why two boxes are
// expected and not three.
TEST_F(CompletionWindowTest, LettersOnlyFromTheListAndSpacesOnlyAfterWords) {
    SetFocus(input());
    type(L"ab");
    EXPECT_EQ(text(app().main.proposalLabel), L"1-able    2-about    3-above    4-abuse");
    type(L"q");
    type(L" ");
    type(L"9");
    EXPECT_EQ(text(input()), L"ab");
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].owner, main());
    EXPECT_EQ(boxes()[1].owner, input());
    for (const BoxRecord& box : boxes()) {
        EXPECT_EQ(box.text, L"Invalid");
        EXPECT_EQ(box.caption, L"Morvi");
    }
    EXPECT_EQ(GetFocus(), input());
}

TEST_F(CompletionWindowTest, LeftAndAltSSwitchTheCompletion) {
    SetFocus(input());
    type(L"ab");
    SendMessageW(input(), WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_EQ(text(app().main.proposalLabel), L"");
    // With completion off, a capital and a digit go in unchecked.
    type(L"Q7");
    EXPECT_EQ(text(input()), L"abQ7");
    EXPECT_TRUE(boxes().empty());

    EXPECT_TRUE(altKey('S'));  // on again, with an empty prefix
    EXPECT_TRUE(completionState().completionEnabled);
    type(L"Q");
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(altKey(VK_SPACE));  // ends a word even where a space would be refused
    // Accepted as the start of a new word, so the count stays at the one box that Q caused.
    type(L"act");
    EXPECT_EQ(text(input()), L"abQ7 act");
    EXPECT_EQ(boxes().size(), 1u);

    EXPECT_TRUE(altKey('S'));
    EXPECT_FALSE(completionState().completionEnabled);
    type(L"Z");
    EXPECT_EQ(text(input()), L"abQ7 actZ");
    EXPECT_EQ(boxes().size(), 1u);
}

// The same "Q " in Decode with completion on would be refused twice, first the capital and then
// the space with no word before it.
TEST_F(CompletionWindowTest, EncodeModeEditIsPlainAndFocusShowsTheOutput) {
    setMode(Mode::Encode);
    EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(input(), GWLP_WNDPROC)), completionEditProc);
    SetFocus(input());
    type(L"Q ");
    EXPECT_EQ(text(input()), L"Q ");
    EXPECT_TRUE(IsWindowVisible(app().main.outputEdit));
    EXPECT_FALSE(IsWindowVisible(app().main.proposalLabel));
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
}  // namespace morvi::test
