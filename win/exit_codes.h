// Every exit code Morvi.exe ends with. The values are fixed: scripts and the
// exit-code harness check them, so a code keeps its number even where two
// failures share one.
#pragma once

namespace morvi {

inline constexpr int kExitOk = 0;

// Start-up, in the order the steps run.
inline constexpr int kExitNoLanguageModule = -2;      // no Lang\Res<locale>.DLL.mui opens (no box)
inline constexpr int kExitWordTooLong = -4548575;     // WordList.txt cannot be used: a word line of 100 units
                                                      // or more, or any refusal but too many words
inline constexpr int kExitTooManyWords = -34787;      // WordList.txt has more than 2048 word lines
inline constexpr int kExitInvalidSettings = 259;      // the settings cannot be read even after the defaults
inline constexpr int kExitClassNotRegistered = -1;    // the main or splash class ("Error Registering Window")
inline constexpr int kExitNoOuterRectangle = -24532;  // AdjustWindowRectEx refused the client size (no box)
inline constexpr int kExitWindowNotCreated = -2;      // the main or splash window ("Error Creating Window")

// While running: a completion enumeration deeper than the trie's stack allows.
inline constexpr int kExitTrieTooDeep = -45432;

}  // namespace morvi
