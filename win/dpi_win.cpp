/*
 * Answers DPI questions for the window code and makes fonts to match. Newer user32 functions are
 * looked up by name, so the program still starts on systems without them, and each use has an
 * older path to fall back on. Font scaling takes systemDpi as its base, because the stock font's
 * size belongs to that DPI.
 */
#include "win/dpi_win.h"

namespace morvi {

namespace {

template <typename Function>
Function user32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

}  // namespace

void declareDpiAwareness() {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    using SetAware = BOOL(WINAPI*)();
    // The manifest asks for the same; these calls fail harmlessly once it has.
    if (const auto set = user32Function<SetContext>("SetProcessDpiAwarenessContext")) {
        // A system may have this function yet refuse version 2, so the plain per-monitor value is
        // tried next.
        if (set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4))) ||  // per monitor, version 2
            set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3))))    // per monitor
            return;
    }
    if (const auto set = user32Function<SetAware>("SetProcessDPIAware")) set();
}

int windowDpi(HWND window) {
    using GetForWindow = UINT(WINAPI*)(HWND);
    // Looked up on the first call and kept, a null result included.
    static const auto get = user32Function<GetForWindow>("GetDpiForWindow");
    if (get && window) {
        if (const UINT dpi = get(window)) return static_cast<int>(dpi);
    }
    return systemDpi();
}

int systemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kBaseDpi;
}

int lineHeight(HWND control) {
    HDC dc = GetDC(control);
    if (!dc) return 0;
    auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0));
    // A control on the system font answers WM_GETFONT with null. The old font goes back in before
    // the DC is released.
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return metrics.tmHeight;
}

HFONT createControlFont(int dpi) {
    const int system = systemDpi();
    if (dpi == system) return nullptr;
    LOGFONTW font{};
    if (!GetObjectW(GetStockObject(SYSTEM_FONT), sizeof font, &font)) return nullptr;
    // From 96 to 144 DPI a height of 16 becomes 24; a negative height keeps its sign, and a width
    // of 0 stays 0.
    font.lfHeight = MulDiv(font.lfHeight, dpi, system);
    font.lfWidth = MulDiv(font.lfWidth, dpi, system);
    return CreateFontIndirectW(&font);
}

}  // namespace morvi
