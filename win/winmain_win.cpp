// The program's entry point; everything it runs lives in the morvi_win library.
#include <windows.h>

#include "win/startup_win.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    return morvi::runMorvi(instance, showCommand);
}
