// PageGallery --interactive-entry: the on-screen keyboard, then the date
// pad, on the display for a person to type on (and for a desktop check,
// which reads what it prints).
#include "Playground.h"
#include "Sheets.h"
#include "core/Time.h"
#include "foundation/Image.h"
#include "foundation/controls/textentry/EntryPad.h"
#include "foundation/controls/textentry/Keyboard.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "foundation/layout/StaticTables.h"
#include "gui/internal/Display.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kKeyboardBox = 661;
constexpr int kEntryPadBox = 685;
constexpr int kFirstNamePrompt = 185;
// Indices into the pad's keys. OpenPad gives keys 3 and 7 a fixed word and takes the other
// captions from g_timeKeyLabels, so these must follow the pad's key order.
constexpr int kPadBackKey = 3;
constexpr int kPadDoneKey = 7;
constexpr wchar_t kPadStartDate[] = L"01/01/2001";
// The playground's own: posted once the pad has hidden, so after any result
// the pad posted on its way out.
constexpr UINT WM_PLAYGROUND_PAD_CLOSED = WM_APP + 1;

// Keeps one char per wide character and does no encoding, so ASCII text comes out exact and the
// output has as many chars as the input has wide characters.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

POINT CentreOn(const RECT& outer, const RECT& r) {
    return POINT{outer.left + (r.left + r.right) / 2, outer.top + (r.top + r.bottom) / 2};
}

// The page under the keyboard and the pad: opens the pad once the keyboard
// has given its result, and tells both results.
class PlaygroundPage : public CBaseWnd {
public:
    std::unique_ptr<CKeyboard> keyboard;
    std::unique_ptr<CEntryPad> pad;
    bool padAccepted = false;

    // Serves both the keyboard and the pad. Which one reports is told by whether the pad exists
    // yet: the first result is the keyboard's and opens the pad, later ones are the pad's. text
    // carries the address of a std::wstring and is read within this call, not kept.
    afx_msg LRESULT OnEntryDone(WPARAM kind, LPARAM text) {
        if (pad) {
            padAccepted = true;
            std::printf("accepted %s\n", Narrow(*reinterpret_cast<const std::wstring*>(text)).c_str());
            std::fflush(stdout);
            return 0;
        }
        // For kind 2 the text pointer is left unread.
        if (kind == 2) std::printf("closed\n");
        else std::printf("done %s\n", Narrow(*reinterpret_cast<const std::wstring*>(text)).c_str());
        std::fflush(stdout);
        // Comes after the flush, so the keyboard's result stands in the output before the pad-key
        // lines.
        OpenPad();
        return 0;
    }
    // Reached through the message RunPlayground posts when it sees the pad go from visible to
    // hidden. By then an accepted date has set padAccepted, so a false flag here means the pad
    // closed without a result.
    afx_msg LRESULT OnPadClosed(WPARAM, LPARAM) {
        if (!padAccepted) std::printf("rejected\n");
        std::printf("pad closed\n");
        std::fflush(stdout);
        return 0;
    }

    DECLARE_MESSAGE_MAP()

private:
    // Sizes the pad from its box picture, centres it across the page and takes its top from the
    // metrics. The key places are printed last, once the pad has been created and opened.
    void OpenPad() {
        pad = std::make_unique<CEntryPad>();
        CImage* box = GetImage(g_imageModule, kEntryPadBox);
        const int w = box->GetWidth(), h = box->GetHeight();
        const int left = (GetRect().right - w) / 2, top = g_layoutMetrics->menu.entryWidgetOrigins[0].y;
        pad->Create(this, left, top, left + w, top + h);
        pad->SetText(kPadStartDate);
        pad->Open(ENTRY_DATE);
        for (int i = 0; i < kEntryPadKeys; ++i) {
            const POINT key = CentreOn(pad->GetRect(), pad->Key(i).GetRect());
            // The label table is indexed by key number, so key 4 reads entry 4 although key 3 is
            // named here.
            const std::string caption =
                i == kPadBackKey ? "back" : i == kPadDoneKey ? "done" : Narrow(g_timeKeyLabels[(size_t)i]);
            std::printf("pad-key %d %ld %ld %s\n", i, (long)key.x, (long)key.y, caption.c_str());
        }
        std::fflush(stdout);
    }
};

