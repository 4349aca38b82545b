/*
 * Builds a language module's relative path from a locale id.
 */
#include "settings/language_path.h"

namespace morvi {

std::u16string languageModulePath(std::uint32_t localeId) {
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    char16_t hex[8];
    int n = 0;
    // Digits come out lowest first, hence the reversed copy below; id 0 still yields "0".
    do {
        hex[n++] = kDigits[localeId & 0xF];
        localeId >>= 4;
    } while (localeId != 0);
    std::u16string path = u"Lang\\Res";
    while (n > 0) path += hex[--n];
    path += u".DLL.mui";
    return path;
}

}  // namespace morvi
