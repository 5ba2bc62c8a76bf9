// CSettingsScreen, the Test section: its choices open the engineering test
// page in a mode or sound the key beep; console keys go on to the test page
// while it shows.
#include "SettingsScreen.h"

#include "foundation/controls/windows/ConsoleMessages.h"

#include "audio/Sound.h"
#include "settings/KeyBeep.h"

#include <vector>

namespace {

enum TestChoice : int { TEST_DISPLAY = 0, TEST_KEYS = 1, TEST_SOUND = 2, TEST_HARDWARE = 3 };
constexpr std::array<int, 4> kTestCaptions = {363, 364, 365, 367};

}  // namespace

void CSettingsScreen::ShowTestSection() {
    BeginSection(false);
    _rows.Show(0);
    _rows.StyleChoices();
    std::vector<int> captions(kTestCaptions.begin(), kTestCaptions.end());
    _rows.Offer(captions, -1);
    EndSection(SECTION_TEST, false);
}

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
