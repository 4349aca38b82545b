// After a line that does not decode: the unknown word selected, and the nearest
// words and the corrected lines that verify in the proposal label, never applied.
#include "win/decode_help_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/word_stream.h"
#include "engine/explain.h"
#include "engine/pipeline.h"
#include "engine/word_set.h"
#include "core/utf8.h"
#include "tests/win/convert_fixture.h"
#include "win/main_window_win.h"
#include "win/resource.h"

namespace morvi::test {
namespace {

std::wstring joined(const std::vector<std::wstring>& words) {
    std::wstring line;
    for (const std::wstring& w : words) line += (line.empty() ? L"" : L" ") + w;
    return line;
}

class DecodeHelpTest : public ConvertTest {
protected:
    // The words of hex C0FFEE with the checksum, one per slot.
    std::vector<std::wstring> goodWords(const wchar_t* hex = L"C0FFEE") {
        choose(0, 3, Mode::Encode, true);
        convert(hex);
        EXPECT_TRUE(boxes().empty());
        std::vector<std::wstring> words;
        const std::wstring line = text(output());
        for (std::size_t at = 0; at <= line.size();) {
            const std::size_t space = std::min(line.find(L' ', at), line.size());
            words.push_back(line.substr(at, space - at));
            at = space + 1;
        }
        setMode(Mode::Decode);
        return words;
    }
    std::wstring label() const { return text(app().main.proposalLabel); }
    // The shipped list's word at slot, with its last letter changed so that it
    // names no word.
    static std::wstring misspelt(std::uint32_t slot) {
        std::wstring w = wordsAt({slot});
        w.back() = w.back() == L'q' ? L'x' : L'q';
        return w;
    }
    void expectSelection(std::size_t from, std::size_t to) {
        DWORD start = 0, end = 0;
        SendMessageW(input(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, from);
        EXPECT_EQ(end, to);
    }
};

TEST_F(DecodeHelpTest, WrongTokenWithTheChecksumShowsNearestWordsAndTheLineThatVerifies) {
    const std::vector<std::wstring> good = goodWords();
    ASSERT_GE(good.size(), 3u);
    std::vector<std::wstring> typed = good;
    const std::wstring& original = good[2];
    typed[2] = original.substr(0, original.size() - 1) + (original.back() == L'q' ? L'x' : L'q');
    const std::wstring line = joined(typed);
    convert(line);
    expectOneBox(L"Wrong Token used", main(), L"Morvi", MB_OK);
    const std::size_t at = good[0].size() + good[1].size() + 2;
    expectSelection(at, at + typed[2].size());
    EXPECT_TRUE(IsWindowVisible(app().main.proposalLabel));
    EXPECT_FALSE(IsWindowVisible(output()));
    const std::wstring shown = label();
    EXPECT_NE(shown.find(L"Nearest to \"" + typed[2] + L"\": "), std::wstring::npos) << shown;
    EXPECT_NE(shown.find(L"word 3: " + typed[2] + L" \x2192 " + original + L":  " + joined(good)),
              std::wstring::npos)
        << shown;
    EXPECT_EQ(text(input()), line) << "nothing is applied";
    EXPECT_EQ(text(output()), L"");
}

TEST_F(DecodeHelpTest, ChecksumMismatchListsTheCorrectedLinesWithTheirChange) {
    const std::vector<std::wstring> good = goodWords();
    ASSERT_GE(good.size(), 4u);
    std::vector<std::wstring> typed = good;
    std::swap(typed[1], typed[2]);
    ASSERT_NE(typed, good);
    convert(joined(typed));
    expectOneBox(L"Data Checksum Mismatch", main(), L"Morvi", MB_OK);
    const std::wstring shown = label();
    EXPECT_NE(shown.find(L"words 2 and 3 swapped: " + typed[1] + L" " + typed[2] + L" \x2192 " + good[1] + L" " +
                         good[2] + L":  " + joined(good)),
              std::wstring::npos)
        << shown;
    std::size_t suggestions = 0;
    for (std::size_t at = shown.find(L":  "); at != std::wstring::npos; at = shown.find(L":  ", at + 1)) ++suggestions;
    EXPECT_GE(suggestions, 1u);
    EXPECT_LE(suggestions, 5u);
    EXPECT_EQ(text(input()), joined(typed)) << "nothing is applied";

    // The next key clears it, as it clears proposals.
    SetFocus(input());
    SendMessageW(input(), WM_KEYDOWN, VK_LEFT, 1);
    EXPECT_EQ(label(), L"");
}

// A key of 32 bytes is 27 words: five whole lines of it would pass the
// label's height, so each proposal shows the words around its change.
TEST_F(DecodeHelpTest, ProposalsForALongLineFitTheLabel) {
    const std::vector<std::wstring> good =
        goodWords(L"00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF");
    ASSERT_GE(good.size(), 20u);
    std::vector<std::wstring> typed = good;
    std::swap(typed[14], typed[15]);
    ASSERT_NE(typed, good);
    convert(joined(typed));
    expectOneBox(L"Data Checksum Mismatch", main(), L"Morvi", MB_OK);
    const std::wstring shown = label();
    const std::wstring around = L"\x2026 " + good[11] + L" " + good[12] + L" " + good[13] + L" " + good[14] + L" " +
                                good[15] + L" " + good[16] + L" " + good[17] + L" " + good[18] + L" \x2026";
    EXPECT_NE(shown.find(L"words 15 and 16 swapped: " + typed[14] + L" " + typed[15] + L" \x2192 " + good[14] + L" " +
                         good[15] + L":  " + around),
              std::wstring::npos)
        << shown;

    HWND proposals = app().main.proposalLabel;
    RECT room{};
    GetClientRect(proposals, &room);
    HDC dc = GetDC(proposals);
    const HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(proposals, WM_GETFONT, 0, 0)));
    RECT needed = room;
    DrawTextW(dc, shown.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    SelectObject(dc, before);
    ReleaseDC(proposals, dc);
    EXPECT_LE(needed.bottom - needed.top, room.bottom - room.top) << shown;
}

TEST_F(DecodeHelpTest, WithoutTheChecksumOnlyTheNearestWordsAreShown) {
    choose(0, 3, Mode::Decode, false);
    const std::wstring typo = misspelt(31);
    convert(typo);
    expectOneBox(L"Wrong Token used", main(), L"Morvi", MB_OK);
    expectSelection(0, typo.size());
    const std::wstring shown = label();
    EXPECT_EQ(shown.find(L"Nearest to \"" + typo + L"\": "), 0u) << shown;
    EXPECT_NE(shown.find(wordsAt({31})), std::wstring::npos) << shown;
    EXPECT_EQ(shown.find(L"verif"), std::wstring::npos) << shown;
}

// Pastes text into the empty input and presses Enter there (Decode: Convert).
void pasteAndEnter(HWND input, const std::wstring& text) {
    copyTextToClipboard(text.c_str(), text.size() + 1, CF_UNICODETEXT);
    SetWindowTextW(input, L"");
    SetFocus(input);
    SendMessageW(input, WM_PASTE, 0, 0);
    holdKeys({});
    pressKey(input, VK_RETURN, accelerators());
}

// White space between words reads as one separator, in any run; white space
// before the first word and after the last is no part of the line. The words
// themselves are still read exactly.
struct SpacingCase {
    const char* name;
    const wchar_t* before;   // before the first word
    const wchar_t* between;  // after each word but the last
    const wchar_t* after;    // after the last word
};

const SpacingCase kSpacingCases[] = {
    {"two_spaces", L"", L"  ", L""},
    {"leading_space", L" ", L" ", L""},
    {"tabs", L"", L"\t", L""},
    {"final_line_break", L"", L" ", L"\r\n"},
    {"pasted_on_lines", L"", L"\r\n", L"\r\n"},
    {"mixed_runs_and_ends", L" \t", L" \r\n\t ", L"  \r\n\r\n"},
    {"no_break_space", L"", L"\x00A0", L""},
};

class SpacingTest : public DecodeHelpTest, public testing::WithParamInterface<SpacingCase> {};

TEST_P(SpacingTest, AnyWhiteSpaceBetweenWordsIsOneSeparator) {
    const SpacingCase& c = GetParam();
    const std::vector<std::wstring> good = goodWords();
    std::wstring line = c.before;
    for (std::size_t k = 0; k < good.size(); ++k) line += good[k] + (k + 1 < good.size() ? c.between : c.after);
    pasteAndEnter(input(), line);
    EXPECT_TRUE(boxes().empty()) << (boxes().empty() ? "" : std::string(boxes()[0].text.begin(), boxes()[0].text.end()));
    EXPECT_EQ(text(output()), L"C0FFEE");
    EXPECT_EQ(label(), L"");
    EXPECT_EQ(text(input()), line) << "the typed line stays as it is";
}

INSTANTIATE_TEST_SUITE_P(Table, SpacingTest, testing::ValuesIn(kSpacingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A wrong word among loose spacing: the word is selected where it stands, and
// the lines that verify are the line's words with the one word corrected.
TEST_F(DecodeHelpTest, WrongWordAmongLooseSpacingIsSelectedWhereItStands) {
    const std::vector<std::wstring> good = goodWords();
    ASSERT_GE(good.size(), 3u);
    std::vector<std::wstring> typed = good;
    typed[1].back() = typed[1].back() == L'q' ? L'x' : L'q';
    std::wstring line = L"  " + typed[0] + L"\t\t" + typed[1];
    for (std::size_t k = 2; k < typed.size(); ++k) line += L"\r\n" + typed[k];
    pasteAndEnter(input(), line);
    expectOneBox(L"Wrong Token used", main(), L"Morvi", MB_OK);
    const std::size_t at = 2 + typed[0].size() + 2;
    expectSelection(at, at + typed[1].size());
    const std::wstring shown = label();
    EXPECT_NE(shown.find(L"word 2: " + typed[1] + L" \x2192 " + good[1] + L":  " + joined(good)), std::wstring::npos)
        << shown;
}

// A line of white space only holds no words: it is refused as any line that
// does not decode, and nothing is proposed over it.
TEST_F(DecodeHelpTest, WhiteSpaceAloneHoldsNoWords) {
    choose(0, 3, Mode::Decode, true);
    pasteAndEnter(input(), L" \r\n\t ");
    expectOneBox(L"Data Checksum Mismatch", main(), L"Morvi", MB_OK);
    EXPECT_EQ(label(), L"");
}

// The help after a failed decode goes with any change of the input, the type,
// the format or the mode, each made with the keys a person uses.
struct StaleHelpCase {
    const char* name;
    void (*change)(HWND input, HACCEL table);
};

void holdAndPress(std::initializer_list<int> held, HWND target, UINT message, WPARAM key, HACCEL table) {
    holdKeys(held);
    MSG m = keyMessage(target, message, key, message == WM_SYSKEYDOWN);
    processLoopMessage(m, table);
    runWaitingMessages(table);
    holdKeys({});
}

const StaleHelpCase kStaleHelpCases[] = {
    {"input_deleted",
     [](HWND input, HACCEL table) {
         SendMessageW(input, EM_SETSEL, 0, -1);
         pressKey(input, VK_BACK, table);
     }},
    {"input_pasted",
     [](HWND input, HACCEL) {
         copyTextToClipboard(L"x", 2, CF_UNICODETEXT);
         SendMessageW(input, WM_PASTE, 0, 0);
     }},
    {"clear_alt_c", [](HWND input, HACCEL table) { holdAndPress({VK_MENU}, input, WM_SYSKEYDOWN, 'C', table); }},
    {"mode_ctrl_tab",
     [](HWND input, HACCEL table) {
         holdAndPress({VK_CONTROL}, input, WM_KEYDOWN, VK_TAB, table);
         holdAndPress({VK_CONTROL}, input, WM_KEYDOWN, VK_TAB, table);  // and back to Decode
     }},
    {"type_by_arrow",
     [](HWND, HACCEL table) {
         SetFocus(app().main.typeCombo);
         pressKey(app().main.typeCombo, VK_DOWN, table);
     }},
    {"format_by_arrow",
     [](HWND, HACCEL table) {
         SetFocus(app().main.formatCombo);
         pressKey(app().main.formatCombo, VK_DOWN, table);
     }},
};

class StaleHelpTest : public DecodeHelpTest, public testing::WithParamInterface<StaleHelpCase> {};

TEST_P(StaleHelpTest, AnyChangeClearsTheHelp) {
    choose(0, 3, Mode::Decode, true);
    const std::wstring typo = misspelt(31);
    convert(typo);
    boxes().clear();
    ASSERT_NE(label(), L"");
    HACCEL table = accelerators();
    SetFocus(input());
    runWaitingMessages(table);
    GetParam().change(input(), table);
    EXPECT_EQ(label(), L"");
    EXPECT_EQ(app().mode, Mode::Decode);
}

INSTANTIATE_TEST_SUITE_P(Table, StaleHelpTest, testing::ValuesIn(kStaleHelpCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::wstring wideOf(const std::string& utf8) {
    const std::u16string units = utf8ToUtf16(utf8);
    return std::wstring(units.begin(), units.end());
}

// Lines typed key by key and converted by Alt+Enter: the label shows every
// corrected line the engine's diagnosis gives for the line, two unknown tokens
// included (a word split in two), under the library's heading; and when the
// CRC-8 cannot tell the lines apart, the heading says so.
TEST_F(DecodeHelpTest, EveryProposalOfTheLibraryIsShown) {
    std::vector<std::wstring> good = goodWords();  // catch royal zone step
    ASSERT_EQ(good.size(), 4u);
    std::vector<std::wstring> longLine =
        goodWords(L"0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF"
                  L"0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF"
                  L"0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF");
    longLine[50] = L"iron";
    const struct {
        const char* name;
        std::wstring typed;
        bool shown;  // whether corrected lines are given
    } cases[] = {
        {"run_together", joined({good[0] + good[1], good[2], good[3]}), true},
        {"split_in_two", joined({good[0], good[1].substr(0, 3), good[1].substr(3), good[2], good[3]}), true},
        {"three_swaps_verify", joined({good[0], good[1], good[3], good[2]}), true},
        {"too_many_to_tell", joined(longLine), false},
    };
    const WordSet words{WordList(app().wordList)};
    ConvertOptions options;
    options.checksum = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Diagnosis found;
        diagnoseWords(words, Format::Hex, utf16ToUtf8(std::u16string(c.typed.begin(), c.typed.end())), options, found);
        ASSERT_EQ(!found.repairs.empty(), c.shown);

        boxes().clear();
        SetFocus(input());
        typeInto(input(), c.typed);
        holdAndPress({VK_MENU}, input(), WM_SYSKEYDOWN, VK_RETURN, accelerators());  // Alt+Enter: Convert
        ASSERT_EQ(boxes().size(), 1u);
        const std::wstring shown = label();
        const std::wstring heading =
            wideOf(suggestionsHeading(found.repairs.size(), found.wordCount, found.verifying, found.unsettled));
        EXPECT_NE(shown.find(heading), std::wstring::npos) << shown;
        for (const Repair& r : found.repairs)
            EXPECT_NE(shown.find(wideOf(r.change) + L":  " + wideOf(r.line)), std::wstring::npos) << shown;
        EXPECT_EQ(shown.find(L"check words would") != std::wstring::npos, found.unsettled) << shown;
        EXPECT_EQ(text(input()), c.typed) << "nothing is applied";
    }
}

}  // namespace
}  // namespace morvi::test
