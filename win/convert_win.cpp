#include "win/convert_win.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "core/word_stream.h"
#include "payload/lat_long_text.h"
#include "payload/messages.h"
#include "payload/number.h"
#include "payload/radix.h"
#include "payload/representation.h"
#include "win/file_io_win.h"
#include "win/main_window_win.h"
#include "win/modal_win.h"
#include "win/window_messages_win.h"

namespace morvi {

namespace {

// A box about the user's input: owner the main window, caption "Morvi", MB_OK.
void tell(const ConvertContext& c, std::string_view text) {
    showMessageBox(c.window, widenAscii(text).c_str(), widenAscii(kCaptionInput).c_str(), MB_OK);
}

// Reads an edit as narrow text into buffer (capacity bytes, terminator
// included). Returns the length, or nullopt when the text does not fit; the
// length GetWindowTextLengthA gives may exceed the real one, so a text near the
// limit is measured exactly before it is refused.
std::optional<std::size_t> readNarrow(HWND edit, char* buffer, std::size_t capacity) {
    const int upper = GetWindowTextLengthA(edit);
    if (upper < 0 || static_cast<std::size_t>(upper) < capacity) {
        return static_cast<std::size_t>(GetWindowTextA(edit, buffer, static_cast<int>(capacity)));
    }
    std::string whole(static_cast<std::size_t>(upper) + 1, '\0');
    const auto length = static_cast<std::size_t>(GetWindowTextA(edit, whole.data(), upper + 1));
    if (length >= capacity) return std::nullopt;
    std::memcpy(buffer, whole.data(), length + 1);
    return length;
}

// Reads an edit as UTF-16 into buffer (capacity units, terminator included).
std::optional<std::size_t> readWide(HWND edit, wchar_t* buffer, std::size_t capacity) {
    const int length = GetWindowTextLengthW(edit);
    if (length < 0 || static_cast<std::size_t>(length) >= capacity) return std::nullopt;
    return static_cast<std::size_t>(GetWindowTextW(edit, buffer, static_cast<int>(capacity)));
}

// Focus to the input edit with the bytes [offset, offset + length) of its narrow
// text selected. The edit counts UTF-16 units, the text counts bytes: with a
// double-byte code page they differ, so both ends are converted.
void selectNarrowRange(HWND input, std::string_view text, std::size_t offset, std::size_t length) {
    SetFocus(input);
    const auto units = [&](std::size_t from, std::size_t count) {
        return count == 0 ? 0
                          : MultiByteToWideChar(CP_ACP, 0, text.data() + from, static_cast<int>(count), nullptr, 0);
    };
    const int start = units(0, offset);
    const int end = start + units(offset, length);
    SendMessageW(input, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

// The File path of an edit into pathBuffer (at most 999 units).
bool readPath(const ConvertContext& c, HWND edit) {
    std::vector<wchar_t>& path = c.buffers.pathBuffer;
    if (!readWide(edit, path.data(), path.size())) {
        tell(c, kMsgPathTooLong);
        return false;
    }
    return true;
}

// A lat-long is read by the checked reader, so that a text it cannot read (one
// typed on a single line with Enter, a field out of range) is refused instead of
// being encoded as some other place; the one-line forms that decoding shows and
// decimal degrees are read as well.
std::optional<Payload> latLongPayload(const ConvertContext& c, std::string_view text) {
    const LatLongRead read = readLatLongText(text);
    if (!read.error.ok()) {
        tell(c, kMsgInvalidLatLong);
        // The reader names the byte where reading went wrong: that character is
        // selected, or the caret put at the end for a field that is missing.
        const std::size_t at = std::min(read.error.offset, text.size());
        selectNarrowRange(c.inputEdit, text, at, at < text.size() ? 1 : 0);
        return std::nullopt;
    }
    return valueToPayload(packLatLong(read.coordinate));
}

// The payload of the input edit for an encodable format; nullopt after a message.
std::optional<Payload> inputPayload(const ConvertContext& c, Format format) {
    WorkBuffers& b = c.buffers;
    HWND input = c.inputEdit;
    PayloadResult result;
    switch (textFormOf(format)) {
        case TextForm::Narrow: {
            std::optional<std::size_t> length;
            const char* text = nullptr;
            if (!alphabetOf(format).empty()) {  // the radix formats and Decimal
                const auto validated = validateRadixInput(c, format);
                if (!validated) return std::nullopt;
                length = *validated;
                text = b.narrowBuffer.data();
            } else if (format == Format::LatLong) {
                length = readNarrow(input, b.narrowBuffer.data(), kWindowNarrowBytes);
                if (length) return latLongPayload(c, std::string_view(b.narrowBuffer.data(), *length));
            } else {  // ASCII, ANSI: straight into the payload buffer
                auto* buffer = reinterpret_cast<char*>(b.payloadBuffer.data());
                length = readNarrow(input, buffer, b.payloadBuffer.size());
                text = buffer;
            }
            if (!length) {
                tell(c, kMsgInputTooLong);
                return std::nullopt;
            }
            result = encodeRepresentation(format, std::string_view(text, *length));
            break;
        }
        case TextForm::Wide: {
            auto* buffer = reinterpret_cast<wchar_t*>(b.payloadBuffer.data());
            const auto length = readWide(input, buffer, b.payloadBuffer.size() / 2);
            if (!length) {
                tell(c, kMsgInputTooLong);
                return std::nullopt;
            }
            result = encodeRepresentation(
                format, std::u16string_view(reinterpret_cast<const char16_t*>(buffer), *length));
            break;
        }
        case TextForm::Bytes: {
            if (!readPath(c, input)) return std::nullopt;
            const auto size = readWholeFile(c.buffers.pathBuffer.data(), c.buffers.payloadBuffer);
            if (!size) return std::nullopt;
            result = encodeRepresentation(format, std::span<const std::uint8_t>(b.payloadBuffer.data(), *size));
            break;
        }
        case TextForm::None: tell(c, kMsgNoConversion); return std::nullopt;
    }
    if (!result.ok()) {
        tell(c, failureMessage(result.error, format));
        return std::nullopt;
    }
    return std::move(result.payload);
}

void encode(const ConvertContext& c, Format format) {
    const std::optional<Payload> payload = inputPayload(c, format);
    if (!payload) return;
    WorkBuffers& b = c.buffers;
    // The stream holds 2000 words: refuse a payload whose bits alone need more
    // before anything is encoded, and a header that tips it over afterwards.
    if (payload->bitCount() > kWindowMaxWords * kWordBits) {
        tell(c, kMsgTooManyWords);
        return;
    }
    WordStream stream;
    if (!encodeWordStream(*payload, c.checksum, stream).ok()) {
        tell(c, kMsgNoConversion);
        return;
    }
    if (stream.count() > kWindowMaxWords) {
        tell(c, kMsgTooManyWords);
        return;
    }
    std::u16string words;
    if (!renderWords(stream, c.wordList, words).ok()) {
        tell(c, kMsgWordListIncomplete);
        return;
    }
    if (words.size() >= kWindowTextUnits) {
        tell(c, kMsgWordsTooLong);
        return;
    }
    std::memcpy(b.wideBuffer.data(), words.data(), words.size() * sizeof(char16_t));
    b.wideBuffer[words.size()] = 0;
    HWND output = c.outputEdit;
    SetWindowTextW(output, b.wideBuffer.data());
    updateOutputButtons();
}

// The path to write a decoded file to, into pathBuffer. The output edit's text is
// used only while it is the path the user chose there (Browse, typing, pasting);
// otherwise it may be the words of an earlier encode, which must never become a
// file name, so the save dialog asks. False when the user cancels the dialog
// (nothing is written, nothing said) or the path is too long.
bool savePath(const ConvertContext& c) {
    HWND output = c.outputEdit;
    std::wstring shown(static_cast<std::size_t>(GetWindowTextLengthW(output)) + 1, L'\0');
    shown.resize(static_cast<std::size_t>(GetWindowTextW(output, shown.data(), static_cast<int>(shown.size()))));
    if (!shown.empty() && shown == c.chosenSavePath) return readPath(c, output);
    std::vector<wchar_t>& path = c.buffers.pathBuffer;
    if (!chooseSavePath()) return false;
    SetWindowTextW(output, path.data());
    c.chosenSavePath = path.data();
    return true;
}

void decode(const ConvertContext& c, Format format) {
    WorkBuffers& b = c.buffers;
    ShowWindow(c.proposalLabel, SW_HIDE);
    ShowWindow(c.outputEdit, SW_SHOW);

    const auto length = readWide(c.inputEdit, b.wideBuffer.data(), kWindowTextUnits);
    if (!length) {
        tell(c, kMsgTypedWordsTooLong);
        return;
    }
    const std::u16string_view typed(reinterpret_cast<const char16_t*>(b.wideBuffer.data()), *length);
    if (!parseWordTokens(typed, c.wordList, b.wordStream).ok()) {
        tell(c, kMsgWrongToken);
        return;
    }
    const std::optional<std::uint32_t> symbolBits = symbolBitsFor(format);
    if (!symbolBits) {
        tell(c, kMsgNoConversion);
        return;
    }
    Payload payload;
    const Error decoded = decodeWordStream(b.wordStream, *symbolBits, c.checksum, payload);
    if (!decoded.ok()) {
        tell(c, decodeFailureMessage(decoded));
        return;
    }
    // The window holds at most 2000 decoded bytes, whatever the format.
    if (payload.bytes.size() > kWindowNarrowBytes) {
        tell(c, kMsgOutputTooLong);
        return;
    }

    const RenderResult rendered = renderRepresentation(format, payload);
    if (!rendered.ok()) {
        tell(c, failureMessage(rendered.error, format));
        return;
    }
    switch (textFormOf(format)) {
        case TextForm::Narrow: {
            std::vector<std::uint8_t>& out = b.payloadBuffer;
            if (rendered.narrow.size() >= out.size()) {
                tell(c, kMsgOutputTooLong);
                return;
            }
            std::memcpy(out.data(), rendered.narrow.data(), rendered.narrow.size());
            out[rendered.narrow.size()] = 0;
            SetWindowTextA(c.outputEdit, reinterpret_cast<const char*>(out.data()));
            break;
        }
        case TextForm::Wide: {
            const std::wstring text(rendered.wide.begin(), rendered.wide.end());
            SetWindowTextW(c.outputEdit, text.c_str());
            break;
        }
        case TextForm::Bytes:
            if (!savePath(c)) return;
            writeWholeFile(c.buffers.pathBuffer.data(), rendered.bytes);
            break;
        case TextForm::None: break;
    }
    // The output edit changed (or holds the path): its buttons follow it, as
    // after an encode, so that a decoded result can be copied at once.
    updateOutputButtons();
}

}  // namespace

std::optional<std::uint32_t> validateRadixInput(const ConvertContext& c, Format format) {
    WorkBuffers& b = c.buffers;
    HWND input = c.inputEdit;
    const auto length = readNarrow(input, b.narrowBuffer.data(), kWindowNarrowBytes);
    if (!length) {
        tell(c, kMsgInputTooLong);
        return std::nullopt;
    }
    if (alphabetOf(format).empty()) return std::nullopt;
    const std::string_view text(b.narrowBuffer.data(), *length);
    const std::size_t bad = findInvalidSymbol(format, text);
    if (bad == kNoInvalidSymbol) return static_cast<std::uint32_t>(*length);

    tell(c, kInvalidStringMessages[formatIndex(format)]);
    const std::size_t badBytes = IsDBCSLeadByte(static_cast<BYTE>(text[bad])) && bad + 1 < text.size() ? 2 : 1;
    selectNarrowRange(input, text, bad, badBytes);
    return std::nullopt;
}

void convertCommand(const ConvertContext& c) {
    // The Convert button is disabled while the input is empty; the accelerator
    // and the Enter key of the completion are ignored then too, since an empty
    // payload or an empty path gives nothing a user asked for.
    if (GetWindowTextLengthW(c.inputEdit) == 0) return;
    const std::optional<Format> format = c.format;
    if (!format) {
        tell(c, kMsgNoConversion);
        return;
    }
    if (c.mode == Mode::Encode) encode(c, *format);
    else decode(c, *format);
}

}  // namespace morvi
