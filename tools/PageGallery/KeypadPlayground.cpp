// PageGallery --interactive-keypad: a numeric keypad on the display, for a
// person to hold and type on (and for a desktop check, which reads what it
// prints).
#include "Playground.h"
#include "Sheets.h"
#include "core/Debug.h"
#include "core/Process.h"
#include "core/Time.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "gui/internal/Display.h"
#include "gui/internal/Screen.h"
#include "settings/SystemSettings.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr UINT kInclineTitle = 84;

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The page under the keypad: says what the keypad shows and reports.
class PlaygroundPage : public CBaseWnd {
public:
    // Not owned: RunPlayground holds the keypad, sets this once the keypad is set up and clears it
    // before the keypad is destroyed. Both handlers read through it.
    CNumericKeypad* keypad = nullptr;
    // Start of the times in the shown and value lines, set by RunPlayground just before the first
    // present.
    DWORD readyTick = 0;

    // A repaint with the same text prints nothing. _lastShown keeps the last text told, so a line
    // stands for a change of what is displayed and not for a paint.
    afx_msg LRESULT OnValuePainted(WPARAM, LPARAM) {
        const std::wstring shown = keypad->GetShownText();
        if (shown == _lastShown) return 0;
        _lastShown = shown;
        std::printf("shown %s %lu\n", Narrow(shown).c_str(), (unsigned long)(GetTickCount() - readyTick));
        std::fflush(stdout);
        return 0;
    }
    // Prints on each message without comparing, unlike OnValuePainted. The value is read from the
    // keypad at this moment, not from the message's parameters.
    afx_msg LRESULT OnValueChanged(WPARAM, LPARAM) {
        std::printf("changed %s\n", Narrow(FormatKeypadValue(keypad->GetValue(), keypad->GetStep(), false)).c_str());
        std::fflush(stdout);
        return 0;
    }

    DECLARE_MESSAGE_MAP()

private:
    std::wstring _lastShown;
};

BEGIN_MESSAGE_MAP(PlaygroundPage, CBaseWnd)
ON_MESSAGE(WM_VALUE_PAINTED, &PlaygroundPage::OnValuePainted)
ON_MESSAGE(WM_VALUE_CHANGED, &PlaygroundPage::OnValueChanged)
END_MESSAGE_MAP()

POINT CentreOn(const CNumericKeypad& keypad, const RECT& r) {
    // r is relative to the keypad, so the keypad's own left and top are added to the middle of r.
    return POINT{keypad.GetRect().left + (r.left + r.right) / 2, keypad.GetRect().top + (r.top + r.bottom) / 2};
}

// The order is ready, up, key-face, then the keys by number. The keys' places are printed although
// the keypad has not been switched to its key face here.
void PrintPlaces(CNumericKeypad& keypad) {
    std::printf("ready\n");
    const POINT up = CentreOn(keypad, keypad.Display().Places().up);
    const POINT keyFace = CentreOn(keypad, keypad.Display().Places().keyFaceButton);
    std::printf("up %ld %ld\nkey-face %ld %ld\n", (long)up.x, (long)up.y, (long)keyFace.x, (long)keyFace.y);
    for (int i = 0; i < kKeypadButtonCount; ++i) {
        const POINT key = CentreOn(keypad, keypad.GetButton(i)->GetRect());
        std::printf("key %d %ld %ld\n", i, (long)key.x, (long)key.y);
    }
    std::fflush(stdout);
}

void RunPlayground(const PlaygroundOptions& options) {
    CWnd main;
    PlaygroundPage page;
    OpenPlaygroundPage(options, &main, &page);
    auto keypad = std::make_unique<CNumericKeypad>(g_layoutMetrics, g_imageModule, 605, 218, 220, 219, true);
    // The place is given for a 1368 by 768 screen and scaled to the chosen size. At 1024 by 600 it
    // becomes 419, 101. Multiplying before dividing matters, since 1024 / 1368 alone would be 0 in
    // whole numbers.
    const POINT at{560 * options.width / 1368, 130 * options.height / 768};
    keypad->CreateControls(&page, g_imageModule, at.x, at.y);
    keypad->SetLayoutIndex(0);
    keypad->SetRange(0, 40);
    // With the range 0 to 40 this gives 80 steps from end to end, and the starting value 5.0 lies
    // ten steps up.
    keypad->SetStep(0.5);
    keypad->SetValue(5.0, true);
    keypad->SetPreviousValue(-1);
    keypad->SetTitleId(kInclineTitle, false);
    keypad->Show();
    page.keypad = keypad.get();
    page.readyTick = GetTickCount();
    plat::DisplayPresent();
    plat::DisplayFlush(5000);
    PrintPlaces(*keypad);
    // Every step is told as it is taken (a paint may come after several).
    double value = keypad->GetValue();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageW(&msg);
        // An exact comparison suits here, because the value is read back and not computed. Several
        // steps taken within one message give one line with the last value.
        if (keypad->GetValue() == value) continue;
        value = keypad->GetValue();
        std::printf("value %s %lu\n", Narrow(FormatKeypadValue(value, keypad->GetStep(), false)).c_str(),
                    (unsigned long)(GetTickCount() - page.readyTick));
        std::fflush(stdout);
    }
    // Cleared before the keypad is destroyed, so the page is not left with a pointer to a dead
    // object. The page and the main window follow, child before parent.
    page.keypad = nullptr;
    keypad.reset();
    page.DestroyWindow();
    main.DestroyWindow();
}

}  // namespace

int RunKeypadPlayground(int argc, char** argv) {
    return RunPlaygroundProgram(argc, argv,
                                PlaygroundProgram{"--interactive-keypad", nullptr, "Velmora page gallery: numeric keypad",
                                                  "[--size WxH] [--language en|de|ja] [--display KIND]", &RunPlayground});
}
