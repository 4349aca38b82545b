#include "win/convert_win.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "core/word_stream.h"
#include "payload/text.h"
#include "win/decode_help_win.h"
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

// Decimal digits (already checked against the alphabet) as the command line reads
// them: the whole range 0 to 18446744073709551615, so that every number decodes
// back as it was typed; a larger one is refused with its digits selected. Up to
// 9223372036854775807 the payload is the one the clamping reading gave.
std::optional<Payload> decimalPayload(const ConvertContext& c, std::string_view digits) {
    const DecimalRead read = readDecimalText(digits);
    if (!read.ok()) {
        tell(c, kInvalidStringMessages[formatIndex(Format::Decimal)]);
        selectNarrowRange(c.inputEdit, digits, 0, digits.size());
        return std::nullopt;
    }
    return valueToPayload(read.value);
}

// Reads the input edit for ASCII and ANSI as code page 1252 text into buffer
// (capacity bytes, terminator included). A character the code page lacks is
// refused and selected, instead of becoming "?" on the way; so is a lone
// surrogate. False after a message; length stays empty when the text is too
// long (the caller says so).
bool readCodePageText(const ConvertContext& c, char* buffer, std::size_t capacity,
                      std::optional<std::size_t>& length) {
    std::wstring wide(static_cast<std::size_t>(GetWindowTextLengthW(c.inputEdit)) + 1, L'\0');
    wide.resize(static_cast<std::size_t>(GetWindowTextW(c.inputEdit, wide.data(), static_cast<int>(wide.size()))));
    const std::string utf8 = utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
    const TextFault fault = checkUtf8Text(utf8, true);
    if (fault.kind != TextFault::Kind::None) {
        tell(c, kMsgNotInCodePage);
        // The fault counts UTF-8 bytes; the edit counts UTF-16 units.
        const auto units = [&](std::size_t from, std::size_t count) {
            return utf8ToUtf16(std::string_view(utf8).substr(from, count)).size();
        };
        const std::size_t start = units(0, fault.at.offset);
        SetFocus(c.inputEdit);
        SendMessageW(c.inputEdit, EM_SETSEL, start, start + units(fault.at.offset, fault.at.length));
        return false;
    }
    const std::string narrow = utf8ToCp1252(utf8);
    if (narrow.size() >= capacity) return true;
    std::memcpy(buffer, narrow.c_str(), narrow.size() + 1);
    length = narrow.size();
    return true;
}

