// The completion filter in the real main window with the shipped word list: a
// line typed letter by letter and by picks converts on Enter, and the keys and
// accelerators that switch the completion reach it through the message loop.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/win/main_window_fixture.h"
#include "win/completion_edit_win.h"
#include "win/main_window_win.h"
#include "win/resource.h"

namespace morvi::test {
namespace {

class CompletionWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        startWith(Settings{0, 1, 0, 0, 3});  // Decode, Raw / Hex, no checksum
        completionState() = CompletionState{};
        resetCompletion();
        accelerators = LoadAcceleratorsW(GetModuleHandleW(nullptr), L"MORVI");
        ASSERT_NE(accelerators, nullptr);
    }
    void TearDown() override {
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
        BYTE state[256] = {};
        state[VK_MENU] = 0x80;
        SetKeyboardState(state);
        MSG m{};
        m.hwnd = input();
        m.message = WM_SYSKEYDOWN;
        m.wParam = key;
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
            if (n == word.size()) break;
            wchar_t shown[256];
            GetWindowTextW(app().main.proposalLabel, shown, 256);
            const std::wstring label = shown;
            if (label == L"  " + word) {
                SendMessageW(app().main.inputEdit, WM_CHAR, L'\t', 1);
                picked = true;
                ++picks;
            }
            for (int k = 0; k < 10 && !picked; ++k) {
                const wchar_t key = k == 9 ? L'0' : static_cast<wchar_t>(L'1' + k);
                const std::wstring entry = std::wstring(1, key) + L"-" + word;
                const std::size_t at = label.find(entry);
                const std::size_t after = at + entry.size();
                if (at != std::wstring::npos && (after == label.size() || label[after] == L' ' || label[after] == L'\n')) {
                    SendMessageW(app().main.inputEdit, WM_CHAR, key, 1);
                    picked = true;
                    ++picks;
                }
            }
        }
        // After a pick the next letter brings its own space; the last word needs none.
        if (!picked && end < line.size()) SendMessageW(app().main.inputEdit, WM_CHAR, L' ', 1);
        start = end + 1;
    }
    return picks;
}

TEST_F(CompletionWindowTest, LineTypedWithPicksConvertsOnEnter) {
    setMode(Mode::Encode);
    setNarrowText(input(), "C0FFEE0123456789");
    command(IDC_CONVERT);
    const std::wstring words = text(app().main.outputEdit);
    ASSERT_FALSE(words.empty());

    setMode(Mode::Decode);
    command(IDC_INPUT_CLEAR);
    SetFocus(input());
    EXPECT_TRUE(IsWindowVisible(app().main.proposalLabel));
    EXPECT_GT(typeWithPicks(words), 2);
    EXPECT_EQ(text(input()), words);
    type(L"\r");
    EXPECT_EQ(text(input()), words) << "Enter types no line break";
    EXPECT_EQ(narrowText(app().main.outputEdit), "C0FFEE0123456789");
    EXPECT_TRUE(IsWindowVisible(app().main.outputEdit));
    EXPECT_TRUE(boxes().empty());
}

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
    type(L"Q7");
    EXPECT_EQ(text(input()), L"abQ7");
    EXPECT_TRUE(boxes().empty());

    EXPECT_TRUE(altKey('S'));  // on again, with an empty prefix
    EXPECT_TRUE(completionState().completionEnabled);
    type(L"Q");
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(altKey(VK_SPACE));  // ends a word even where a space would be refused
    type(L"act");
    EXPECT_EQ(text(input()), L"abQ7 act");
    EXPECT_EQ(boxes().size(), 1u);

    EXPECT_TRUE(altKey('S'));
    EXPECT_FALSE(completionState().completionEnabled);
    type(L"Z");
    EXPECT_EQ(text(input()), L"abQ7 actZ");
    EXPECT_EQ(boxes().size(), 1u);
}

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
