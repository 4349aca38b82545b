/*
 * Turns ASCII message text into UTF-16 and shows file messages in ownerless boxes.
 */
#include "win/window_messages_win.h"

#include "payload/messages.h"
#include "win/modal_win.h"

namespace morvi {

// Widens char by char without decoding, so only ASCII survives.
std::wstring widenAscii(std::string_view text) { return std::wstring(text.begin(), text.end()); }

std::wstring fileWrittenText(std::size_t bytes, std::wstring_view path) {
    return L"File Written: " + std::to_wstring(bytes) + (bytes == 1 ? L" byte" : L" bytes") + L"\r\n" +
           std::wstring(path);
}

// Both widened temporaries live until showMessageBox returns, keeping their pointers valid.
void showFileMessage(std::string_view text, UINT style) {
    showMessageBox(nullptr, widenAscii(text).c_str(), widenAscii(kCaptionFile).c_str(), style);
}

}  // namespace morvi
