// PageGallery --interactive: the popup playground on the display, for a
// person to tap (and for the desktop tests, which read what it prints).
#include "Playground.h"
#include "Sheets.h"
#include "core/Debug.h"
#include "core/Process.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/scenes/PopupScenes.h"
#include "foundation/controls/windows/PageWnd.h"
#include "foundation/layout/LayoutMetrics.h"
#include "gui/internal/Display.h"
#include "gui/internal/Screen.h"
#include "settings/SystemSettings.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Handles what is queued and returns once the queue is empty, without waiting.
// BuildPopupPlayground takes it as its pump.
void RunMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Prints ready first, then one line for each message button, numbered from 0, then the zoom
// button. The flush hands the lines over at once even when the output is a pipe.
void PrintPlaces(const PopupPlayground& playground) {
    std::printf("ready\n");
    const std::vector<POINT>& buttons = playground.MessageButtons();
    for (size_t i = 0; i < buttons.size(); ++i)
        std::printf("message-button %zu %ld %ld\n", i, (long)buttons[i].x, (long)buttons[i].y);
    std::printf("zoom-button %ld %ld\n", (long)playground.ZoomButton().x, (long)playground.ZoomButton().y);
    std::fflush(stdout);
}

// The loop of the console's GUI thread, saying after each message that
// handed frames to the display how many it has been and where the message
// popup stands.
void RunLoop() {
    // Taken before the loop, so frames handed over while the playground was built are not
    // reported, though they are part of the printed total.
    uint64_t frames = plat::DisplayHandOverCount();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageW(&msg);
        const uint64_t now = plat::DisplayHandOverCount();
        // Messages that hand over no frame print nothing. If one message hands over two, say from
        // 7 to 9, a single line with 9 follows.
        if (now == frames) continue;
        frames = now;
        const CMessagePopup& popup = *g_pageShared._messagePopup;
        std::printf("frames %llu message-popup %s\n", (unsigned long long)frames, popup.IsShown() ? "shown" : "hidden");
        // The close button's place is told just while the popup is shown. Its rectangle is used as
        // it stands, with no window origin added.
        if (popup.IsShown()) {
            const RECT& close = popup.GetCloseRect();
            std::printf("close-button %ld %ld\n", (long)(close.left + close.right) / 2, (long)(close.top + close.bottom) / 2);
        }
        std::fflush(stdout);
    }
}

}  // namespace

namespace {

void RunPlayground(const PlaygroundOptions& options) {
    CWnd main;
    main.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, options.width, options.height, nullptr, nullptr);
    // Building runs RunMessages on the main window's thread, so that window has to exist by now.
    std::unique_ptr<PopupPlayground> playground = BuildPopupPlayground(&main, RunMessages);
    plat::DisplayPresent();
    plat::DisplayFlush(5000);
    // Comes after the first present and flush, so a reader that waits for ready does not tap
    // before those calls have returned.
    PrintPlaces(*playground);
    RunLoop();
    // The playground was built on the main window and is therefore released before that window is
    // destroyed.
    playground.reset();
    main.DestroyWindow();
}

}  // namespace

int RunInteractive(int argc, char** argv) {
    return RunPlaygroundProgram(argc, argv, PlaygroundProgram{"--interactive", nullptr, "Velmora page gallery: popups",
                                                              "[--size WxH] [--language en|de|ja] [--display KIND]",
                                                              &RunPlayground});
}
