#include "win/window_messages_win.h"

#include "payload/messages.h"
#include "win/app_state_win.h"

namespace morvi {

std::wstring widenAscii(std::string_view text) { return std::wstring(text.begin(), text.end()); }

void showInputMessage(std::string_view text) {
    showMessageBox(app().main.window, widenAscii(text).c_str(), widenAscii(kCaptionInput).c_str(), MB_OK);
}

void showFileMessage(std::string_view text, UINT style) {
    showMessageBox(nullptr, widenAscii(text).c_str(), widenAscii(kCaptionFile).c_str(), style);
}

}  // namespace morvi
