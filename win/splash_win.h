// The splash window: a borderless layered popup owned by the main window that
// shows Splash.bmp with its per-pixel alpha, centred on the screen, stays opaque
// for one second and then fades out in steps of 10 every 100 ms until hidden.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace morvi {

inline constexpr UINT_PTR kSplashTimerId = 111;
inline constexpr UINT kSplashHoldMs = 1000;
inline constexpr UINT kSplashStepMs = 100;
inline constexpr int kSplashNameUnits = 1000;
// Exit codes of the program when the splash cannot be set up.
inline constexpr int kExitSplashClassNotRegistered = -1;
inline constexpr int kExitSplashWindowNotCreated = -2;

struct SplashWindow {
    WNDCLASSEXW windowClass{};
    std::vector<wchar_t> className;  // kSplashNameUnits, language string 1053
    std::vector<wchar_t> title;      // kSplashNameUnits, language string 1054
    HBITMAP bitmap = nullptr;        // premultiplied 32-bit DIB section; null when not loaded
    SIZE bitmapSize{};
    HWND window = nullptr;           // never made when the bitmap did not load
};

// The opacity that the next fade step applies; 255 except during a fade.
extern std::uint8_t splashAlpha;

SplashWindow& splashState();
HWND splashWindow();

// Start-up step before the entry routine: fills the class description and loads
// Splash.bmp from the current directory (error box 1009 when it cannot).
void prepareSplashWindow();

// Registers the class and makes the hidden window with the bitmap as its layered
// image, owned by owner. Returns 0, or the exit code the program must end with:
// kExitSplashClassNotRegistered (box 1003) or kExitSplashWindowNotCreated (box 1004).
// Without a bitmap the class is registered but no window is made, and 0 is returned.
int createSplashWindow(HINSTANCE instance, HWND owner);

// Makes the window fully opaque and (re)starts the timer with 1000 ms. It does not
// show the window: the caller then calls ShowWindow(splashWindow(), ...). Does
// nothing when there is no window.
void showSplash();

LRESULT CALLBACK splashWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Destroys the window, unregisters the class and frees the bitmap, and sets
// splashAlpha back to 255. The program never calls it; tests do between cases.
void releaseSplashWindow();

}  // namespace morvi
