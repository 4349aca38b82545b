// The Options button's dialog and the check words it chooses, driven with real
// messages: the dialog answered from a timer inside its modal loop, Convert
// both ways, the proposal label after a wrong word, "*" and the stored value,
// the print sheet's heading.
#include "win/options_dialog_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/win/convert_fixture.h"
#include "win/language_ids.h"
#include "win/language_win.h"
#include "win/print_sheet_win.h"
#include "win/registry_win.h"
#include "win/startup_win.h"
#include "win/resource.h"

namespace morvi::test {
namespace {

// What the dialog showed when it was answered, and how to answer it.
struct DialogSeen {
    bool opened = false;
    HWND owner = nullptr;
    std::wstring title;
    std::vector<std::wstring> items;
    int selected = -1;
};
DialogSeen gSeen;
int gPick = -1;         // the item to select before answering; -1: leave it
int gAnswer = IDOK;     // IDOK, IDCANCEL, or 0 for the close box

void CALLBACK answerDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = optionsDialog();
    if (!dialog) return;  // not open yet
    KillTimer(nullptr, timer);
    gSeen.opened = true;
    gSeen.owner = GetWindow(dialog, GW_OWNER);
    wchar_t title[64] = {};
    GetWindowTextW(dialog, title, 64);
    gSeen.title = title;
    HWND combo = GetDlgItem(dialog, kOptionsCheckWordsCombo);
    const auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t item[16] = {};
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
        gSeen.items.push_back(item);
    }
    gSeen.selected = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
    if (gPick >= 0) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(gPick), 0);
    if (gAnswer == 0) SendMessageW(dialog, WM_CLOSE, 0, 0);
    else SendMessageW(GetDlgItem(dialog, gAnswer), BM_CLICK, 0, 0);
}

class OptionsTest : public ConvertTest {
protected:
    // Presses Options and answers its dialog: pick an item, then OK, Cancel or
    // the close box (0).
    void options(int pick, int answer) {
        gSeen = DialogSeen{};
        gPick = pick;
        gAnswer = answer;
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, answerDialog);
        command(IDC_OPTIONS);
        KillTimer(nullptr, timer);
        ASSERT_TRUE(gSeen.opened);
        EXPECT_EQ(optionsDialog(), nullptr);  // closed again
    }
    void chooseCheckWordsOf(int k) { options(k == 0 ? 0 : k - 1, IDOK); }
    HWND checksumButton() const { return app().main.checksumButton; }
    HWND label() const { return app().main.proposalLabel; }
    // The line's words, as the output edit shows them.
    static std::vector<std::wstring> wordsOf(const std::wstring& line) { return sheetWords(line); }
    static std::wstring join(const std::vector<std::wstring>& words) {
        std::wstring line;
        for (const std::wstring& w : words) line += (line.empty() ? L"" : L" ") + w;
        return line;
    }
};

struct DialogCase {
    const char* name;
    int before;  // check words chosen first (with OK)
    int pick;    // item selected in the dialog, -1 none
    int answer;  // IDOK, IDCANCEL, 0 (close box)
    std::size_t after;
};

const DialogCase kDialogCases[] = {
    {"ok_takes_two", 0, 1, IDOK, 2},
    {"ok_takes_four", 0, 3, IDOK, 4},
    {"ok_takes_none_again", 3, 0, IDOK, 0},
    {"ok_unchanged_keeps_three", 3, -1, IDOK, 3},
    {"cancel_keeps_the_choice", 2, 3, IDCANCEL, 2},
    {"close_box_keeps_the_choice", 0, 2, 0, 0},
};

class OptionsDialogCase : public OptionsTest, public testing::WithParamInterface<DialogCase> {};

