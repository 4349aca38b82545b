// Dots per inch: the program declares itself per-monitor aware and lays its
// controls out from their 96-DPI places, scaled to the DPI of the monitor the
// window is on. Calls that older systems lack are looked up at run time.
#pragma once

#include <windows.h>

namespace morvi {

inline constexpr int kBaseDpi = 96;

// Makes the process per-monitor DPI aware (per-monitor version 2, else
// per-monitor, else system aware) when the manifest has not already done so.
void declareDpiAwareness();

// The DPI of the window's monitor (GetDpiForWindow), else of the screen
// (LOGPIXELSY); 96 when neither tells.
int windowDpi(HWND window);
// The DPI of the system (the screen's LOGPIXELSY): that of the default fonts.
int systemDpi();

// The height of a line of text in the control's font (the default font when
// it has none).
int lineHeight(HWND control);

// A length of the 96-DPI layout at dpi.
inline int scaled(int length, int dpi) { return MulDiv(length, dpi, kBaseDpi); }

// The font the controls use at dpi: none (nullptr, the platform's default
// control font, already right) at the system DPI; else a copy of the default
// font scaled from the system DPI to dpi, which the caller deletes.
HFONT createControlFont(int dpi);

}  // namespace morvi
