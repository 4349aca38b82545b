#include "win/convert_win.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "core/word_stream.h"
#include "win/file_io_win.h"
#include "payload/lat_long_text.h"
#include "payload/messages.h"
#include "payload/number.h"
#include "payload/radix.h"
#include "payload/representation.h"
#include "win/window_messages_win.h"
#include "win/app_state_win.h"
#include "win/main_window_win.h"

namespace morvi {

namespace {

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
void selectNarrowRange(std::string_view text, std::size_t offset, std::size_t length) {
    HWND input = app().main.inputEdit;
    SetFocus(input);
    const auto units = [&](std::size_t from, std::size_t count) {
        return count == 0 ? 0
                          : MultiByteToWideChar(CP_ACP, 0, text.data() + from, static_cast<int>(count), nullptr, 0);
    };
    const int start = units(0, offset);
    const int end = start + units(offset, length);
    SendMessageW(input, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

bool isRadixOrDecimal(Format format) {
    return format == Format::Binary || format == Format::Octal || format == Format::Decimal ||
           format == Format::Hex || format == Format::Base32 || format == Format::Base64;
}

// The File path of an edit into pathBuffer (at most 999 units).
bool readPath(HWND edit) {
    std::vector<wchar_t>& path = app().buffers.pathBuffer;
    if (!readWide(edit, path.data(), path.size())) {
        showInputMessage(kMsgPathTooLong);
        return false;
    }
    return true;
}

// A lat-long is read by the checked reader, so that a text it cannot read (one
// typed on a single line with Enter, a field out of range) is refused instead of
// being encoded as some other place; the one-line forms that decoding shows and
// decimal degrees are read as well.
std::optional<Payload> latLongPayload(std::string_view text) {
    const LatLongRead read = readLatLongText(text);
    if (!read.error.ok()) {
        showInputMessage(kMsgInvalidLatLong);
        // The reader names the byte where reading went wrong: that character is
        // selected, or the caret put at the end for a field that is missing.
        const std::size_t at = std::min(read.error.offset, text.size());
        selectNarrowRange(text, at, at < text.size() ? 1 : 0);
        return std::nullopt;
    }
    return valueToPayload(packLatLong(read.coordinate));
}

// The payload of the input edit for an encodable format; nullopt after a message.
std::optional<Payload> inputPayload(Format format) {
    WorkBuffers& b = app().buffers;
    HWND input = app().main.inputEdit;
    PayloadResult result;
    switch (textFormOf(format)) {
        case TextForm::Narrow: {
            std::optional<std::size_t> length;
            const char* text = nullptr;
            if (isRadixOrDecimal(format)) {
                const auto validated = validateRadixInput(formatIndex(format));
                if (!validated) return std::nullopt;
                length = *validated;
                text = b.narrowBuffer.data();
            } else if (format == Format::LatLong) {
                length = readNarrow(input, b.narrowBuffer.data(), kWindowNarrowBytes);
                if (length) return latLongPayload(std::string_view(b.narrowBuffer.data(), *length));
            } else {  // ASCII, ANSI: straight into the payload buffer
                auto* buffer = reinterpret_cast<char*>(b.payloadBuffer.data());
                length = readNarrow(input, buffer, b.payloadBuffer.size());
                text = buffer;
            }
            if (!length) {
                showInputMessage(kMsgInputTooLong);
                return std::nullopt;
            }
            result = encodeRepresentation(format, std::string_view(text, *length));
            break;
        }
        case TextForm::Wide: {
            auto* buffer = reinterpret_cast<wchar_t*>(b.payloadBuffer.data());
            const auto length = readWide(input, buffer, b.payloadBuffer.size() / 2);
            if (!length) {
                showInputMessage(kMsgInputTooLong);
                return std::nullopt;
            }
            result = encodeRepresentation(
                format, std::u16string_view(reinterpret_cast<const char16_t*>(buffer), *length));
            break;
        }
        case TextForm::Bytes: {
            if (!readPath(input)) return std::nullopt;
            const auto size = readWholeFile();
            if (!size) return std::nullopt;
            result = encodeRepresentation(format, std::span<const std::uint8_t>(b.payloadBuffer.data(), *size));
            break;
        }
        case TextForm::None: showInputMessage(kMsgNoConversion); return std::nullopt;
    }
    if (!result.ok()) {
        showInputMessage(failureMessage(result.error, format));
        return std::nullopt;
    }
    return std::move(result.payload);
}

void encode(Format format) {
    const std::optional<Payload> payload = inputPayload(format);
    if (!payload) return;
    WorkBuffers& b = app().buffers;
    // The stream holds 2000 words: refuse a payload whose bits alone need more
    // before anything is encoded, and a header that tips it over afterwards.
    if (payload->bitCount() > kWindowMaxWords * kWordBits) {
        showInputMessage(kMsgTooManyWords);
        return;
    }
    WordStream stream;
    if (!encodeWordStream(*payload, app().checksumEnabled, stream).ok()) {
        showInputMessage(kMsgNoConversion);
        return;
    }
    if (stream.count() > kWindowMaxWords) {
        showInputMessage(kMsgTooManyWords);
        return;
    }
    std::u16string words;
    if (!renderWords(stream, app().wordList, words).ok()) {
        showInputMessage(kMsgWordListIncomplete);
        return;
    }
    if (words.size() >= kWindowTextUnits) {
        showInputMessage(kMsgWordsTooLong);
        return;
    }
    b.wordStream = std::move(stream);
    std::memcpy(b.wideBuffer.data(), words.data(), words.size() * sizeof(char16_t));
    b.wideBuffer[words.size()] = 0;
    HWND output = app().main.outputEdit;
    SetWindowTextW(output, b.wideBuffer.data());
    SendMessageW(output, WM_PRINTCLIENT, 0, 0);
    updateOutputButtons();
}

// The path to write a decoded file to, into pathBuffer. The output edit's text is
// used only while it is the path the user chose there (Browse, typing, pasting);
// otherwise it may be the words of an earlier encode, which must never become a
// file name, so the save dialog asks. False when the user cancels the dialog
// (nothing is written, nothing said) or the path is too long.
bool savePath() {
    HWND output = app().main.outputEdit;
    std::wstring shown(static_cast<std::size_t>(GetWindowTextLengthW(output)) + 1, L'\0');
    shown.resize(static_cast<std::size_t>(GetWindowTextW(output, shown.data(), static_cast<int>(shown.size()))));
    if (!shown.empty() && shown == app().chosenSavePath) return readPath(output);
    std::vector<wchar_t>& path = app().buffers.pathBuffer;
    if (!chooseSavePath()) return false;
    SetWindowTextW(output, path.data());
    app().chosenSavePath = path.data();
    return true;
}

void decode(Format format) {
    WorkBuffers& b = app().buffers;
    MainWindow& w = app().main;
    ShowWindow(w.proposalLabel, SW_HIDE);
    ShowWindow(w.outputEdit, SW_SHOW);

    const auto length = readWide(w.inputEdit, b.wideBuffer.data(), kWindowTextUnits);
    if (!length) {
        showInputMessage(kMsgTypedWordsTooLong);
        return;
    }
    const std::u16string_view typed(reinterpret_cast<const char16_t*>(b.wideBuffer.data()), *length);
    if (!parseWordTokens(typed, app().wordList, b.wordStream).ok()) {
        showInputMessage(kMsgWrongToken);
        return;
    }
    const std::optional<std::uint32_t> symbolBits = symbolBitsFor(format);
    if (!symbolBits) {
        showInputMessage(kMsgNoConversion);
        return;
    }
    Payload payload;
    const Error decoded = decodeWordStream(b.wordStream, *symbolBits, app().checksumEnabled, payload);
    if (!decoded.ok()) {
        showInputMessage(decodeFailureMessage(decoded));
        return;
    }
    // The decoded bytes live in the 2000-byte decode buffer.
    if (payload.bytes.size() > b.narrowBuffer.size()) {
        showInputMessage(kMsgOutputTooLong);
        return;
    }
    std::memcpy(b.narrowBuffer.data(), payload.bytes.data(), payload.bytes.size());

    const RenderResult rendered = renderRepresentation(format, payload);
    if (!rendered.ok()) {
        showInputMessage(failureMessage(rendered.error, format));
        return;
    }
    switch (textFormOf(format)) {
        case TextForm::Narrow: {
            std::vector<std::uint8_t>& out = b.payloadBuffer;
            if (rendered.narrow.size() >= out.size()) {
                showInputMessage(kMsgOutputTooLong);
                return;
            }
            std::memcpy(out.data(), rendered.narrow.data(), rendered.narrow.size());
            out[rendered.narrow.size()] = 0;
            SetWindowTextA(w.outputEdit, reinterpret_cast<const char*>(out.data()));
            break;
        }
        case TextForm::Wide: {
            const std::wstring text(rendered.wide.begin(), rendered.wide.end());
            SetWindowTextW(w.outputEdit, text.c_str());
            break;
        }
        case TextForm::Bytes:
            if (!savePath()) return;
            writeWholeFile(rendered.bytes);
            break;
        case TextForm::None: break;
    }
    // The output edit changed (or holds the path): its buttons follow it, as
    // after an encode, so that a decoded result can be copied at once.
    updateOutputButtons();
}

}  // namespace

std::optional<std::uint32_t> validateRadixInput(int validationKind) {
    WorkBuffers& b = app().buffers;
    HWND input = app().main.inputEdit;
    const auto length = readNarrow(input, b.narrowBuffer.data(), kWindowNarrowBytes);
    if (!length) {
        showInputMessage(kMsgInputTooLong);
        return std::nullopt;
    }
    const std::optional<Format> format = formatAt(PayloadType::Raw, validationKind);
    if (!format || validationKind > 5) return std::nullopt;
    const std::string_view text(b.narrowBuffer.data(), *length);
    const std::size_t bad = findInvalidSymbol(*format, text);
    if (bad == kNoInvalidSymbol) return static_cast<std::uint32_t>(*length);

    showInputMessage(kInvalidStringMessages[validationKind]);
    const std::size_t badBytes = IsDBCSLeadByte(static_cast<BYTE>(text[bad])) && bad + 1 < text.size() ? 2 : 1;
    selectNarrowRange(text, bad, badBytes);
    return std::nullopt;
}

void convertCommand() {
    MainWindow& w = app().main;
    // The Convert button is disabled while the input is empty; the accelerator
    // and the Enter key of the completion are ignored then too, since an empty
    // payload or an empty path gives nothing a user asked for.
    if (GetWindowTextLengthW(w.inputEdit) == 0) return;
    const std::optional<Format> format = formatAt(app().payloadType, app().format);
    if (!format) {
        showInputMessage(kMsgNoConversion);
        return;
    }
    if (app().mode == Mode::Encode) encode(*format);
    else decode(*format);
}

}  // namespace morvi
