// The language module: a resource-only file chosen by the thread's locale and
// opened as data, from which the registry value names, the splash window's names
// and the texts of its error boxes are read by id.
#pragma once

#include <windows.h>

#include <string>

#include "win/language_ids.h"
#include "settings/language_path.h"

namespace morvi {

// Exit code of the program when no language module can be opened.
inline constexpr int kExitNoLanguageModule = -2;

inline constexpr int kLanguagePathUnits = 100;
inline constexpr int kMessageCaptionUnits = 100;
inline constexpr int kMessageTextUnits = 200;

struct LanguageModule {
    HMODULE handle = nullptr;              // null until a load succeeds
    wchar_t path[kLanguagePathUnits] = {};  // the path of the last load attempted
};

// Buffers shared by every error box whose texts come from the module.
struct MessageTexts {
    wchar_t caption[kMessageCaptionUnits] = {};
    wchar_t text[kMessageTextUnits] = {};
};

LanguageModule& languageModule();
MessageTexts& messageTexts();

// Opens the module of the calling thread's locale (GetThreadLocale), or else that
// of 1033. Returns false when neither opens; the program then ends with
// kExitNoLanguageModule without a message. Clears the MessageTexts.
bool initLanguageModule();

// Opens Lang\Res<locale hex>.DLL.mui as a data file (no code of it runs) and makes
// it the module, releasing the one loaded before. Returns false, leaving no module
// loaded, when the file cannot be opened.
bool loadLanguageModule(LCID locale);

// Closes the module (the program never does; tests switch modules with it).
void unloadLanguageModule();

// Copies string id of the module into buffer, cut to capacity - 1 units and
// terminated; returns the units copied. A missing id, a missing module or a
// capacity below 1 gives 0, with buffer[0] = 0 when capacity allows.
int loadString(UINT id, wchar_t* buffer, int capacity);

// The same string as a value, cut to capacity - 1 units; empty when missing.
std::wstring loadString(UINT id, int capacity);

// Shows the box whose text (200 units) and caption (100 units) are strings of the
// module, with no owner window, through showMessageBox. Returns the box's result.
int showLanguageError(UINT textId, UINT captionId, UINT style);

}  // namespace morvi
