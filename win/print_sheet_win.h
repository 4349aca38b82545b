// The sheet to write a line of words on, and to read it back from: the words
// numbered in a grid, large, in a face that tells l from 1 and O from 0, under
// a heading with the format, the checksum and check-words settings, the word count and the
// date. It opens in a view window of its own (Ctrl+P in the main window), from
// which the system's print dialog prints the same drawing.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace morvi {

struct Sheet {
    std::vector<std::wstring> words;
    std::wstring format;  // "Raw / Hex"
    bool checksum = false;
    std::size_t checkWords = 0;  // the check-words setting, 0: none
    std::wstring date;    // year-month-day, the one order read alike everywhere
};

// The words of a line: every run of white space separates them.
std::vector<std::wstring> sheetWords(std::wstring_view line);

// The heading under the title: "Raw / Hex  ·  Checksum on  ·  12 words  ·  2026-12-19",
// with "  ·  2 check words" after the checksum when they are set.
std::wstring sheetHeading(const Sheet& sheet);

// Columns of the grid for n words: four, fewer for a short line.
int sheetColumns(std::size_t n);

// Draws the sheet into area of dc (a window's or a printer's page): the title
// and heading at the top, the grid below, numbered from 1 across each row.
void drawSheet(HDC dc, const RECT& area, const Sheet& sheet);

// Opens the view of sheet, owned by owner, replacing one that is open; the
// view's window, or nullptr when it could not be made.
HWND showSheetView(HINSTANCE instance, HWND owner, const Sheet& sheet);

// The open view's window, nullptr when none is open.
HWND sheetView();

// The sheet the open view shows.
const Sheet& shownSheet();

// Prints sheet through the system's print dialog, one page; false when the
// dialog was cancelled or the printer refused.
bool printSheet(HWND owner, const Sheet& sheet);

}  // namespace morvi
