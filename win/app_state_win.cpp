#include "win/app_state_win.h"

namespace morvi {

namespace {
MessageBoxHook gMessageBoxHook = nullptr;
}

AppState& app() {
    static AppState state;
    return state;
}

int showMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) {
    if (gMessageBoxHook) return gMessageBoxHook(owner, text, caption, style);
    return MessageBoxW(owner, text, caption, style);
}

void setMessageBoxHook(MessageBoxHook hook) { gMessageBoxHook = hook; }

}  // namespace morvi
