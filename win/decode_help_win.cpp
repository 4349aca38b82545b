#include "win/decode_help_win.h"

#include <vector>

#include "payload/text.h"
#include "win/window_messages_win.h"

namespace morvi {

namespace {

std::wstring wideOf(std::string_view utf8) {
    const std::u16string units = utf8ToUtf16(utf8);
    return std::wstring(units.begin(), units.end());
}

}  // namespace

std::wstring decodeHelpText(const Diagnosis& diagnosis) {
    std::vector<std::wstring> lines;
    if (!diagnosis.unknown.empty() && !diagnosis.nearest.empty()) {
        std::wstring line = kHelpNearest;
        line += wideOf(diagnosis.unknown) + L"\": ";
        for (std::size_t k = 0; k < diagnosis.nearest.size(); ++k)
            line += (k ? L", " : L"") + wideOf(diagnosis.nearest[k]);
        lines.push_back(line);
    }
    if (diagnosis.searched) {
        if (diagnosis.repairs.empty()) {
            lines.push_back(kHelpNoLineVerifies);
        } else {
            lines.push_back(kHelpLinesVerify);
            for (const Repair& r : diagnosis.repairs) lines.push_back(wideOf(r.change) + L":  " + wideOf(r.line));
            lines.push_back(kHelpCheckSource);
        }
    }
    std::wstring text;
    for (const std::wstring& line : lines) text += (text.empty() ? L"" : L"\r\n") + line;
    return text;
}

}  // namespace morvi
