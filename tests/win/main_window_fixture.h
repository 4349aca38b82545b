// The real main window, started the way the program starts it, inside the test
// process: the registry redirected to a scratch key, every message box recorded
// instead of shown, and helpers to drive the controls by messages.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "tests/win/box_recorder.h"
#include "tests/win/registry_sandbox.h"
#include "win/app_state_win.h"

namespace morvi::test {

using BoxRecord = testing_support::RecordedBox;

// A key as the message loop receives it (alt: the context bit of a key pressed
// with Alt held).
MSG keyMessage(HWND target, UINT message, WPARAM key, bool alt);
// The keyboard state: these keys held, every other key up.
void holdKeys(std::initializer_list<int> keys);
// Runs every waiting message through the message loop's step, as the loop
// does; true when the quit message was among them.
bool runWaitingMessages(HACCEL table);
// One key pressed and released on target through the loop's step: the key
// down and the character it makes, then the key up. True when the quit
// message came.
bool pressKey(HWND target, WPARAM key, HACCEL table);
// The accelerator table of the program.
HACCEL accelerators();

// The boxes shown since the test began.
std::vector<BoxRecord>& boxes();

// The settings registry key's six values as stored (names from the language
// module); nullopt for a value that is missing.
std::vector<std::optional<std::uint32_t>> storedSettings();

// Takes one value (a setting's string id) out of the stored settings, as an
// earlier version or a person may have left the key.
void deleteStoredSetting(UINT id);

class MainWindowTest : public testing::Test {
protected:
    // Starts the program's window; stored: the settings in the registry before
    // start (nullopt: a first run, no key at all).
    void startWith(std::optional<Settings> stored);
    void SetUp() override;
    void TearDown() override;

    static HWND main() { return app().main.window; }
    static HWND control(int id);
    static std::wstring text(HWND window);
    static std::string narrowText(HWND window);
    static void setText(HWND window, const std::wstring& text);
    static void setNarrowText(HWND window, const std::string& text);
    // WM_COMMAND to the main window as the control (or accelerator, code 1) sends it.
    static void command(int id, int code = 0);
    static void selectType(int type);
    static void selectFormat(int format);
    static void setMode(Mode mode);
    static void setChecksum(bool on);
    // Type, format, mode and checksum in one go.
    static void choose(int type, int format, Mode mode, bool checksum);
    // The words of the shipped list at these positions, joined by spaces.
    static std::wstring wordsAt(std::initializer_list<std::uint32_t> positions);
    // Runs pending messages of the thread.
    static void pump();
    // The window's minimum tracking size is the outer size of this client area.
    static void expectMinimumClient(int width, int height);

private:
    std::optional<testing_support::BoxRecorder> boxRecorder_;
};

}  // namespace morvi::test
