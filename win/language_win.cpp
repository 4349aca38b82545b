/*
 * Keeps the one loaded language module and reads its strings by id. initLanguageModule must
 * succeed before strings can be had; until then each lookup gives an empty text. Both loadString
 * forms end in the same LoadStringW call, and showLanguageError builds its box from two such
 * lookups. The module and the message buffers are single shared objects with no locking.
 */
#include "win/language_win.h"

#include <algorithm>
#include <cwchar>

#include "win/app_state_win.h"

namespace morvi {

LanguageModule& languageModule() {
    static LanguageModule module;
    return module;
}

MessageTexts& messageTexts() {
    static MessageTexts texts;
    return texts;
}

bool loadLanguageModule(LCID locale) {
    // Released before the new load, so a failed load leaves no module rather than the previous
    // one.
    unloadLanguageModule();
    LanguageModule& module = languageModule();
    const std::u16string path = languageModulePath(locale);
    // Cuts the path to 99 units, which leaves room for the terminator.
    const std::size_t units = std::min<std::size_t>(path.size(), kLanguagePathUnits - 1);
    std::copy_n(path.data(), units, module.path);
    module.path[units] = 0;
    // Relative: found the way the platform finds modules (the program's folder first).
    module.handle = LoadLibraryExW(module.path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return module.handle != nullptr;
}

void unloadLanguageModule() {
    LanguageModule& module = languageModule();
    if (module.handle) FreeLibrary(module.handle);
    // Cleared so that a second unload does not free the handle again.
    module.handle = nullptr;
}

bool initLanguageModule() {
    messageTexts() = MessageTexts{};
    if (loadLanguageModule(GetThreadLocale())) return true;
    return loadLanguageModule(kFallbackLocale);
}

int loadString(UINT id, wchar_t* buffer, int capacity) {
    // A capacity of 0 would make LoadStringW store a pointer into buffer instead of text.
    if (!buffer || capacity < 1) return 0;
    buffer[0] = 0;
    const HMODULE handle = languageModule().handle;
    // Without a module LoadStringW would read the program's own strings.
    if (!handle) return 0;
    const int copied = LoadStringW(handle, id, buffer, capacity);
    if (copied <= 0) {
        buffer[0] = 0;
        return 0;
    }
    return copied;
}

std::wstring loadString(UINT id, int capacity) {
    if (capacity < 1) return {};
    std::wstring text(static_cast<std::size_t>(capacity), L'\0');
    // The count excludes the terminator, so this trims the string to its text, or to nothing when
    // the id is missing.
    text.resize(static_cast<std::size_t>(loadString(id, text.data(), capacity)));
    return text;
}

int showLanguageError(UINT textId, UINT captionId, UINT style) {
    MessageTexts& texts = messageTexts();
    // A missing string leaves its buffer empty, and the box is still shown.
    loadString(textId, texts.text, kMessageTextUnits);
    loadString(captionId, texts.caption, kMessageCaptionUnits);
    return showMessageBox(nullptr, texts.text, texts.caption, style);
}

}  // namespace morvi
