#include "win/splash_win.h"

#include "win/language_win.h"
#include "win/app_state_win.h"

namespace morvi {

std::uint8_t splashAlpha = 255;

namespace {

constexpr int kIconId = 101;

// A fade step whose layered update fails reports it once per course: the box is
// modal, and without this every 100 ms tick inside its loop would open another.
bool gFadeErrorReported = false;

BLENDFUNCTION blendWithAlpha(std::uint8_t alpha) {
    return BLENDFUNCTION{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
}

void showSplashError(UINT textId) {
    showLanguageError(textId, IDS_ERROR_CAPTION, MB_ICONERROR);
}

// Only the constant alpha changes; the image stays.
bool applyConstantAlpha(HWND window, std::uint8_t alpha) {
    BLENDFUNCTION blend = blendWithAlpha(alpha);
    return UpdateLayeredWindow(window, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &blend,
                               ULW_ALPHA) != FALSE;
}

// The layered window blends its source with AC_SRC_ALPHA, which wants every colour
// already multiplied by its pixel's alpha; the file holds straight alpha. A picture
// without alpha (fewer bits per pixel, or 32 bits whose alpha bytes are all 0) is
// taken as opaque rather than invisible.
void premultiply(std::uint8_t* pixel, std::size_t count, bool hasAlpha) {
    bool anyAlpha = false;
    if (hasAlpha)
        for (std::size_t i = 0; i < count && !anyAlpha; ++i) anyAlpha = pixel[4 * i + 3] != 0;
    for (std::size_t i = 0; i < count; ++i, pixel += 4) {
        if (!anyAlpha) {
            pixel[3] = 255;
            continue;
        }
        const unsigned a = pixel[3];
        for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>((pixel[c] * a + 127) / 255);
    }
}

// Turns the loaded picture into a premultiplied 32-bit BGRA DIB section. A 32-bit
// DIB section in that layout is worked on in place and returned; anything else is
// copied into a new one and freed. Returns null (having freed loaded) on failure.
HBITMAP toPremultipliedDib(HBITMAP loaded) {
    DIBSECTION section{};
    const int got = GetObjectW(loaded, sizeof section, &section);
    const BITMAP& info = section.dsBm;
    if (!got || info.bmWidth <= 0 || info.bmHeight <= 0) {
        DeleteObject(loaded);
        return nullptr;
    }
    const std::size_t count = static_cast<std::size_t>(info.bmWidth) * info.bmHeight;
    const bool standardLayout =
        section.dsBmih.biCompression == BI_RGB ||
        (section.dsBmih.biCompression == BI_BITFIELDS && section.dsBitfields[0] == 0xFF0000 &&
         section.dsBitfields[1] == 0xFF00 && section.dsBitfields[2] == 0xFF);
    if (got == sizeof section && info.bmBitsPixel == 32 && info.bmBits && standardLayout) {
        GdiFlush();
        premultiply(static_cast<std::uint8_t*>(info.bmBits), count, true);
        return loaded;
    }

    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = info.bmWidth;
    header.bmiHeader.biHeight = -info.bmHeight;  // top-down
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP dib = CreateDIBSection(screen, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    const int rows = dib ? GetDIBits(screen, loaded, 0, static_cast<UINT>(info.bmHeight), bits,
                                     &header, DIB_RGB_COLORS)
                         : 0;
    ReleaseDC(nullptr, screen);
    DeleteObject(loaded);
    if (!dib || rows != info.bmHeight) {
        if (dib) DeleteObject(dib);
        return nullptr;
    }
    premultiply(static_cast<std::uint8_t*>(bits), count, info.bmBitsPixel == 32);
    return dib;
}

}  // namespace

SplashWindow& splashState() {
    static SplashWindow splash;
    return splash;
}

HWND splashWindow() { return splashState().window; }

void prepareSplashWindow() {
    SplashWindow& splash = splashState();
    WNDCLASSEXW& wc = splash.windowClass;
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof(WNDCLASSEXW);
    wc.style = 0;
    wc.lpfnWndProc = splashWindowProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszMenuName = nullptr;
    splash.className.assign(kSplashNameUnits, L'\0');
    splash.title.assign(kSplashNameUnits, L'\0');

    // A DIB section keeps the file's pixels, alpha included, as they are. The ".\"
    // keeps the search to the current directory: a bare name may also be looked for
    // beside the program.
    HBITMAP loaded = static_cast<HBITMAP>(LoadImageW(nullptr, L".\\Splash.bmp", IMAGE_BITMAP, 0,
                                                     0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    splash.bitmap = loaded ? toPremultipliedDib(loaded) : nullptr;
    splash.bitmapSize = SIZE{};
    if (!splash.bitmap) {
        showSplashError(IDS_SPLASH_BITMAP_ERROR);
        return;
    }
    BITMAP info{};
    GetObjectW(splash.bitmap, sizeof info, &info);
    splash.bitmapSize = SIZE{info.bmWidth, info.bmHeight};
}

int createSplashWindow(HINSTANCE instance, HWND owner) {
    SplashWindow& splash = splashState();
    if (splash.className.empty()) splash.className.assign(kSplashNameUnits, L'\0');
    if (splash.title.empty()) splash.title.assign(kSplashNameUnits, L'\0');
    loadString(IDS_SPLASH_CLASS, splash.className.data(), kSplashNameUnits);
    loadString(IDS_SPLASH_TITLE, splash.title.data(), kSplashNameUnits);

    WNDCLASSEXW& wc = splash.windowClass;
    wc.hInstance = instance;
    wc.lpszClassName = splash.className.data();
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconId));
    wc.hIconSm = wc.hIcon;
    // A class name missing from the language module cannot name a class.
    if (splash.className[0] == 0 || !RegisterClassExW(&wc)) {
        showSplashError(IDS_SPLASH_REGISTER_ERROR);
        return kExitSplashClassNotRegistered;
    }

    // Without a picture there is no size or image to give the window: none is made,
    // and showing the splash then does nothing.
    if (!splash.bitmap) return 0;

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(memory, splash.bitmap);
    SIZE size = splash.bitmapSize;
    POINT position{(GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2,
                   (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2};

    splash.window = CreateWindowExW(WS_EX_LAYERED, splash.className.data(), splash.title.data(),
                                    WS_POPUP, position.x, position.y, size.cx, size.cy, owner,
                                    nullptr, instance, nullptr);
    int result = 0;
    if (!splash.window) {
        showSplashError(IDS_SPLASH_CREATE_ERROR);
        result = kExitSplashWindowNotCreated;
    } else {
        POINT source{0, 0};
        BLENDFUNCTION blend = blendWithAlpha(255);
        if (!UpdateLayeredWindow(splash.window, screen, &position, &size, memory, &source, 0,
                                 &blend, ULW_ALPHA))
            showSplashError(IDS_SPLASH_UPDATE_ERROR);
    }
    SelectObject(memory, previous);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return result;
}

void showSplash() {
    HWND window = splashWindow();
    if (!window) return;
    gFadeErrorReported = false;
    if (!applyConstantAlpha(window, 255)) showSplashError(IDS_SPLASH_UPDATE_ERROR);
    SetTimer(window, kSplashTimerId, kSplashHoldMs, nullptr);
}

LRESULT CALLBACK splashWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kSplashTimerId) {
        const std::uint8_t applied = splashAlpha;
        if (splashAlpha < 10) {
            KillTimer(window, kSplashTimerId);
            splashAlpha = 255;
            ShowWindow(window, SW_HIDE);
        } else if (splashAlpha == 255) {
            splashAlpha = 254;
            KillTimer(window, kSplashTimerId);
            SetTimer(window, kSplashTimerId, kSplashStepMs, nullptr);
        } else {
            splashAlpha = static_cast<std::uint8_t>(splashAlpha - 10);
        }
        if (!applyConstantAlpha(window, applied) && !gFadeErrorReported) {
            gFadeErrorReported = true;
            showSplashError(IDS_SPLASH_UPDATE_ERROR);
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void releaseSplashWindow() {
    SplashWindow& splash = splashState();
    if (splash.window) DestroyWindow(splash.window);
    if (splash.windowClass.lpszClassName && splash.className.size() && splash.className[0])
        UnregisterClassW(splash.className.data(), splash.windowClass.hInstance);
    if (splash.bitmap) DeleteObject(splash.bitmap);
    splash = SplashWindow{};
    splashAlpha = 255;
    gFadeErrorReported = false;
}

}  // namespace morvi
