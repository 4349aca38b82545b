// Where the language module of a locale lives, relative to the program:
// "Lang\Res" + the locale id in lower-case hexadecimal (no prefix, no leading
// zeros; a sort identifier in bits 16 to 19 stays as a fifth digit) + ".DLL.mui".
#pragma once

#include <cstdint>
#include <string>

namespace morvi {

inline constexpr std::uint32_t kFallbackLocale = 0x409;  // English (United States)

// The relative path of the module for localeId, e.g. 1033 -> Lang\Res409.DLL.mui.
std::u16string languageModulePath(std::uint32_t localeId);

}  // namespace morvi
