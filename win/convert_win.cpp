#include "win/convert_win.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include <memory>

#include "engine/pipeline.h"
#include "payload/messages.h"
#include "payload/representation.h"
#include "payload/text.h"
#include "win/decode_help_win.h"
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

// Reads an edit as UTF-16 into buffer (capacity units, terminator included).
std::optional<std::size_t> readWide(HWND edit, wchar_t* buffer, std::size_t capacity) {
    const int length = GetWindowTextLengthW(edit);
    if (length < 0 || static_cast<std::size_t>(length) >= capacity) return std::nullopt;
    return static_cast<std::size_t>(GetWindowTextW(edit, buffer, static_cast<int>(capacity)));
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

// The edit's text as UTF-16 units.
std::u16string editUnits(HWND edit) {
    std::wstring wide(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    wide.resize(static_cast<std::size_t>(GetWindowTextW(edit, wide.data(), static_cast<int>(wide.size()))));
    return std::u16string(wide.begin(), wide.end());
}

// Focus to an edit with the bytes [offset, offset + length) of utf8, the UTF-8
// form of its text, selected: the edit counts UTF-16 units.
void selectUtf8Range(HWND edit, std::string_view utf8, std::size_t offset, std::size_t length) {
    const auto units = [&](std::size_t from, std::size_t count) {
        return utf8ToUtf16(utf8.substr(std::min(from, utf8.size()), count)).size();
    };
    const std::size_t start = units(0, offset);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, start, start + units(offset, length));
}

// The pipeline's form of the window's word list, made again when the list changed.
const WordSet& wordSetOf(const WordList& list) {
    static std::unique_ptr<WordSet> set;
    const auto same = [&]() {
        if (!set || set->list.count() != list.count()) return false;
        for (std::uint32_t k = 0; k < list.count(); ++k)
            if (set->list.word(k) != list.word(k)) return false;
        return true;
    };
    if (!same()) set = std::make_unique<WordSet>(WordList(list));
    return *set;
}

// The window's rules for the pipeline: the words read exactly, with any white
// space between them, at most 2000 words, and
// no decoded text that its edit would cut at a NUL.
ConvertOptions windowOptions(const ConvertContext& c) {
    ConvertOptions options;
    options.checksum = c.checksum || c.checkWords > 0;
    options.checkWords = c.checkWords;
    options.anySpacing = true;
    options.textWithoutNul = true;
    options.unicodeUnits = true;
    options.maxWords = kWindowMaxWords;
    return options;
}

// The box text of a refusal in a format. A line of words that does not decode
// reads "Data Checksum Mismatch" whatever the reason; a lat-long that cannot be
// read, whatever the character, "Invalid Lat-Long String".
// Whether a status refuses a line of words as a whole (not one of its words).
bool lineRefused(Status status) {
    return status == Status::ChecksumMismatch || status == Status::Malformed || status == Status::ValueOutOfRange ||
           status == Status::NoWords;
}

std::string windowMessage(const Error& error, Format format) {
    if (lineRefused(error.status)) return std::string(decodeFailureMessage(error));
    switch (error.status) {
        case Status::TooManyWordsInLine:
            return std::string(statusMessage(error.status)) + " (more than " + std::to_string(error.value) + ")";
        case Status::NotUtf8:
        case Status::NotInCodePage:
            if (format == Format::LatLong) return std::string(kMsgInvalidLatLong);
            break;
        default: break;
    }
    if (formatInfo(format).kind != FormatKind::Text) return std::string(messageOf(error, format));
    return std::string(windowStatusMessage(error.status));
}

// Where a refused input is shown: the character or digits at fault selected
// (all the digits of a decimal too large), the caret put at the end for a
// lat-long field that is missing.
void selectFault(const ConvertContext& c, const Error& error, std::string_view text) {
    switch (error.status) {
        case Status::InvalidSymbol:
        case Status::NotInCodePage:
        case Status::NotUtf8: selectUtf8Range(c.inputEdit, text, error.offset, error.length); break;
        case Status::InvalidNumber: {
            if (c.format == Format::Decimal) {
                selectUtf8Range(c.inputEdit, text, 0, text.size());
                break;
            }
            const std::size_t at = std::min(error.offset, text.size());
            const std::size_t length = at < text.size() ? utf8SpanOfCharacter(text.substr(at), 0).length : 0;
            selectUtf8Range(c.inputEdit, text, at, length);
            break;
        }
        default: break;
    }
}

// The input edit's text for a format the window reads from its edit: UTF-8, or
// UNICODE's code units; nullopt after a message. UTF-16 that UTF-8 cannot carry
// (a lone surrogate) is refused as the format refuses a character it cannot
// hold, and selected.
std::optional<std::string> inputText(const ConvertContext& c, Format format) {
    const std::u16string units = editUnits(c.inputEdit);
    const bool text = formatInfo(format).kind == FormatKind::Text;
    // The window's buffers: narrow text, code page text, UTF-16 text.
    const std::size_t limit = !text ? kWindowNarrowBytes
                              : textFormOf(format) == TextForm::Wide ? c.buffers.payloadBuffer.size() / 2
                                                                     : c.buffers.payloadBuffer.size();
    if (units.size() >= limit) {
        tell(c, kMsgInputTooLong);
        return std::nullopt;
    }
    // UNICODE takes the edit's code units as they are, lone surrogates included.
    if (textFormOf(format) == TextForm::Wide) return utf16ToLeBytes(units);
    if (const std::size_t lone = findLoneSurrogate(units); lone < units.size()) {
        const Status status = text ? Status::NotInCodePage : Status::InvalidSymbol;
        tell(c, windowMessage({status}, format));
        SetFocus(c.inputEdit);
        SendMessageW(c.inputEdit, EM_SETSEL, lone, lone + 1);
        return std::nullopt;
    }
    return utf16ToUtf8(units);
}

// After a failed conversion no earlier result stays to be copied for this one:
// the output is emptied and its buttons grey. In Decode / File the output edit
// holds the save path the user gave, not a result, and keeps it.
void forgetOutput(const ConvertContext& c) {
    if (c.mode == Mode::Decode && c.format == Format::File) return;
    SetWindowTextW(c.outputEdit, L"");
    updateOutputButtons();
}

bool encode(const ConvertContext& c, Format format) {
    if (textFormOf(format) == TextForm::None) {
        tell(c, kMsgNoConversion);
        return false;
    }
    WorkBuffers& b = c.buffers;
    std::string text;
    if (textFormOf(format) == TextForm::Bytes) {
        if (!readPath(c, c.inputEdit)) return false;
        const auto size = readWholeFile(b.pathBuffer.data(), b.payloadBuffer);
        if (!size) return false;
        text.assign(reinterpret_cast<const char*>(b.payloadBuffer.data()), *size);
    } else {
        std::optional<std::string> typed = inputText(c, format);
        if (!typed) return false;
        text = std::move(*typed);
    }
    const WordSet& words = wordSetOf(c.wordList);
    std::string line(encodedSizeBound(words, format, text.size(), c.checksum, c.checkWords), '\0');
    OutputBuffer out{line.data(), line.size(), 0};
    if (const Error e = encodeText(words, format, text, windowOptions(c), out); !e.ok()) {
        tell(c, e.status == Status::NoWordForValue ? std::string(kMsgWordListIncomplete) : windowMessage(e, format));
        if (textFormOf(format) != TextForm::Bytes) selectFault(c, e, text);
        return false;
    }
    line.resize(out.size);
    const std::u16string units = utf8ToUtf16(line);
    if (units.size() >= kWindowTextUnits) {
        tell(c, kMsgWordsTooLong);
        return false;
    }
    std::memcpy(b.wideBuffer.data(), units.data(), units.size() * sizeof(char16_t));
    b.wideBuffer[units.size()] = 0;
    SetWindowTextW(c.outputEdit, b.wideBuffer.data());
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

// After a file is decoded nothing else shows that it was written, or where a
// typed relative path put it: a box says how many bytes went to which file.
void tellFileWritten(const ConvertContext& c, std::size_t bytes) {
    const wchar_t* path = c.buffers.pathBuffer.data();
    std::wstring full(GetFullPathNameW(path, 0, nullptr, nullptr) + 1, L'\0');
    const DWORD length = GetFullPathNameW(path, static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0 || length >= full.size()) full = path;
    else full.resize(length);
    const std::wstring text = fileWrittenText(bytes, full);
    showMessageBox(c.window, text.c_str(), widenAscii(kCaptionInput).c_str(), MB_OK | MB_ICONINFORMATION);
}

// After a line that does not decode: the proposal label, in place of the
// output, says what may be wrong (it clears on the next key).
void showDecodeHelp(const ConvertContext& c, const Diagnosis& diagnosis) {
    const std::wstring help = decodeHelpText(diagnosis);
    SetWindowTextW(c.proposalLabel, help.c_str());
    if (help.empty()) return;
    ShowWindow(c.outputEdit, SW_HIDE);
    ShowWindow(c.proposalLabel, SW_SHOW);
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
    const std::string line =
        utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(b.wideBuffer.data()), *length));
    const WordSet& words = wordSetOf(c.wordList);
    const ConvertOptions options = windowOptions(c);
    std::string text(decodedSizeBound(format, line.size()), '\0');
    OutputBuffer out{text.data(), text.size(), 0};
    if (const Error e = decodeWords(words, format, line, options, out); !e.ok()) {
        // Words made in another format: the library's account names the one
        // that made them.
        if (e.status == Status::OtherFormat) {
            Diagnosis diagnosis;
            diagnoseWords(words, format, line, options, diagnosis);
            tell(c, diagnosis.explanation);
            return false;
        }
        tell(c, e.status == Status::UnknownWord ? std::string(kMsgWrongToken) : windowMessage(e, format));
        // The token that names no word is selected, as a wrong digit is.
        if (e.status == Status::UnknownWord) selectUtf8Range(c.inputEdit, line, e.offset, e.length);
        // A line without words gets no help: there is nothing to correct. A
        // line with check words is searched whatever the checksum setting.
        if (e.status == Status::UnknownWord || e.status == Status::CheckWordsMismatch ||
            (options.checksum && lineRefused(e.status) && e.status != Status::NoWords)) {
            Diagnosis diagnosis;
            diagnoseWords(words, format, line, options, diagnosis);
            showDecodeHelp(c, diagnosis);
        }
        return false;
    }
    text.resize(out.size);

    if (textFormOf(format) == TextForm::Bytes) {
        if (!savePath(c)) return true;  // cancelled: nothing changes
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        if (!writeWholeFile(c.buffers.pathBuffer.data(), bytes)) return false;
        c.savePathAsked = true;  // the file there is now the user's own result
        tellFileWritten(c, bytes.size());
    } else {
        // UNICODE comes as the code units themselves (windowOptions).
        const std::u16string shown = textFormOf(format) == TextForm::Wide ? leBytesToUtf16(text) : utf8ToUtf16(text);
        if (shown.size() >= b.payloadBuffer.size()) {
            tell(c, kMsgOutputTooLong);
            return false;
        }
        SetWindowTextW(c.outputEdit, std::wstring(shown.begin(), shown.end()).c_str());
    }
    // The output edit changed (or holds the path): its buttons follow it, as
    // after an encode, so that a decoded result can be copied at once.
    updateOutputButtons();
    return true;
}

}  // namespace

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
