// Starts the way the program does, up to the language module: exits with the
// program's code when no module can be opened, 0 otherwise. The tests run it from
// a folder of their own to see what happens without Lang\ beside it.
#include "win/language_win.h"

int main() {
    return morvi::initLanguageModule() ? 0 : morvi::kExitNoLanguageModule;
}
