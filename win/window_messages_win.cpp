#include "win/window_messages_win.h"

#include "payload/messages.h"
#include "win/modal_win.h"

namespace morvi {

std::wstring widenAscii(std::string_view text) { return std::wstring(text.begin(), text.end()); }

void showFileMessage(std::string_view text, UINT style) {
    showMessageBox(nullptr, widenAscii(text).c_str(), widenAscii(kCaptionFile).c_str(), style);
}

}  // namespace morvi
