// The Convert command of the window (command 114): the input edit through the
// representation of the current type and format into words in the output edit
// (Encode), or typed words back into the format's text in the output edit or
// into a file (Decode). A thin layer over payload/representation.h and the word
// code core: it reads and writes the controls, applies the window's fixed
// buffers and shows the messages.
#pragma once

#include <cstdint>
#include <optional>

namespace morvi {

// Runs one conversion in the current mode. Never writes past a work buffer:
// an input, a word line or an output that does not fit the window's limits is
// refused with a message and nothing changes. An empty input edit is ignored.
void convertCommand();

// Checks the input edit against the alphabet of a validation kind (the Raw
// format index: Binary 0, Octal 1, Decimal 2, Hex 3, Base32 4, Base64 5).
// Reads the edit as narrow text into narrowBuffer and returns its length in
// bytes when every character belongs to the alphabet. Otherwise shows
// "Invalid ... String" (owner the main window, caption "Morvi"), gives the input
// edit the focus with the first offending character selected, and returns
// nullopt. A text longer than 1999 bytes is refused with "Input Too Long For
// The Window" before it is checked.
std::optional<std::uint32_t> validateRadixInput(int validationKind);

}  // namespace morvi