TEST_P(OptionsDialogCase, TheDialogChoosesTheCheckWords) {
    const DialogCase& c = GetParam();
    if (c.before != 0) chooseCheckWordsOf(c.before);
    options(c.pick, c.answer);
    EXPECT_EQ(gSeen.owner, main());
    EXPECT_EQ(gSeen.title, L"Options");
    EXPECT_EQ(gSeen.items, (std::vector<std::wstring>{L"None", L"2", L"3", L"4"}));
    EXPECT_EQ(gSeen.selected, c.before == 0 ? 0 : c.before - 1);  // the choice in use
    EXPECT_EQ(app().checkWords, c.after);
    // Check words turn the checksum on: the button says so and cannot turn it off.
    EXPECT_EQ(text(checksumButton()), c.after > 0 ? L"Checksum" : L"No Chksm");
    EXPECT_EQ(IsWindowEnabled(checksumButton()) != FALSE, c.after == 0);
    EXPECT_TRUE(boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, OptionsDialogCase, testing::ValuesIn(kDialogCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, ChecksumComesBackAsItWasWhenTheCheckWordsGo) {
    setChecksum(true);
    chooseCheckWordsOf(2);
    command(IDC_CHECKSUM);  // the accelerator (Alt+X) still sends it: nothing changes
    EXPECT_EQ(text(checksumButton()), L"Checksum");
    chooseCheckWordsOf(0);
    EXPECT_EQ(text(checksumButton()), L"Checksum");
    EXPECT_TRUE(IsWindowEnabled(checksumButton()));
    command(IDC_CHECKSUM);
    EXPECT_EQ(text(checksumButton()), L"No Chksm");
}

TEST_F(OptionsTest, ConvertWritesTheCheckWordsAndAnyChoiceReadsThem) {
    selectType(0);
    selectFormat(3);  // Raw / Hex
    for (const int k : {2, 3, 4}) {
        chooseCheckWordsOf(k);
        convert(L"C0FFEE");
        ASSERT_TRUE(boxes().empty()) << k;
        const std::wstring line = text(output());
        const std::vector<std::wstring> words = wordsOf(line);
        ASSERT_GT(words.size(), static_cast<std::size_t>(k));
        for (std::size_t i = 0; i < words.size(); ++i)
            EXPECT_EQ(words[i][0] == L'+', i + k >= words.size()) << k << ": word " << i + 1 << " of " << line;
        // Decoded with no check words chosen and the checksum off.
        chooseCheckWordsOf(0);
        setChecksum(false);
        setMode(Mode::Decode);
        convert(line);
        EXPECT_TRUE(boxes().empty()) << k;
        EXPECT_EQ(text(output()), L"C0FFEE") << k;
        setMode(Mode::Encode);
    }
}

TEST_F(OptionsTest, AWrongWordGetsTheCertainFixNeverApplied) {
    selectType(0);
    selectFormat(3);
    // (three check words; two are tried through the library and the command line)
    chooseCheckWordsOf(3);
    convert(L"C0FFEE");
    const std::wstring line = text(output());
    std::vector<std::wstring> words = wordsOf(line);
    const std::wstring other = wordsAt({words[1] == wordsAt({7}) ? 8u : 7u});
    words[1] = other;
    const std::wstring wrong = join(words);
    chooseCheckWordsOf(0);
    setMode(Mode::Decode);
    convert(wrong);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, L"Morvi");
    boxes().clear();
    const std::wstring help = text(label());
    EXPECT_NE(help.find(L"One line verifies: the fix is certain (not applied):"), std::wstring::npos) << help;
    EXPECT_NE(help.find(L"word 2: " + other + L" \x2192 " + wordsOf(line)[1] + L", certain: the check words agree"),
              std::wstring::npos)
        << help;
    EXPECT_NE(help.find(line), std::wstring::npos) << help;
    EXPECT_EQ(help.find(L"CRC-8"), std::wstring::npos) << help;  // the check words settle it
    EXPECT_TRUE(IsWindowVisible(label()));
    EXPECT_EQ(text(input()), wrong);  // a person applies it, not the window
}

TEST_F(OptionsTest, WordsMadeInAnotherFormatAreRefusedWithItsName) {
    selectType(0);
    selectFormat(3);  // Hex
    chooseCheckWordsOf(2);
    convert(L"C0FFEE");
    const std::wstring line = text(output());
    setMode(Mode::Decode);
    selectFormat(4);  // Base32
    convert(line);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, L"Morvi");
    EXPECT_NE(boxes()[0].text.find(L"Words Made In Another Format"), std::wstring::npos) << boxes()[0].text.c_str();
    EXPECT_NE(boxes()[0].text.find(L"these words were made as Hex"), std::wstring::npos) << boxes()[0].text.c_str();
    EXPECT_EQ(text(output()), L"");
}

TEST_F(OptionsTest, StarStoresTheCheckWordsAsTheSixthValue) {
    chooseCheckWordsOf(3);
    command(IDC_SAVE_SETTINGS);
    const auto stored = storedSettings();
    ASSERT_EQ(stored.size(), kSettingsCount);
    EXPECT_EQ(stored[5], 3u);
    EXPECT_EQ(stored[2], 0u);  // the Checksum button's own state, under the check words
    chooseCheckWordsOf(0);
    command(IDC_SAVE_SETTINGS);
    EXPECT_EQ(storedSettings()[5], 0u);
}

TEST_F(OptionsTest, PrintSheetNamesTheCheckWords) {
    selectType(0);
    selectFormat(3);
    chooseCheckWordsOf(4);
    convert(L"C0FFEE");
    SendMessageW(main(), WM_COMMAND, MAKEWPARAM(IDM_SHEET_VIEW, 1), 0);
    ASSERT_NE(sheetView(), nullptr);
    const std::wstring heading = sheetHeading(shownSheet());
    EXPECT_EQ(heading.rfind(L"Raw / Hex  \x00B7  Checksum on  \x00B7  4 check words  \x00B7  ", 0), 0u) << heading;
    DestroyWindow(sheetView());
}

// Stored check words as the window starts with them.
class StoredCheckWordsTest : public MainWindowTest {};

TEST_F(StoredCheckWordsTest, AStoreFromBeforeCheckWordsKeepsItsValues) {
    // The key as an earlier version left it: five values, no check words.
    ASSERT_EQ(prepareProgram(), 0);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\dadez");
    ASSERT_TRUE(createDefaultSettings(Settings{0, 1, 1, 1, 2, 0}));
    ASSERT_NO_FATAL_FAILURE(deleteStoredSetting(IDS_SETTING_CHECK_WORDS));
    ASSERT_EQ(startMainWindow(GetModuleHandleW(nullptr), SW_SHOWNORMAL), 0);
    pump();
    EXPECT_EQ(app().mode, Mode::Decode);
    EXPECT_TRUE(app().checksumEnabled);
    EXPECT_EQ(app().checkWords, 0u);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(storedSettings()[5], std::nullopt);  // nothing written until "*"
}

}  // namespace
}  // namespace morvi::test
