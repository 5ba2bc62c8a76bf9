// CSettingsScreen, the Test section's choices and the console keys the
// engineering test page lists.
#include "SettingsScreen.h"

#include "foundation/controls/windows/ConsoleMessages.h"

#include "audio/Sound.h"
#include "settings/KeyBeep.h"

namespace {

enum TestChoice : int { TEST_DISPLAY = 0, TEST_KEYS = 1, TEST_SOUND = 2, TEST_HARDWARE = 3 };

}  // namespace

void CSettingsScreen::ApplyTestChoice(int index) {
    switch (index) {
    case TEST_DISPLAY: _testScreen.SetMode(ENGINEERING_COLOURS); break;
    case TEST_KEYS: _testScreen.SetMode(ENGINEERING_KEYS); break;
    case TEST_SOUND: PlaySoundW(kKeyBeepSound, nullptr, SND_FILENAME | SND_ASYNC); break;
    case TEST_HARDWARE: _testScreen.SetMode(ENGINEERING_HARDWARE); break;
    default: break;
    }
}

void CSettingsScreen::ForwardKeyToTestPage(WPARAM key, LPARAM lParam) {
    if (_testScreen.m_hWnd && _testScreen.IsWindowVisible()) _testScreen.PostMessage(WM_CONSOLE_KEY, key, lParam);
}