// After a failed conversion no earlier result stays to be copied for this one:
// the output is emptied and its buttons grey. In Decode / File the output edit
// holds the save path the user gave, not a result, and keeps it.
void forgetOutput(const ConvertContext& c) {
    if (c.mode == Mode::Decode && c.format == Format::File) return;
    SetWindowTextW(c.outputEdit, L"");
    updateOutputButtons();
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
                if (format == Format::Decimal)
                    return decimalPayload(c, std::string_view(b.narrowBuffer.data(), *validated));
                length = *validated;
                text = b.narrowBuffer.data();
            } else if (format == Format::LatLong) {
                length = readNarrow(input, b.narrowBuffer.data(), kWindowNarrowBytes);
                if (length) return latLongPayload(c, std::string_view(b.narrowBuffer.data(), *length));
            } else {  // ASCII, ANSI: checked, then straight into the payload buffer
                auto* buffer = reinterpret_cast<char*>(b.payloadBuffer.data());
                if (!readCodePageText(c, buffer, b.payloadBuffer.size(), length)) return std::nullopt;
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

bool encode(const ConvertContext& c, Format format) {
    const std::optional<Payload> payload = inputPayload(c, format);
    if (!payload) return false;
    WorkBuffers& b = c.buffers;
    // The stream holds 2000 words: refuse a payload whose bits alone need more
    // before anything is encoded, and a header that tips it over afterwards.
    if (payload->bitCount() > kWindowMaxWords * kWordBits) {
        tell(c, kMsgTooManyWords);
        return false;
    }
    WordStream stream;
    if (!encodeWordStream(*payload, c.checksum, stream).ok()) {
        tell(c, kMsgNoConversion);
        return false;
    }
    if (stream.count() > kWindowMaxWords) {
        tell(c, kMsgTooManyWords);
        return false;
    }
    std::u16string words;
    if (!renderWords(stream, c.wordList, words).ok()) {
        tell(c, kMsgWordListIncomplete);
        return false;
    }
    if (words.size() >= kWindowTextUnits) {
        tell(c, kMsgWordsTooLong);
        return false;
    }
    std::memcpy(b.wideBuffer.data(), words.data(), words.size() * sizeof(char16_t));
    b.wideBuffer[words.size()] = 0;
    HWND output = c.outputEdit;
    SetWindowTextW(output, b.wideBuffer.data());
    updateOutputButtons();
    return true;
}

// Whether the user lets the file at the path in pathBuffer be replaced: the
// question the save dialog asks, for a path typed or pasted into the output
// edit (the dialog has asked already for a path chosen with it). True when no
// file is there.
bool mayReplace(const ConvertContext& c) {
    const wchar_t* path = c.buffers.pathBuffer.data();
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    const std::wstring question = std::wstring(path) + kAskReplaceFile;
    if (showMessageBox(c.window, question.c_str(), kAskReplaceCaption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) !=
        IDYES)
        return false;
    c.savePathAsked = true;
    return true;
}

// The path to write a decoded file to, into pathBuffer. The output edit's text is
// used only while it is the path the user chose there (Browse, typing, pasting);
// otherwise it may be the words of an earlier encode, which must never become a
// file name, so the save dialog asks. False when the user cancels the dialog or
// keeps an existing file (nothing is written, nothing said) or the path is too
// long.
bool savePath(const ConvertContext& c) {
    HWND output = c.outputEdit;
    std::wstring shown(static_cast<std::size_t>(GetWindowTextLengthW(output)) + 1, L'\0');
    shown.resize(static_cast<std::size_t>(GetWindowTextW(output, shown.data(), static_cast<int>(shown.size()))));
    if (!shown.empty() && shown == c.chosenSavePath) return readPath(c, output) && (c.savePathAsked || mayReplace(c));
    std::vector<wchar_t>& path = c.buffers.pathBuffer;
    if (!chooseSavePath()) return false;
    SetWindowTextW(output, path.data());
    c.chosenSavePath = path.data();
    c.savePathAsked = true;
    return true;
}

// After a line that does not decode: the proposal label, in place of the
// output, says what may be wrong (it clears on the next key).
void showDecodeHelp(const ConvertContext& c, std::u16string_view typed, std::uint32_t symbolBits) {
    const std::wstring help = decodeHelpText(readExactWords(typed, c.wordList), c.wordList, c.checksum, symbolBits);
    SetWindowTextW(c.proposalLabel, help.c_str());
    if (help.empty()) return;
    ShowWindow(c.outputEdit, SW_HIDE);
    ShowWindow(c.proposalLabel, SW_SHOW);
}

// The decoded text of a payload in a narrow format into payloadBuffer; false
// after a message.
bool showNarrow(const ConvertContext& c, Format format, std::string_view text) {
    std::vector<std::uint8_t>& out = c.buffers.payloadBuffer;
    // An edit ends its text at the first NUL: what follows would be lost unseen.
    if ((format == Format::Ascii || format == Format::Ansi) && text.find('\0') != std::string_view::npos) {
        tell(c, kMsgTextHoldsNul);
        return false;
    }
    if (text.size() >= out.size()) {
        tell(c, kMsgOutputTooLong);
        return false;
    }
    std::memcpy(out.data(), text.data(), text.size());
    out[text.size()] = 0;
    SetWindowTextA(c.outputEdit, reinterpret_cast<const char*>(out.data()));
    return true;
}

bool decode(const ConvertContext& c, Format format) {
    WorkBuffers& b = c.buffers;
    ShowWindow(c.proposalLabel, SW_HIDE);
    ShowWindow(c.outputEdit, SW_SHOW);

    const auto length = readWide(c.inputEdit, b.wideBuffer.data(), kWindowTextUnits);
    if (!length) {
        tell(c, kMsgTypedWordsTooLong);
        return false;
    }
    const std::u16string_view typed(reinterpret_cast<const char16_t*>(b.wideBuffer.data()), *length);
    const std::optional<std::uint32_t> symbolBits = symbolBitsFor(format);
    const Error parsed = parseWordTokens(typed, c.wordList, b.wordStream);
    if (!parsed.ok()) {
        tell(c, kMsgWrongToken);
        // The token that names no word is selected, as a wrong digit is.
        SetFocus(c.inputEdit);
        SendMessageW(c.inputEdit, EM_SETSEL, parsed.offset, parsed.offset + parsed.length);
        showDecodeHelp(c, typed, symbolBits.value_or(8));
        return false;
    }
    if (!symbolBits) {
        tell(c, kMsgNoConversion);
        return false;
    }
    Payload payload;
    const Error decoded = decodeWordStream(b.wordStream, *symbolBits, c.checksum, payload);
    if (!decoded.ok()) {
        tell(c, decodeFailureMessage(decoded));
        if (c.checksum) showDecodeHelp(c, typed, *symbolBits);
        return false;
    }
    // The window holds at most 2000 decoded bytes, whatever the format.
    if (payload.bytes.size() > kWindowNarrowBytes) {
        tell(c, kMsgOutputTooLong);
        return false;
    }

    if (format == Format::Decimal) {
        // Read as unsigned, as encoding takes it: every number shown encodes again.
        const std::optional<std::uint64_t> value = payloadToValue(payload);
        if (!value) {
            tell(c, kMsgTooLongForNumber);
            return false;
        }
        if (!showNarrow(c, format, std::to_string(*value))) return false;
        updateOutputButtons();
        return true;
    }
    const RenderResult rendered = renderRepresentation(format, payload);
    if (!rendered.ok()) {
        tell(c, failureMessage(rendered.error, format));
        return false;
    }
    switch (textFormOf(format)) {
        case TextForm::Narrow:
            if (!showNarrow(c, format, rendered.narrow)) return false;
            break;
        case TextForm::Wide: {
            if (rendered.wide.find(u'\0') != std::u16string::npos) {
                tell(c, kMsgTextHoldsNul);
                return false;
            }
            const std::wstring text(rendered.wide.begin(), rendered.wide.end());
            SetWindowTextW(c.outputEdit, text.c_str());
            break;
        }
        case TextForm::Bytes:
            if (!savePath(c)) return true;  // cancelled: nothing changes
            if (!writeWholeFile(c.buffers.pathBuffer.data(), rendered.bytes)) return false;
            c.savePathAsked = true;  // the file there is now the user's own result
            break;
        case TextForm::None: break;
    }
    // The output edit changed (or holds the path): its buttons follow it, as
    // after an encode, so that a decoded result can be copied at once.
    updateOutputButtons();
    return true;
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
    // Hex and Base32 digits in either case, as the command line takes them; the
    // output of a decode stays upper case.
    if (format == Format::Hex || format == Format::Base32)
        for (std::size_t i = 0; i < *length; ++i)
            if (b.narrowBuffer[i] >= 'a' && b.narrowBuffer[i] <= 'z') b.narrowBuffer[i] = static_cast<char>(b.narrowBuffer[i] - 'a' + 'A');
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
        forgetOutput(c);
        return;
    }
    const bool done = c.mode == Mode::Encode ? encode(c, *format) : decode(c, *format);
    if (!done) forgetOutput(c);
}

}  // namespace morvi
