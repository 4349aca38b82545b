// The Options dialog (the Options button, command 126): a small modal dialog
// with the choices of a conversion that have no button of their own in the
// window: how many check words encoding writes after a line's words.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace morvi {

// Control ids inside the dialog (OK and Cancel are IDOK and IDCANCEL).
inline constexpr int kOptionsCheckWordsCombo = 1001;

// The check-words choices in the order the dialog lists them: 0 (none), then
// every count the library makes.
std::vector<std::size_t> checkWordChoices();
// A choice as the list shows it: "None", "2", "3", "4".
std::wstring checkWordChoiceLabel(std::size_t checkWords);

// Shows the dialog owned by owner with current selected, and waits for it:
// the choice made with OK, nullopt when it was cancelled or closed.
std::optional<std::size_t> chooseCheckWords(HINSTANCE instance, HWND owner, std::size_t current);

// The dialog while it is open, else nullptr.
HWND optionsDialog();

}  // namespace morvi
