// Records every message box the program would show, instead of showing it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win/modal_win.h"

namespace morvi::testing_support {

struct RecordedBox {
    HWND owner;
    std::wstring text;
    std::wstring caption;
    UINT style;
};

inline std::vector<RecordedBox>& recordedBoxes() {
    static std::vector<RecordedBox> boxes;
    return boxes;
}

// What a recorded box with Yes and No buttons answers (IDNO unless a test says).
inline int& yesNoAnswer() {
    static int answer = IDNO;
    return answer;
}

// Installs the recorder for its lifetime and starts with no boxes.
class BoxRecorder {
public:
    BoxRecorder() {
        recordedBoxes().clear();
        yesNoAnswer() = IDNO;
        setMessageBoxHook([](HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) {
            recordedBoxes().push_back({owner, text ? text : L"", caption ? caption : L"", style});
            return (style & MB_TYPEMASK) == MB_YESNO ? yesNoAnswer() : IDOK;
        });
    }
    ~BoxRecorder() { setMessageBoxHook(nullptr); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    const std::vector<RecordedBox>& boxes() const { return recordedBoxes(); }
};

}  // namespace morvi::testing_support
