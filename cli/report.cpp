#include "cli/report.h"

#include <cstdio>
#include <cstring>

#include "payload/text.h"

namespace morvi::cli {

void report(std::string_view text, std::string_view where, std::string_view detail) {
    std::string line = "morvi: ";
    if (!where.empty()) {
        line += where;
        line += ": ";
    }
    line += text;
    if (!detail.empty()) {
        line += ": ";
        line += detail;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

std::string osReason(int errnoValue) {
    if (errnoValue == 0) return {};
    const char* text = std::strerror(errnoValue);
    return text != nullptr ? std::string(text) : "error " + std::to_string(errnoValue);
}

void reportOsError(std::string_view text, std::string_view where, int errnoValue) {
    report(text, where, osReason(errnoValue));
}

namespace {

bool shownEscaped(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0xA0) || c == 0xAD || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x2064) ||
           c == 0x3000 || c == 0xFEFF || c == 0xFFFD;
}

std::string hex(unsigned long v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%lX", v);
    return buffer;
}

}  // namespace

std::string visibleToken(std::string_view utf8, std::size_t maxBytes) {
    std::string out = "\"";
    for (std::size_t i = 0; i < utf8.size();) {
        if (i >= maxBytes) {
            out += "...";
            break;
        }
        std::size_t length = 0;
        const char32_t c = utf8CodePointAt(utf8, i, length);
        if (length == 0) {
            out += "\\x{" + hex(static_cast<unsigned char>(utf8[i])) + "}";
            ++i;
            continue;
        }
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            default:
                if (shownEscaped(c)) {
                    out += "\\u{" + hex(static_cast<unsigned long>(c)) + "}";
                } else {
                    out.append(utf8.substr(i, length));
                }
        }
        i += length;
    }
    out += '"';
    return out;
}

}  // namespace morvi::cli
