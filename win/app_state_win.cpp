#include "win/app_state_win.h"

namespace morvi {

namespace {
MessageBoxHook gMessageBoxHook = nullptr;
}

AppState& app() {
    static AppState state;
    return state;
}

// A box without an owner would leave the main window usable behind it: Enter
// meant for the box could reach the edit, and a second box could open on top of
// the first. While the main window exists, it owns every such box.
int showMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) {
    if (!owner && app().main.window && IsWindow(app().main.window)) owner = app().main.window;
    if (gMessageBoxHook) return gMessageBoxHook(owner, text, caption, style);
    return MessageBoxW(owner, text, caption, style);
}

void setMessageBoxHook(MessageBoxHook hook) { gMessageBoxHook = hook; }

}  // namespace morvi
