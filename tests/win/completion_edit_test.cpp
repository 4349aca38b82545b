// The completion filter on a real EDIT control: a small stand-in for the main
// window (input edit, output edit, proposal label, Convert button) wired into
// app() the way the program wires its own, with the filter installed over the
// edit's procedure.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/completion_edit_win.h"
#include "win/app_state_win.h"

using namespace morvi;

namespace {

struct Box {
    HWND owner;
    std::wstring text, caption;
    UINT style;
};
std::vector<Box> gBoxes;

int recordBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) {
    gBoxes.push_back({owner, text, caption, style});
    return IDOK;
}

struct Command {
    WORD id, code;
    LPARAM control;
};
std::vector<Command> gCommands;

LRESULT CALLBACK harnessProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) gCommands.push_back({LOWORD(wParam), HIWORD(wParam), lParam});
    return DefWindowProcW(window, message, wParam, lParam);
}

const wchar_t kHarnessClass[] = L"CompletionHarness";

HWND child(const wchar_t* cls, DWORD style, int id, HWND parent, int y) {
    return CreateWindowExW(0, cls, L"", WS_CHILD | style, 10, y, 474, 60, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

WordList listOf(const std::vector<std::u16string>& words) {
    WordList list;
    for (const auto& w : words) list.add(w);
    return list;
}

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
        RegisterClassExW(&wc);
        MainWindow& m = app().main;
        m.window = CreateWindowExW(0, kHarnessClass, L"Morvi", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m.window, nullptr);
        m.convertButton = child(L"BUTTON", WS_VISIBLE, kIdConvert, m.window, 0);
        m.inputEdit = child(L"EDIT", WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, kIdInputEdit, m.window, 70);
        m.outputEdit = child(L"EDIT", WS_VISIBLE | ES_MULTILINE | ES_READONLY, kIdOutputEdit, m.window, 140);
        m.proposalLabel = child(L"STATIC", SS_CENTER, kIdProposalLabel, m.window, 140);
        m.savedEditProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(m.inputEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(completionEditProc)));
        app().mode = Mode::Decode;
        buildWordTrie(listOf(kWords));
        completionState() = CompletionState{};
        gBoxes.clear();
        gCommands.clear();
        setMessageBoxHook(recordBox);
        ShowWindow(m.window, SW_SHOW);
        SetFocus(m.convertButton);
    }

    void TearDown() override {
        setMessageBoxHook(nullptr);
        DestroyWindow(app().main.window);
        app().main = MainWindow{};
    }

    HWND input() const { return app().main.inputEdit; }
    HWND label() const { return app().main.proposalLabel; }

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
            if (c.id == kIdConvert) found.push_back(c);
        return found;
    }
};

TEST_F(CompletionEdit, LineByLettersAndPicksConvertsOnEnter) {
    type(u"do\tca");
    EXPECT_EQ(textOf(label()), L"1-cable    2-cage    3-cake    4-car    5-card\n\n6-care");
    type(u"2 car ");
    EXPECT_EQ(textOf(label()), L"1-card    2-care");  // kept after the space that ends the word
    type(u"x");
    EXPECT_EQ(textOf(label()), L"");
    type(u" do");
    EXPECT_EQ(textOf(label()), L"1-dog    2-door");
    type(u"o1\r");
    EXPECT_EQ(textOf(input()), L"dog cage car x door");
    const std::vector<Command> sent = converts();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 0);
    EXPECT_EQ(sent[0].control, reinterpret_cast<LPARAM>(app().main.convertButton));
    EXPECT_TRUE(gBoxes.empty());
}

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
        completionState() = CompletionState{};
        resetCompletion();
        gBoxes.clear();
        SetFocus(app().main.convertButton);
        type(c.keys);
        EXPECT_EQ(textOf(input()), c.text);
        EXPECT_EQ(textOf(label()), c.label);
        ASSERT_EQ(static_cast<int>(gBoxes.size()), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(gBoxes[0].text, L"Invalid");
            EXPECT_EQ(gBoxes[0].caption, L"Morvi");
            EXPECT_EQ(gBoxes[0].style, static_cast<UINT>(MB_OK));
            EXPECT_EQ(gBoxes[0].owner, c.ownedByEdit ? input() : app().main.window);
            EXPECT_EQ(GetFocus(), input());
        }
    }
    EXPECT_TRUE(converts().empty());
}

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
    type(u"x");  // checked from the root
    EXPECT_EQ(gBoxes.size(), 1u);
    toggleCompletion();
    EXPECT_FALSE(completionState().completionEnabled);
}

TEST_F(CompletionEdit, LeftMovesTheCaretOtherKeysAreSwallowed) {
    type(u"dog");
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
    SetFocus(app().main.convertButton);
    app().mode = Mode::Encode;
    SetFocus(input());
    EXPECT_FALSE(IsWindowVisible(label()));
    EXPECT_TRUE(IsWindowVisible(app().main.outputEdit));
    EXPECT_EQ(GetFocus(), input());
}

TEST_F(CompletionEdit, TooDeepWordListEndsTheProgram) {
    EXPECT_EXIT(
        {
            buildWordTrie(listOf({std::u16string(70, u'w')}));
            type(u"w");
        },
        testing::ExitedWithCode(kExitTrieTooDeep), "");
}

}  // namespace