BEGIN_MESSAGE_MAP(PlaygroundPage, CBaseWnd)
ON_MESSAGE(WM_ENTRY_DONE, &PlaygroundPage::OnEntryDone)
ON_MESSAGE(WM_PLAYGROUND_PAD_CLOSED, &PlaygroundPage::OnPadClosed)
END_MESSAGE_MAP()

void PrintKeys(CKeyboard& keyboard) {
    std::printf("ready\n");
    for (int i = 0; i < kKeyboardKeys; ++i) {
        const POINT key = CentreOn(keyboard.GetRect(), keyboard.Key(0, i).GetRect());
        std::printf("key %d %ld %ld\n", i, (long)key.x, (long)key.y);
    }
    std::fflush(stdout);
}

void RunPlayground(const PlaygroundOptions& options) {
    CWnd main;
    PlaygroundPage page;
    OpenPlaygroundPage(options, &main, &page);
    CImage* box = GetImage(g_imageModule, kKeyboardBox);
    const int w = box->GetWidth(), h = box->GetHeight();
    // Centred, with 20 pixels left below: a picture 1000 wide on a display 1368 wide starts at
    // 184.
    const int left = (options.width - w) / 2, top = options.height - h - 20;
    page.keyboard = std::make_unique<CKeyboard>();
    CKeyboard& keyboard = *page.keyboard;
    keyboard.Create(&page, left, top, left + w, top + h);
    keyboard.SetText(std::wstring());
    keyboard._prompt.SetStringId(kFirstNamePrompt);
    keyboard.Open(KEYBOARD_LETTERS);
    // Zero point of the times in the text lines. It is taken before the first present, so they
    // include the time spent presenting and flushing.
    const DWORD readyTick = GetTickCount();
    plat::DisplayPresent();
    plat::DisplayFlush(5000);
    PrintKeys(keyboard);
    // Every change is told as it is made (a paint may come after several);
    // the pad closing without a result is its refusal.
    std::wstring text = keyboard.GetText(), padText;
    bool padOpen = false;
    MSG msg;
    // GetMessageW gives 0 for WM_QUIT and -1 for an error, and both end the loop.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageW(&msg);
        if (keyboard.GetText() != text) {
            text = keyboard.GetText();
            std::printf("text %lu %s\n", (unsigned long)(GetTickCount() - readyTick), Narrow(text).c_str());
            std::fflush(stdout);
        }
        // The pad is null until OnEntryDone has opened it, so the lines below must stay behind
        // this test.
        if (!page.pad) continue;
        if (page.pad->GetText() != padText) {
            padText = page.pad->GetText();
            std::printf("pad %s\n", Narrow(padText).c_str());
            std::fflush(stdout);
        }
        // padOpen holds the last state seen, so a change is acted on once: hidden to visible is
        // just remembered, visible to hidden posts the closing message.
        const bool open = page.pad->IsWindowVisible();
        if (open == padOpen) continue;
        padOpen = open;
        if (!open) ::PostMessageW(page.m_hWnd, WM_PLAYGROUND_PAD_CLOSED, 0, 0);
    }
    // The pad and the keyboard were created on the page, so they go first, then the page, then the
    // main window.
    page.pad.reset();
    page.keyboard.reset();
    page.DestroyWindow();
    main.DestroyWindow();
}

}  // namespace

int RunEntryPlayground(int argc, char** argv) {
    return RunPlaygroundProgram(argc, argv,
                                PlaygroundProgram{"--interactive-entry", nullptr,
                                                  "Velmora page gallery: keyboard and entry pad",
                                                  "[--size WxH] [--language en|de|ja] [--display KIND]", &RunPlayground});
}
